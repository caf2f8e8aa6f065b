// CSV export of the measured and predicted surface cards and the predicted
// pump chamber pressure, one row per card point, for spreadsheets.
#include "designfiles/CsvExport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "core/DalvObject.h"

namespace {

constexpr const char* kWho = "WriteDesignFileCSV";

// The header words stay as the format has always had them, although columns
// 2 and 4 hold the surface loads of the two cards and column 3 the predicted
// surface positions.
constexpr const char* kHeader =
    "Measured Surface,Measured Pump,Predicted Surface,Predicted Pump,Predicted Chamber Pressure\n";

// Whether row i of configuration c has cells: a point it holds, with all of
// its card arrays in place.
bool hasRow(const WaveConfig& c, int i) { return i < c.pointCount && c.HasValidArrays(); }

// One column of values, under its header word.
struct Column {
  const char* name;
  int decimals;
  std::size_t nonFinite = 0;  // cells written as 0.000000 in place of their value
};

// Appends one cell of column c.  A value that is not a finite number, which
// spreadsheets cannot take as "nan" or "inf", is written as 0.000000.
void appendCell(std::string& out, double value, Column& c) {
  if (std::isfinite(value)) {
    out.append(FormatFixed(value, c.decimals));
  } else {
    out.append("0.000000");
    ++c.nonFinite;
  }
}

}  // namespace

int32_t WriteDesignFileCSV(const DesignState& d, const char* path) {
  Logme("WriteDesignFileCSV %s", path);
  const int rows = std::max(d.measConfig.pointCount, d.predConfig.pointCount);
  if (rows <= 0) {
    Logme("No data available for CSV export");
    return 0;
  }
  Column columns[] = {{"Measured Surface", 6},
                      {"Measured Pump", 2},
                      {"Predicted Surface", 6},
                      {"Predicted Pump", 2},
                      {"Predicted Chamber Pressure", 2}};
  std::string out(kHeader);
  out.reserve(out.size() + static_cast<std::size_t>(rows) * 64);
  for (int i = 0; i < rows; ++i) {
    if (hasRow(d.measConfig, i)) {
      appendCell(out, d.measConfig.surfacePosition[i], columns[0]);
      out.append(1, ',');
      appendCell(out, d.measConfig.surfaceLoad[i], columns[1]);
    } else {
      out.append(1, ',');
    }
    out.append(1, ',');
    if (hasRow(d.predConfig, i)) {
      appendCell(out, d.predConfig.surfacePosition[i], columns[2]);
      out.append(1, ',');
      appendCell(out, d.predConfig.surfaceLoad[i], columns[3]);
      out.append(1, ',');
      appendCell(out, d.predConfig.pumpChamberPressure[i], columns[4]);
    } else {
      out.append(",,");
    }
    out.append(1, '\n');
  }
  // One warning per column, however many of its cells were replaced.
  for (const Column& c : columns)
    if (c.nonFinite)
      Logme("Warning: %s: %s: %zu values that are not finite numbers are written as 0.000000", kWho,
            c.name, c.nonFinite);
  return WriteWholeFileAtomically(kWho, path, out) ? 1 : 0;
}
