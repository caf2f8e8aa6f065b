// CSV export of the measured and predicted cards.
#include <gtest/gtest.h>

#include <string>

#include "core/DalvObject.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"

namespace {

const char* const kHeader =
    "Measured Surface,Measured Pump,Predicted Surface,Predicted Pump,Predicted Chamber Pressure\n";

// n card points on c: position 12.3456789 + i, load 1500.456 + i, chamber
// pressure 100.004 + i.
void fillCard(WaveConfig& c, int n) {
  c.pointCount = n;
  ASSERT_EQ(c.ClearAndReallocArrays(), 1);
  for (int i = 0; i < n; ++i) {
    c.surfacePosition[i] = 12.3456789 + i;
    c.surfaceLoad[i] = 1500.456 + i;
    c.pumpChamberPressure[i] = 100.004 + i;
  }
}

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

TEST(CsvExport, NoPointsWritesNothing) {
  DesignHandle h;
  TempFolder dir;
  const std::string path = dir.file("cards.csv");
  LogCapture log;
  EXPECT_EQ(WriteDesignFile(h, path.c_str()), 0);
  EXPECT_EQ(log.countContaining("No data available for CSV export"), 1u) << log.text();
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
