// Reads that fail change nothing: every reader, by text and by path, on a
// design holding a value of every kind, leaves its document and every value
// a reader touches exactly as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

// The example of a document that fails after its first steps: the title and
// the well depth come before the "diag" values it lacks.
const char kTitleAndDepthOnly[] =
    R"({"lib":[1,0,1,10],"version":[1,0,1,10],"designtitle":"CHANGED","well_depth":1})";

std::string withFile(const TempFolder& dir, const char* name, const std::string& text) {
  const std::string path = dir.file(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    ADD_FAILURE() << "cannot write " << path;
    return path;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

// A text read by the design-file dispatch, by text or through a file.
struct Input {
  enum How { kText, kFile, kCardText, kCardFile, kDocument } how;
  char type;         // for kText
  const char* file;  // the name of the file for kFile and kCardFile
  std::string text;
};

struct FailedRead {
  const char* name;
  std::function<Input()> input;
  const char* logged;  // a line of the read holds this
};

void PrintTo(const FailedRead& c, std::ostream* os) { *os << c.name; }

int32_t read(dalv_opaque* h, const Input& in, const TempFolder& dir) {
  switch (in.how) {
    case Input::kText: return ParseDesignFileContents(h, in.text.c_str(), in.type);
    case Input::kFile: return ParseDesignFile(h, withFile(dir, in.file, in.text).c_str());
    case Input::kCardText: return LoadDynFromFileContents(h, in.text.c_str());
    case Input::kCardFile: return LoadDynFromFile(h, withFile(dir, in.file, in.text).c_str());
    case Input::kDocument: return ParseDesignFileDalv(Design(h), json::parse(in.text));
  }
  return -1;
}

std::string documentText(dalv_opaque* h) { return DumpJson(BuildDesignJson(Design(h))); }

class ReadFails : public ::testing::TestWithParam<FailedRead> {};

TEST_P(ReadFails, ZeroAndTheDesignUnchanged) {
  DesignHandle h;
  full_design::Fill(h);
  const Input in = GetParam().input();
  TempFolder dir;
  const std::string document = documentText(h), values = Snapshot(h);
  LogCapture log;
  EXPECT_EQ(read(h, in, dir), 0);
  EXPECT_GE(log.countContaining(GetParam().logged), 1u) << log.text();
  EXPECT_EQ(documentText(h), document);
  EXPECT_EQ(Snapshot(h), values);
}

const FailedRead kFailedReads[] = {
    {"DocumentTextWithTitleAndDepthOnly",
     [] {
       return Input{Input::kText, 'Z', nullptr, kTitleAndDepthOnly};
     },
     "JSON type error"},
    {"DocumentFileWithTitleAndDepthOnly",
     [] {
       return Input{Input::kFile, 0, "changed.dalv", kTitleAndDepthOnly};
     },
     "JSON type error"},
    {"DocumentWithATypeErrorDeepInPred",
     [] {
       return Input{Input::kText, 'Z', nullptr, EditedFullDocument([](json& d) {
                      d["designtitle"] = "CHANGED";
                      d["pred"]["tubing"][0]["OD"] = "2.875";
                    })};
     },
     "JSON type error"},
    {"DocumentFailingAtItsLastStep",
     [] {
       return Input{Input::kFile, 0, "last.dalv", EditedFullDocument([](json& d) {
                      d["designtitle"] = "CHANGED";
                      d["diag"]["spm"] = 11.5;
                      d["pred"]["upsc_count"] = 500;
                      d["casing"] = json::array({5});
                    })};
     },
     "JSON type error"},
    {"ParsedDocumentWithAShortCardPair",
     [] {
       return Input{Input::kDocument, 0, nullptr, EditedFullDocument([](json& d) {
                      d["comment"] = "CHANGED";
                      d["diag"]["damp_up"] = 0.35;
                      d["diag"]["dyn"][7] = json::array({1.0});
                    })};
     },
     "JSON out of range error"},
    // The outside formats are read whole before anything is applied, so
    // they fail only on what they refuse: here a rod string the engine
    // cannot take, met after every other value of the file was read.
    {"RodstarTaperWithoutSize",
     [] {
       return Input{Input::kText, 'R', nullptr,
                    ReplacedFirst(ReplacedFirst(Fixture("well.rsdx"), "<r:taper-size>0.875<",
                                                "<r:taper-size>0<"),
                                  "API Grade D", "No Such Grade")};
     },
     "D must be above 0"},
    {"RodstarFileNotWellFormed",
     [] {
       return Input{Input::kFile, 0, "cut.rsdx", Fixture("well.rsdx").substr(0, 400)};
     },
     "not a well-formed XML document"},
    {"SrodTaperWithoutDiameter",
     [] {
       return Input{Input::kText, 'S', nullptr,
                    ReplacedFirst(Fixture("imperial.inp6"), "0.875:0.75", "0.875:0")};
     },
     "D must be above 0"},
    {"SrodFileWithoutCase",
     [] {
       return Input{Input::kFile, 0, "nocase.inp6",
                    ReplacedFirst(ReplacedFirst(Fixture("imperial.inp6"), "<Case>", "<Other>"),
                                  "</Case>", "</Other>")};
     },
     "holds no <Case> element"},
    // A QRod text always reads; only a file that gives no text is refused.
    {"QrodFileEmpty",
     [] {
       return Input{Input::kFile, 0, "empty.qrd", ""};
     },
     "is empty"},
    {"CardTextWithSpeedZero",
     [] {
       return Input{Input::kCardText, 0, nullptr, "3\n0,100\n5,200\n10,150\nfree\n0\n"};
     },
     "speed 0 strokes/min"},
    {"CardFileWithTooManyPoints",
     [] {
       return Input{Input::kCardFile, 0, "card.txt", "20000\n0,100\n"};
     },
     "Invalid file point count"},
};

INSTANTIATE_TEST_SUITE_P(Readers, ReadFails, ::testing::ValuesIn(kFailedReads),
                         [](const auto& i) { return std::string(i.param.name); });

// A card text whose card cannot be stored fails after its speed was set:
// the speed goes with the rest.
TEST(ReadFailsLate, CardTextOutOfMemoryChangesNothing) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  DesignHandle h;
  full_design::Fill(h);
  std::string text = "19999\n";
  for (int i = 0; i < 19999; ++i) text += std::to_string(i % 100) + ",1000\n";
  text += "free\n12.5\n";
  const std::string document = documentText(h), values = Snapshot(h);
  int32_t loaded;
  LogCapture log;
  {
    AddressSpaceCap cap(1 << 20);  // the card's seven arrays of 160 kB do not fit
    ASSERT_TRUE(cap.ok());
    loaded = LoadDynFromFileContents(h, text.c_str());
  }
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(log.countContaining("MALLOC ERROR"), 1u) << log.text();
  EXPECT_EQ(documentText(h), document);
  EXPECT_EQ(Snapshot(h), values);
}

}  // namespace
