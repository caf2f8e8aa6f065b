// CSV export of the measured and predicted surface cards and the predicted
// pump chamber pressure, one row per card point, for spreadsheets.
#pragma once

#include <cstdint>

#include "core/DalvObject.h"

// Writes the design's cards to path, atomically: a header line and one row
// per point of the longer card; a value that is not a finite number is
// written as 0.000000 with one warning per column.  1, or 0 (logged) without
// a card or when the file cannot be written, any old file left as it was.
int32_t WriteDesignFileCSV(const DesignState& d, const char* path);
