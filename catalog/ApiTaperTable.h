// The API rod-taper table: standard tapered steel rod strings keyed by API
// rod number and plunger diameter.  A row gives the fraction of the string
// length in each of five steel rod sizes, largest first.
#pragma once

#include <cstdint>

#include "dalv/dalv.h"

constexpr int kApiTaperColumns = 5;
constexpr int kApiTaperRowCount = 166;

struct ApiTaperData_t {
  int32_t rodNumber;                   // API rod number; -1 in the answer of a failed lookup
  double plungerDia;                   // in
  double fractions[kApiTaperColumns];  // share of the length per column, 0 = unused
};

// Rod numbers ascending, within a number plungers ascending.
extern const ApiTaperData_t apiTaperTable[kApiTaperRowCount];

// Diameter (in) and weight (lb/ft) of the rod size of each column.
extern const double kApiTaperColumnDiameter[kApiTaperColumns];
extern const double kApiTaperColumnWeight[kApiTaperColumns];

// The row for the pair (plunger compared exactly).  Without one: one log line
// and {-1, 0, {1, 0, 0, 0, 0}}, which callers recognise by the rod number.
ApiTaperData_t GetApiTaperByNumber(int rodNumber, double plungerDia);

// Cuts totalLength (ft) into one steel section per used column, largest rod
// first, into out[0..4] (room for five records).  Each section is the
// column's share rounded to 25 ft, halves away from zero; the first section
// takes the remainder so the lengths add up to totalLength.  Checks nothing:
// the caller decides what lengths it accepts.  Returns the records written.
int BuildApiTaper(TaperBase_t* out, ApiTaperData_t row, double totalLength);
