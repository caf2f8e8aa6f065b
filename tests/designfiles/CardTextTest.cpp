// Measured-card texts: the point count, point lines, the speed and title
// lines after them, texts refused whole, and the same load as LoadDyn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "designfiles/CardText.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"

namespace {

// A card text of n points (position i, load 1000 + i), then `after`.
std::string cardText(int n, const std::string& after = "") {
  std::string text = std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "," + std::to_string(1000 + i) + "\n";
  return text + after;
}

// A design whose fit has terms, so that loading refits and rebuilds.
void prepare(dalv_opaque* h) {
  // Eight points at 6 strokes/min, a period of 10 s. Tests that expect the old speed to survive a
  // load rely on that 6. An ASSERT here returns only from the helper, so the calling test goes on
  // after a failure.
  double positions[8] = {0, 10, 20, 30, 40, 30, 20, 10};
  double loads[8] = {100, 200, 300, 400, 300, 200, 100, 0};
  ASSERT_EQ(LoadDyn(h, positions, loads, 8, 6.0), 1);
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 16), 1);
  ASSERT_EQ(SetFourierCoeffCountPos(h, 3), 1);
  ASSERT_EQ(SetFourierCoeffCountLoad(h, 3), 1);
}

// A fresh design at a diagnostic speed, for card texts without a speed line.
void setSpeed(dalv_opaque* h, double spm = 6.0) {
  // Reads the whole parameter set and writes it back with one member changed, so the other
  // parameters keep the values the design had.
  WaveParams_t p = GetWaveParams(h);
  p.spmDiag = spm;
  ASSERT_EQ(SetWaveParams(h, p), 1);
}

// GetMeasuredDyno gets bare pointers, so both vectors must be sized from the point count first;
// `l` takes its size from `p`, which is declared before it. Both are filled and one is returned.
std::vector<double> measured(dalv_opaque* h, bool loads) {
  std::vector<double> p(static_cast<std::size_t>(GetMeasuredDynoPointCount(h))), l(p.size());
  GetMeasuredDyno(h, p.data(), l.data());
  return loads ? l : p;
}

// One refused text and the log message it must cause. The message is matched as part of a line, so
// a row may give just the piece that tells its reason apart.
struct RefusedCard {
  const char* name;
  std::string text;
  const char* message;
};
// GoogleTest finds this overload by argument type and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const RefusedCard& c, std::ostream* os) { *os << c.name; }

// Rows cover a text without content, a bad count and a bad speed. 20000 is one above the largest
// count, and 99999999999 does not fit 32 bits. The words "fast" and "nan" are both reported as
// speed 0, while -6 keeps its value in the message.
const RefusedCard kRefused[] = {
    {"Empty", "", "Invalid file contents: null or empty"},
    {"OnlyLineBreaks", "\r\n\n\r", "Invalid file contents"},
    {"CountZero", cardText(0), "Invalid file point count"},
    {"Count20000", "20000\n1,2\n", "Invalid file point count"},
    {"NegativeCount", "-3\n1,2\n", "Invalid file point count"},
    {"CountBeyondInt32", "99999999999\n1,2\n", "Invalid file point count"},
    {"LettersFirst", "abc\n1,2\n", "Invalid file point count"},
    {"SpeedZero", cardText(3, "free\n0\n"), "speed 0 strokes/min"},
    {"SpeedNotANumber", cardText(3, "free\nfast\n"), "speed 0 strokes/min"},
    {"SpeedNegative", cardText(3, "free\n-6\n"), "speed -6 strokes/min"},
    {"SpeedNan", cardText(3, "free\nnan\n"), "speed 0 strokes/min"},
};

class CardTextRefused : public ::testing::TestWithParam<RefusedCard> {};

// The design already holds a card, a fit and an upscaled card, so a load that failed part way
// would show up as a changed snapshot.
TEST_P(CardTextRefused, ZeroAndNothingChanged) {
  DesignHandle h;
  prepare(h);
  const std::string before = Snapshot(h);
  // Capturing starts after prepare(), so lines logged by the setup are not counted. A total of one
  // line plus one match means that the refusal logs its reason and nothing else.
  LogCapture log;
  EXPECT_EQ(LoadDynFromFileContents(h, GetParam().text.c_str()), 0);
  EXPECT_EQ(Snapshot(h), before);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.countContaining(GetParam().message), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Texts, CardTextRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A text without a speed line takes the design's speed; a design without
// one above 0 is refused the card, which could neither run nor be stored.
TEST(CardText, NoSpeedLineNeedsADesignSpeed) {
  // The same text is refused at speed 0 and accepted once the design runs at 7.5 strokes/min,
  // which gives the upscaled card a period of 60 / 7.5 = 8 s.
  DesignHandle h;
  const std::string before = Snapshot(h);
  {
    LogCapture log;
    EXPECT_EQ(LoadDynFromFileContents(h, cardText(3).c_str()), 0);
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.countContaining("the text has no speed line and the design's diagnostic speed "
                                  "is 0"),
              1u)
        << log.text();
  }
  EXPECT_EQ(Snapshot(h), before);
  setSpeed(h, 7.5);
  ASSERT_EQ(LoadDynFromFileContents(h, cardText(3).c_str()), 1);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 3);
  EXPECT_EQ(Design(h).measConfig.spm, 7.5);
  EXPECT_EQ(Design(h).upscConfig.period, 8.0);
}

// Four calls, each with a null handle or a null text or path, must return 0 and log one line
// apiece, four in all.
TEST(CardText, NullTextAndNullHandle) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(LoadDynFromFileContents(h, nullptr), 0);
  EXPECT_EQ(LoadDynFromFileContents(nullptr, "3\n"), 0);
  EXPECT_EQ(LoadDynFromFile(h, nullptr), 0);
  EXPECT_EQ(LoadDynFromFile(nullptr, "a.txt"), 0);
  EXPECT_EQ(log.count(), 4u) << log.text();
}

// The bound is 19999 points. The last one has index 19998 and so the load 1000 + 19998 = 20998,
// which shows that the text was read to its end.
TEST(CardText, LargestCount) {
  DesignHandle h;
  setSpeed(h);
  ASSERT_EQ(LoadDynFromFileContents(h, cardText(kMaxCardTextPoints).c_str()), 1);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 19999);
  EXPECT_EQ(measured(h, true).back(), 1000 + 19998);
}

// The design starts at 6 strokes/min, so 12.5 can only come from the text. The period follows as
// 60 / 12.5 = 4.8 s, and the measured and upscaled configurations must both take it.
TEST(CardText, SpeedOnLineOneAfterThePoints) {
  DesignHandle h;
  prepare(h);
  ASSERT_EQ(LoadDynFromFileContents(h, Fixture("speed_line1.txt").c_str()), 1);
  const dalv& d = Design(h);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig}) {
    EXPECT_EQ(c->spm, 12.5);
    EXPECT_EQ(c->period, 4.8);
  }
  EXPECT_EQ(measured(h, false), (std::vector<double>{0, 12.5, 25}));
  EXPECT_EQ(measured(h, true), (std::vector<double>{1000, 1500, 1200}));
}

TEST(CardText, SpeedOnLineZeroIsNoSpeed) {
  DesignHandle h;
  prepare(h);
  ASSERT_EQ(LoadDynFromFileContents(h, Fixture("speed_line0.txt").c_str()), 1);
  EXPECT_EQ(Design(h).measConfig.spm, 6);
  EXPECT_EQ(Design(h).measConfig.period, 10);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 3);
}

TEST(CardText, CrLfLoadsLikeLf) {
  DesignHandle lf, crlf;
  prepare(lf);
  prepare(crlf);
  ASSERT_EQ(LoadDynFromFileContents(lf, Fixture("speed_line1.txt").c_str()), 1);
  ASSERT_EQ(LoadDynFromFileContents(crlf, Fixture("crlf.txt").c_str()), 1);
  EXPECT_EQ(Snapshot(crlf), Snapshot(lf));
  // A blank CR LF line is skipped too.
  DesignHandle blank;
  prepare(blank);
  ASSERT_EQ(LoadDynFromFileContents(
                blank, "3\r\n0,1000\r\n\r\n12.5,1500\r\n25,1200\r\nfree line\r\n12.5\r\n"),
            1);
  EXPECT_EQ(Snapshot(blank), Snapshot(lf));
}

// The design is fresh and has no speed of its own, so the load succeeds only because the text's
// speed line is found, although blank lines stand between the points.
TEST(CardText, TitleOnLineNineAndBlankLinesBetweenPoints) {
  DesignHandle h;
  ASSERT_EQ(LoadDynFromFileContents(h, Fixture("title.txt").c_str()), 1);
  EXPECT_STREQ(GetDesignTitle(h), "Pad 4 Well 2");
  EXPECT_EQ(Design(h).measConfig.spm, 9.75);
  EXPECT_EQ(measured(h, false), (std::vector<double>{0, 12.5, 25}));
}

TEST(CardText, LongFieldsAreReadWhole) {
  DesignHandle h;
  setSpeed(h);
  {
    LogCapture quiet;  // the terms a card of 3 points carries; no card to fit yet
    SetFourierCoeffCountPos(h, 2);
    SetFourierCoeffCountLoad(h, 2);
  }
  LogCapture log;
  ASSERT_EQ(LoadDynFromFileContents(h, Fixture("long_field.txt").c_str()), 1);
  // The long values are far beyond 32 bits but below 2^53, so a double holds them exactly and they
  // can be compared with ==.
  EXPECT_EQ(measured(h, false), (std::vector<double>{1.5, 1234567890123, 3}));
  EXPECT_EQ(measured(h, true), (std::vector<double>{1000, 2000, 30000000000000}));
  EXPECT_EQ(log.countContaining("Warning"), 0u) << log.text();
}

// The four lines lack one field each: "1" and "2," have no load, ",5" has no position, and "x" is
// no number. "7.5kN" counts as 7.5, since the number at its start is enough. That makes the 4 in
// the warning.
TEST(CardText, MissingFieldsAreZeroWithOneWarning) {
  DesignHandle h;
  setSpeed(h);
  LogCapture log;
  ASSERT_EQ(LoadDynFromFileContents(h, "4\n1\n2,\n,5\n x , 7.5kN\n"), 1);
  EXPECT_EQ(measured(h, false), (std::vector<double>{1, 2, 0, 0}));
  EXPECT_EQ(measured(h, true), (std::vector<double>{0, 0, 5, 7.5}));
  EXPECT_EQ(log.countContaining("4 point fields missing or holding no number read as 0 (the first "
                                "at point 0)"),
            1u)
      << log.text();
}

// The count line decides how many points the card has. With 4 announced and 2 given, points 2 and
// 3 exist and hold 0.
TEST(CardText, PointsWithoutALineStayZero) {
  DesignHandle h;
  setSpeed(h);
  ASSERT_EQ(LoadDynFromFileContents(h, "4\n1,10\n2,20\n"), 1);
  EXPECT_EQ(measured(h, true), (std::vector<double>{10, 20, 0, 0}));
}

// Both designs go through the same prepare(), so the snapshots can differ only through the way the
// card came in: as text or as arrays with the speed passed along.
TEST(CardText, LoadsLikeLoadDynWithTheSpeedRead) {
  DesignHandle fromText, fromArrays;
  prepare(fromText);
  prepare(fromArrays);
  ASSERT_EQ(LoadDynFromFileContents(fromText, Fixture("speed_line1.txt").c_str()), 1);
  double positions[] = {0, 12.5, 25}, loads[] = {1000, 1500, 1200};
  ASSERT_EQ(LoadDyn(fromArrays, positions, loads, 3, 12.5), 1);
  EXPECT_EQ(Snapshot(fromText), Snapshot(fromArrays));
  // The fit was redone on the new card: its mean is the card's, and the
  // upscaled card follows it.
  EXPECT_NEAR(Design(fromText).fourier->positionCoeffs.A[0] / 2, 12.5, 1e-9);
  // The size 16 is the upscaled point count set in prepare(); GetUpscaledDyno gets no size. The
  // expected mean is that of the positions read, (0 + 12.5 + 25) / 3 = 12.5.
  std::vector<double> p(16), l(16);
  ASSERT_EQ(GetUpscaledDyno(fromText, p.data(), l.data()), 1);
  double mean = 0;
  for (double x : p) mean += x / 16;
  EXPECT_NEAR(mean, 12.5, 1e-9);
}

TEST(CardText, FromAFile) {
  TempFolder dir;
  const std::string path = dir.file("card.txt"), empty = dir.file("empty.txt");
  // Binary mode writes the fixture's bytes unchanged, line ends included, so the file holds the
  // same text that the in-memory test loads.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  const std::string text = Fixture("title.txt");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  std::fclose(std::fopen(empty.c_str(), "wb"));
  DesignHandle h;
  ASSERT_EQ(LoadDynFromFile(h, path.c_str()), 1);
  EXPECT_STREQ(GetDesignTitle(h), "Pad 4 Well 2");
  const std::string before = Snapshot(h);
  LogCapture log;
  EXPECT_EQ(LoadDynFromFile(h, empty.c_str()), 0);
  EXPECT_EQ(LoadDynFromFile(h, dir.file("missing.txt").c_str()), 0);
  // A folder's path is refused like a missing file. Only the file of 0 bytes may give the "is
  // empty" message, hence the single match below.
  EXPECT_EQ(LoadDynFromFile(h, dir.path.c_str()), 0);
  EXPECT_EQ(Snapshot(h), before);
  EXPECT_EQ(log.countContaining("is empty"), 1u) << log.text();
}

}  // namespace
