// The design object behind a handle, for tests that look inside a design.
#pragma once

#include "core/DalvObject.h"

inline dalv& Design(dalv_opaque* h) { return *reinterpret_cast<dalv*>(h); }
