// The DynamoDB item type is public (<dalv/AttributeValue.h>, installed with
// the library); the cloud link's sources include it under this name.
#pragma once

#include "dalv/AttributeValue.h"
