// A host running under a comma-decimal locale: the writers give the C
// locale's bytes and the readers the same design.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/DalvObject.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"

namespace {

// Switches the whole process to de_DE.UTF-8 for the scope, if installed.
class GermanLocale {
 public:
  // A null locale argument only queries. The returned name is copied into a string because the
  // next setlocale call may overwrite the C library's buffer.
  GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  // Runs after a skip or a failed ASSERT too, as both return from the test body, so later tests in
  // the process get the earlier locale back.
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

class DesignFileLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(DesignFileLocale, CommaDecimalHostWritesAndReadsTheCLocalesText) {
  const std::string ext = GetParam();
  TempFolder dir;
  DesignHandle source;
  BuildSampleDesign(source);
  Design(source).measConfig.pointCount = 2;
  ASSERT_EQ(Design(source).measConfig.ClearAndReallocArrays(), 1);
  Design(source).measConfig.surfacePosition[1] = 8.5;
  const std::string cPath = dir.file("c." + ext), dePath = dir.file("de." + ext);
  ASSERT_EQ(WriteDesignFile(source, cPath.c_str()), 1);
  DesignHandle readInC;
  SetSampleRodsAndTubing(readInC);
  // The CSV case compares written bytes and reads nothing back.
  if (ext != "csv") {
    ASSERT_EQ(ParseDesignFile(readInC, cPath.c_str()), 1);
  }

  // The reference file and the reference read must be finished before this line, since the switch
  // affects the whole process.
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  // Proves that the locale reaches printf formatting; without this check, equal files could simply
  // mean that nothing was switched.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 8.5);
  ASSERT_STREQ(probe, "8,5");
  ASSERT_EQ(WriteDesignFile(source, dePath.c_str()), 1);
  EXPECT_EQ(slurp(dePath), slurp(cPath));
  if (ext == "csv") return;
  DesignHandle readInGerman;
  SetSampleRodsAndTubing(readInGerman);
  ASSERT_EQ(ParseDesignFile(readInGerman, cPath.c_str()), 1);
  EXPECT_EQ(Snapshot(readInGerman), Snapshot(readInC));
}

TEST(DesignFileLocale, CommaDecimalHostReadsCardTextsWithPoints) {
  const std::string text = Fixture("title.txt");
  DesignHandle inC;
  ASSERT_EQ(LoadDynFromFileContents(inC, text.c_str()), 1);
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  DesignHandle inGerman;
  ASSERT_EQ(LoadDynFromFileContents(inGerman, text.c_str()), 1);
  EXPECT_EQ(Snapshot(inGerman), Snapshot(inC));
  // Equal snapshots alone would pass if both reads went wrong alike, so exact values are checked;
  // a number cut off at its point would give 9 and 12.
  EXPECT_EQ(Design(inGerman).measConfig.spm, 9.75);
  EXPECT_EQ(Design(inGerman).measConfig.surfacePosition[1], 12.5);
}

INSTANTIATE_TEST_SUITE_P(Formats, DesignFileLocale, ::testing::Values("rsdx", "inp6", "qrd", "csv"),
                         ExtensionName);

}  // namespace
