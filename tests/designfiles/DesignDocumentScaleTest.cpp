// Design documents at the sizes the readers' bounds allow: the largest
// design the readers take in reads whole, the document of the largest
// design the library holds is not refused, and a text of empty objects up
// to the size bound is refused within a small part of the memory it would
// otherwise take.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "designfiles/DesignDocument.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"

namespace {

using json = nlohmann::json;

std::size_t valueCount(const json& v) {
  std::size_t n = 1;
  if (v.is_structured())
    for (const json& e : v) n += valueCount(e);
  return n;
}

// The full design with every list at the most a document read takes: 20000
// survey points, 100 tapers and 100 tubing sections a side, 100 casings,
// and a measured card of `cardPoints` points.
void fillLargest(dalv_opaque* h, int cardPoints) {
  full_design::Fill(h);
  const int n = kMaxDeviationSurveyPoints;
  std::vector<double> mia;
  for (int i = 0; i < n; ++i) mia.insert(mia.end(), {i * 0.5, 1.0 + i % 7, 10.0 + i % 350});
  ASSERT_EQ(SetDeviationSurveyWithMIA(h, n, mia.data()), 1);
  const int sections = static_cast<int>(kMaxDocumentSectionEntries);
  std::vector<TaperBase_t> tapers(sections, full_design::NamedTaper("C grade", 70, 0.75, 90000));
  ASSERT_EQ(SetDiagTapers(h, tapers.data(), sections, 0.95), 1);
  ASSERT_EQ(SetPredTapers(h, tapers.data(), sections, 1.02), 1);
  std::vector<TubingBase_t> tubing(sections, MakeTubing(70, 2.875, 2.441, 30.5e6));
  ASSERT_EQ(SetDiagTubings(h, tubing.data(), sections), 1);
  ASSERT_EQ(SetPredTubings(h, tubing.data(), sections), 1);
  std::vector<CasingBase_t> casings(
      sections, full_design::MakeCasing(70, 7.0, 6.366, 23, "production", "J-55"));
  ASSERT_EQ(SetCasings(h, casings.data(), sections), 1);
  std::vector<double> pos, load;
  for (int i = 0; i < cardPoints; ++i) {
    pos.push_back(full_design::CardPosition(i, cardPoints));
    load.push_back(full_design::CardLoad(i, cardPoints));
  }
  ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), cardPoints, 7.5), 1);
}

// 64 MiB of empty objects, the largest text a read takes, would build some
// 22 million values, about 2 GB.  Refused at the 400001st value, the read
// stays within less memory than its text; with less memory still, it fails
// for memory, and what it had built is freed without ending the process.
struct EmptyObjectsCase {
  const char* name;
  unsigned long long headroom;  // 0: as much as the text
  const char* line;
};
void PrintTo(const EmptyObjectsCase& c, std::ostream* os) { *os << c.name; }

class EmptyObjectsUpToTheSizeBound : public ::testing::TestWithParam<EmptyObjectsCase> {};

TEST_P(EmptyObjectsUpToTheSizeBound, RefusedWithinTheirText) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  const EmptyObjectsCase& c = GetParam();
  std::string text = "[{}";
  text.reserve(kMaxFileBytes + 1);
  while (text.size() + 4 <= kMaxFileBytes) text += ",{}";
  text += ']';
  ASSERT_LE(text.size(), kMaxFileBytes);
  DesignHandle h;
  const json before = BuildDesignJson(Design(h));
  int32_t read;
  LogCapture log;
  {
    AddressSpaceCap cap(c.headroom ? c.headroom : text.size());
    ASSERT_TRUE(cap.ok());
    read = ParseDesignFileContents(h, text.c_str(), 'Z');
  }
  EXPECT_EQ(read, 0);
  EXPECT_EQ(log.countContaining(c.line), 1u) << log.text();
  EXPECT_EQ(log.countContaining("A JSON error occurred"), 1u) << log.text();
  EXPECT_EQ(BuildDesignJson(Design(h)), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyObjectsUpToTheSizeBound,
    // The row short of memory comes first: the cap does not limit heap memory
    // an earlier test freed, so in a run of the whole program (CTest runs each
    // case on its own) these cases come first, and this row before the other.
    ::testing::Values(EmptyObjectsCase{"OutOfMemoryFirst", 8u << 20,
                                       "ParseDesignFileDalv: Standard exception - std::bad_alloc"},
                      EmptyObjectsCase{"AtTheValueBound", 0, "holds more than 400000 values"}),
    [](const auto& i) { return std::string(i.param.name); });

// The largest design a read takes in reads whole, its document within the
// values the bound was derived from; the document of a design holding a
// card of 100000 points, past what a document carries, is not refused for
// its values either (the reader skips the card with its message).
struct LargestCase {
  const char* name;
  int cardPoints;
  bool cardRead;
};
void PrintTo(const LargestCase& c, std::ostream* os) { *os << c.name; }

class LargestDocument : public ::testing::TestWithParam<LargestCase> {};

TEST_P(LargestDocument, ReadsWithinTheValueBound) {
  const LargestCase& c = GetParam();
  DesignHandle source, reader;
  fillLargest(source, c.cardPoints);
  const json doc = BuildDesignJson(Design(source));
  const std::size_t values = valueCount(doc);
  EXPECT_LT(values, kMaxDocumentValues);
  if (c.cardRead) {
    EXPECT_LE(values, kLargestDocumentValues);  // the derivation of the bound holds
    EXPECT_GT(values, kLargestDocumentValues - 200);
  }
  const std::string text = DumpJson(doc);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(reader, text.c_str(), 'Z'), 1) << log.text();
  EXPECT_EQ(log.countContaining("values"), 0u) << log.text();
  EXPECT_EQ(GetDeviationSurveyCount(reader), kMaxDeviationSurveyPoints);
  EXPECT_EQ(GetDiagTaperCount(reader), 100);
  EXPECT_EQ(GetPredTaperCount(reader), 100);
  EXPECT_EQ(GetCasingCount(reader), 100);
  const json back = BuildDesignJson(Design(reader));
  for (const char* member : {"mia", "casing"}) EXPECT_EQ(back[member], doc[member]) << member;
  for (const char* side : {"diag", "pred"})
    for (const char* section : {"taper", "tubing"})
      EXPECT_EQ(back[side][section], doc[side][section]) << side << " " << section;
  if (c.cardRead)
    EXPECT_EQ(back["diag"]["dyn"], doc["diag"]["dyn"]);
  else
    EXPECT_EQ(GetMeasuredDynoPointCount(reader), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargestDocument,
                         ::testing::Values(LargestCase{"LargestDesignRead",
                                                       static_cast<int>(kMaxDocumentCardPairs),
                                                       true},
                                           LargestCase{"LargestDesignHeld", kMaxCardPoints, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
