// CSV export of the measured and predicted cards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/DalvObject.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"

namespace {

// The line every exported file must start with, its line break included in the 91 bytes checked
// below. The two pump columns are filled from surfaceLoad, as the expected rows show.
const char* const kHeader =
    "Measured Surface,Measured Pump,Predicted Surface,Predicted Pump,Predicted Chamber Pressure\n";

// n card points on c: position 12.3456789 + i, load 1500.456 + i, chamber
// pressure 100.004 + i.
void fillCard(WaveConfig& c, int n) {
  // The count has to be set before the arrays are allocated, because ClearAndReallocArrays takes
  // no size of its own.
  c.pointCount = n;
  ASSERT_EQ(c.ClearAndReallocArrays(), 1);
  // The values have more digits than the export keeps, so rounding shows: 12.3456789 becomes
  // 12.345679 with six decimals, while 1500.456 becomes 1500.46 and 100.004 becomes 100.00 with
  // two.
  for (int i = 0; i < n; ++i) {
    c.surfacePosition[i] = 12.3456789 + i;
    c.surfaceLoad[i] = 1500.456 + i;
    c.pumpChamberPressure[i] = 100.004 + i;
  }
}

// Three measured against five predicted points give five rows. In the last two the measured cells
// are empty but their commas stay, so the predicted values keep their columns.
TEST(CsvExport, RowsOfTheLongerCard) {
  DesignHandle h;
  fillCard(Design(h).measConfig, 3);
  fillCard(Design(h).predConfig, 5);
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  EXPECT_EQ(std::string(kHeader).size(), 91u);
  EXPECT_EQ(slurp(path), std::string(kHeader) +
                             "12.345679,1500.46,12.345679,1500.46,100.00\n"
                             "13.345679,1501.46,13.345679,1501.46,101.00\n"
                             "14.345679,1502.46,14.345679,1502.46,102.00\n"
                             ",,15.345679,1503.46,103.00\n"
                             ",,16.345679,1504.46,104.00\n");
}

// The export must look at the arrays as well as at pointCount: here the count says 2 while no
// array exists, and the measured cells have to come out empty.
TEST(CsvExport, ACardWithoutItsArraysHasEmptyCells) {
  DesignHandle h;
  fillCard(Design(h).predConfig, 2);
  Design(h).measConfig.pointCount = 2;  // counted, never allocated
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  EXPECT_EQ(slurp(path), std::string(kHeader) +
                             ",,12.345679,1500.46,100.00\n"
                             ",,13.345679,1501.46,101.00\n");
}

// With no points on either card the call returns 0, and the folder stays empty: not even a file
// with only the header is left behind.
TEST(CsvExport, NoPointsWritesNothing) {
  DesignHandle h;
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  LogCapture log;
  EXPECT_EQ(WriteDesignFile(h, path.c_str()), 0);
  EXPECT_EQ(log.countContaining("No data available for CSV export"), 1u) << log.text();
  EXPECT_TRUE(dir.entries().empty());
}

// A value that is not a finite number, by name.
struct NonFinite {
  const char* name;
  double value;
  // Defined as a friend so that GoogleTest finds it by argument type and prints the name, which
  // reads better in a failure than the bytes of a NaN.
  friend void PrintTo(const NonFinite& c, std::ostream* os) { *os << c.name; }
};

const NonFinite kNonFinite[] = {{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                {"Infinity", std::numeric_limits<double>::infinity()},
                                {"MinusInfinity", -std::numeric_limits<double>::infinity()}};

class CsvNonFinite : public ::testing::TestWithParam<NonFinite> {};

// Each such cell is written 0.000000, whatever its column's decimals, and
// each column that held any gives one warning counting them.
TEST_P(CsvNonFinite, CellsAreZeroWithAWarningPerColumn) {
  const double v = GetParam().value;
  DesignHandle h;
  fillCard(Design(h).measConfig, 3);
  fillCard(Design(h).predConfig, 2);
  // Five cells are spread over four columns: two in Measured Surface, and one each in Measured
  // Pump, Predicted Pump and Predicted Chamber Pressure. Predicted Surface gets none and must not
  // be warned about. The third row's predicted cells are empty, not zero, since that card has 2
  // points.
  Design(h).measConfig.surfacePosition[0] = v;
  Design(h).measConfig.surfacePosition[1] = v;
  Design(h).measConfig.surfaceLoad[2] = v;
  Design(h).predConfig.surfaceLoad[0] = v;
  Design(h).predConfig.pumpChamberPressure[1] = v;
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  LogCapture log;
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  EXPECT_EQ(slurp(path), std::string(kHeader) +
                             "0.000000,1500.46,12.345679,0.000000,100.00\n"
                             "0.000000,1501.46,13.345679,1501.46,0.000000\n"
                             "14.345679,0.000000,,,\n");
  EXPECT_EQ(log.countContaining("Warning: WriteDesignFileCSV: "), 4u) << log.text();
  for (const char* line : {"Measured Surface: 2 values", "Measured Pump: 1 values",
                           "Predicted Pump: 1 values", "Predicted Chamber Pressure: 1 values"})
    EXPECT_EQ(log.countContaining(line), 1u) << line << "\n" << log.text();
  EXPECT_EQ(log.countContaining("not finite numbers are written as 0.000000"), 4u);
}

INSTANTIATE_TEST_SUITE_P(Values, CsvNonFinite, ::testing::ValuesIn(kNonFinite),
                         [](const auto& i) { return std::string(i.param.name); });

// However many cells a column replaces, it gives one warning.
TEST(CsvExport, ACardOfNaNPointsGivesOneWarningPerColumn) {
  DesignHandle h;
  fillCard(Design(h).measConfig, 10000);
  // Only the loads are replaced and the positions stay finite, so exactly one column, Measured
  // Pump, has something to report: 10000 cells in a single line.
  for (int i = 0; i < 10000; ++i) Design(h).measConfig.surfaceLoad[i] = NAN;
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  LogCapture log;
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  EXPECT_EQ(log.countContaining("Warning: "), 1u) << log.text();
  EXPECT_EQ(log.countContaining("Measured Pump: 10000 values"), 1u) << log.text();
  EXPECT_EQ(slurp(path).find("nan"), std::string::npos);
}

}  // namespace
