// CSV export of the measured and predicted surface cards and the predicted
// pump chamber pressure, one row per card point, for spreadsheets.
#include <algorithm>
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

}  // namespace

int32_t dalv::WriteDesignFileCSV(const char* path) {
  Logme("WriteDesignFileCSV %s", path);
  const int rows = std::max(measConfig.pointCount, predConfig.pointCount);
  if (rows <= 0) {
    Logme("No data available for CSV export");
    return 0;
  }
  std::string out(kHeader);
  out.reserve(out.size() + static_cast<std::size_t>(rows) * 64);
  for (int i = 0; i < rows; ++i) {
    if (hasRow(measConfig, i))
      out.append(FormatFixed(measConfig.surfacePosition[i], 6))
          .append(1, ',')
          .append(FormatFixed(measConfig.surfaceLoad[i], 2));
    else
      out.append(1, ',');
    out.append(1, ',');
    if (hasRow(predConfig, i))
      out.append(FormatFixed(predConfig.surfacePosition[i], 6))
          .append(1, ',')
          .append(FormatFixed(predConfig.surfaceLoad[i], 2))
          .append(1, ',')
          .append(FormatFixed(predConfig.pumpChamberPressure[i], 2));
    else
      out.append(",,");
    out.append(1, '\n');
  }
  return WriteWholeFileAtomically(kWho, path, out) ? 1 : 0;
}
