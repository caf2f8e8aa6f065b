// A measured card keeps a speed above 0: a design document whose card
// cannot be loaded fails the read, and the sequences that used to leave a
// card at 0 strokes/min are refused, or keep the card's speed and read back
// exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

// The smallest document with a card at 0 strokes/min.
const char kCardAtSpeedZero[] =
    R"({"lib":[1,0,1,10],"diag":{"sg_fluid":1.0,"spm":0.0,"dyn":[[0,1000],[10,3000],[20,2000],)"
    R"([10,500]]},"pred":{"sg_fluid":1.0}})";

std::string documentText(dalv_opaque* h) { return DumpJson(BuildDesignJson(Design(h))); }

// Four points at 10 strokes/min.
void loadCard(dalv_opaque* h) {
  double positions[] = {0, 10, 20, 10}, loads[] = {1000, 3000, 2000, 500};
  ASSERT_EQ(LoadDyn(h, positions, loads, 4, 10.0), 1);
}

// Fails into a new design and into one that holds a card: 0, one line,
// nothing changed.
TEST(MeasuredCardSpeed, DocumentWithACardAtSpeedZeroFails) {
  for (bool withCard : {false, true}) {
    SCOPED_TRACE(withCard ? "a design with a card" : "a new design");
    DesignHandle h;
    if (withCard) loadCard(h);
    const std::string document = documentText(h), values = Snapshot(h);
    LogCapture log;
    EXPECT_EQ(ParseDesignFileContents(h, kCardAtSpeedZero, 'Z'), 0);
    EXPECT_EQ(log.countContaining("ERROR"), 1u) << log.text();
    EXPECT_EQ(
        log.countContaining("ERROR: ParseDesignFileDalv: the measured card of 4 points has "
                            "\"spm\" 0 in \"diag\"; a card is loaded only with a speed above 0"),
        1u)
        << log.text();
    EXPECT_EQ(documentText(h), document);
    EXPECT_EQ(Snapshot(h), values);
  }
}

// The same document at 10 strokes/min loads its card.
TEST(MeasuredCardSpeed, DocumentWithACardAtASpeedLoadsIt) {
  std::string text = kCardAtSpeedZero;
  text.replace(text.find("\"spm\":0.0"), 9, "\"spm\":10.0");
  DesignHandle h;
  ASSERT_EQ(ParseDesignFileContents(h, text.c_str(), 'Z'), 1);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 4);
  EXPECT_EQ(GetWaveParams(h).spmDiag, 10.0);
}

// A new design's document read into a design with a card: the empty card
// list keeps the card, and the card keeps its speed, with one warning; the
// design then reads back exactly.
TEST(MeasuredCardSpeed, NewDesignsDocumentKeepsTheCardsSpeed) {
  DesignHandle fresh, h;
  loadCard(h);
  const std::string freshText = documentText(fresh);
  ASSERT_NE(freshText.find(R"("dyn":[])"), std::string::npos);
  ASSERT_NE(freshText.find(R"("spm":0.0)"), std::string::npos);
  {
    LogCapture log;
    ASSERT_EQ(ParseDesignFileContents(h, freshText.c_str(), 'Z'), 1) << log.text();
    // Besides the refit of 4 points with the new design's term counts.
    EXPECT_EQ(log.countContaining("Warning: ParseDesignFileDalv"), 1u) << log.text();
    EXPECT_EQ(
        log.countContaining("\"spm\" in \"diag\" is 0, but the measured card of 4 points stays"),
        1u)
        << log.text();
  }
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 4);
  const dalv& d = Design(h);
  EXPECT_EQ(d.measConfig.spm, 10.0);
  EXPECT_EQ(d.upscConfig.spm, 10.0);
  EXPECT_EQ(d.measConfig.period, 6.0);
  EXPECT_EQ(d.predConfig.spm, 0.0);  // the other values are read

  const std::string written = documentText(h);
  DesignHandle back;
  ASSERT_EQ(ParseDesignFileContents(back, written.c_str(), 'Z'), 1);
  EXPECT_EQ(GetMeasuredDynoPointCount(back), 4);
  EXPECT_EQ(documentText(back), written);
}

}  // namespace
