// Random bytes and mutated fixtures into every design-file reader, by text
// and by path, and into the card-text loader.  Nothing may crash or trip a
// sanitizer.  A Rodstar, SROD or card text that is refused, and a document
// text that does not parse, leave the design exactly as it was (its
// document text included).  Whatever a reader did, the design still writes
// every format, and a document that reads back, the second and third writes
// of it being identical.  The seed is printed; DALV_FUZZ_SEED and
// DALV_FUZZ_ITERATIONS replay or lengthen a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/FullDesign.h"

namespace {

void discardLine(const char*) {}

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

const uint64_t kSeed = envNumber("DALV_FUZZ_SEED", 20240611);
const int kIterations = static_cast<int>(envNumber("DALV_FUZZ_ITERATIONS", 2000));

// Pieces worth splicing into texts of the formats: their markup, numbers at
// the edges of what a double holds, counts beyond every limit, and bytes
// that end or break texts.
const char* const kTokens[] = {
    "<",
    ">",
    "</",
    "/>",
    "<r:input>",
    "</r:input>",
    "<Case>",
    "</Case>",
    "<r:rod-taper Order=\"1\">",
    "<r:survey-point Order=\"-7\">",
    "<r:taper-size>",
    "<TaperCount>99</TaperCount>",
    "<DeviationDataCount>20001</DeviationDataCount>",
    "<UnitsSelection>2</UnitsSelection>",
    "<![CDATA[",
    "]]>",
    "&#0;",
    "&#x10FFFF;",
    "&amp;",
    "&undefined;",
    "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]>",
    ":",
    "::::",
    "\n",
    "\r\n",
    "\r",
    "\"",
    " ",
    "\t",
    ",",
    ",,",
    "'",
    "-",
    "+",
    ".",
    "e",
    "nan",
    "-inf",
    "inf",
    "1e308",
    "1e309",
    "-1e308",
    "4.9e-324",
    "2147483647",
    "2147483648",
    "-2147483649",
    "0",
    "-1",
    "19999",
    "20000",
    "99",
    "100",
    "1000000000",
    "0.434",
    "Title:",
    "StrokeRate:",
    "PumpDepth:",
    "AnchorDepth:",
    "\xC3",
    "\xA9",
    "\xEF\xBB\xBF",
    "\xFF\xFE",
    "\xFE\xFF",
    "\x00",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "x",
};

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  std::size_t below(std::size_t n) {
    return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0;
  }

  std::string randomBytes() {
    std::string s(below(1024), '\0');
    for (char& c : s) c = static_cast<char>(below(256));
    return s;
  }

  // One to eight edits of `text`: byte flips, insertions of tokens or
  // random bytes, deletions, duplicated and truncated runs.
  std::string mutate(std::string text) {
    const std::size_t edits = 1 + below(8);
    for (std::size_t e = 0; e < edits; ++e) {
      const std::size_t at = below(text.size() + 1);
      switch (below(6)) {
        case 0:
          if (!text.empty()) text[below(text.size())] ^= static_cast<char>(1u << below(8));
          break;
        case 1: {
          const char* token = kTokens[below(sizeof kTokens / sizeof kTokens[0])];
          text.insert(at, *token ? token : std::string(1, '\0'));
          break;
        }
        case 2: text.erase(at, below(64)); break;
        case 3:
          if (at < text.size()) text.insert(below(text.size() + 1), text.substr(at, below(256)));
          break;
        case 4: text.resize(at); break;
        default: text.insert(at, std::string(1, static_cast<char>(below(256)))); break;
      }
    }
    return text;
  }

  // One to eight element texts (between a '>' and the next '<', not only
  // white space) replaced by a token without markup, a random number or
  // nothing, so the text stays well-formed far more often and the readers'
  // value handling gets the edits.
  std::string mutateValues(std::string text) {
    const std::size_t edits = 1 + below(8);
    for (std::size_t e = 0; e < edits; ++e) {
      std::size_t open = text.find('>', below(text.size() + 1));
      std::size_t close = open;
      while (open != std::string::npos && (close = text.find('<', open)) != std::string::npos &&
             text.find_first_not_of(" \t\r\n", open + 1) >= close)
        open = text.find('>', close);
      if (open == std::string::npos || close == std::string::npos) break;
      std::string value;
      switch (below(3)) {
        case 0:
          do value = kTokens[below(sizeof kTokens / sizeof kTokens[0])];
          while (value.find_first_of("<>&") != std::string::npos);
          break;
        case 1:
          value = std::to_string(static_cast<int64_t>(below(1u << 20)) - (1 << 19)) + "." +
                  std::to_string(below(1000000));
          break;
        default: break;
      }
      text.replace(open + 1, close - open - 1, value);
    }
    return text;
  }

 private:
  std::mt19937_64 rng_;
};

// The texts a run starts from: the fixtures of the format, the built-in
// template, and a written file of a design holding something of everything.
std::vector<std::string> corpus(char type) {
  std::vector<std::string> texts;
  const auto add = [&](const char* name) { texts.push_back(Fixture(name)); };
  switch (type) {
    case 'R':
      add("well.rsdx");
      add("no_pump_depth.rsdx");
      add("system_entity.rsdx");
      texts.push_back(DesignFileTemplateRodstar);
      break;
    case 'S':
      add("imperial.inp6");
      add("metric.inp6e");
      add("short_lists.inp6");
      add("huge_count.inp6");
      texts.push_back(DesignFileTemplateSrod);
      break;
    case 'Z': {
      DesignHandle sample, full;
      BuildSampleDesign(sample);
      full_design::Fill(full);
      texts.push_back(DumpJson(BuildDesignJson(Design(sample))));
      texts.push_back(DumpJson(BuildDesignJson(Design(full))));
      break;
    }
    case 'D':  // card texts
      add("speed_line1.txt");
      add("crlf.txt");
      add("title.txt");
      add("long_field.txt");
      break;
    default:
      add("well.qrd");
      add("odd.qrd");
      texts.push_back(DesignFileTemplateQrod);
      break;
  }
  return texts;
}

std::string documentText(dalv_opaque* h) { return DumpJson(BuildDesignJson(Design(h))); }

// The design still writes every outside format, and a document that reads
// back, the second and third writes of it being identical.  (The XML
// formats keep six decimals, so a value the design holds may be written as
// one their readers refuse, such as a rod of 1e-7 in written 0.000000.)
void expectStillWrites(dalv_opaque* h, const TempFolder& dir) {
  for (const char* ext : {"rsdx", "inp6", "qrd"}) {
    const std::string path = dir.file(std::string("check.") + ext);
    ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1) << ext;
  }
  const std::string first = dir.file("first.dalv"), second = dir.file("second.dalv"),
                    third = dir.file("third.dalv");
  ASSERT_EQ(WriteDesignFile(h, first.c_str()), 1);
  DesignHandle b, c;
  ASSERT_EQ(ParseDesignFile(b, first.c_str()), 1);
  ASSERT_EQ(WriteDesignFile(b, second.c_str()), 1);
  ASSERT_EQ(ParseDesignFile(c, second.c_str()), 1);
  ASSERT_EQ(WriteDesignFile(c, third.c_str()), 1);
  ASSERT_EQ(slurp(second), slurp(third));
}

struct Target {
  const char* name;
  char type;    // a design file type, or 'D' for a card text
  bool byPath;  // through a file rather than text in memory
};
void PrintTo(const Target& c, std::ostream* os) { *os << c.name; }

int32_t readText(dalv_opaque* h, const Target& t, const std::string& text) {
  return t.type == 'D' ? LoadDynFromFileContents(h, text.c_str())
                       : ParseDesignFileContents(h, text.c_str(), t.type);
}

int32_t readFile(dalv_opaque* h, const Target& t, const std::string& path) {
  return t.type == 'D' ? LoadDynFromFile(h, path.c_str()) : ParseDesignFile(h, path.c_str());
}

class DesignFileFuzz : public ::testing::TestWithParam<Target> {};

TEST_P(DesignFileFuzz, NoCrashRefusalsChangeNothingDesignStillWrites) {
  const Target& t = GetParam();
  std::printf("fuzz %s: seed %llu, %d iterations\n", t.name, static_cast<unsigned long long>(kSeed),
              kIterations);
  RecordProperty("seed", std::to_string(kSeed));
  Mutator m(kSeed ^ static_cast<uint64_t>(t.type) << 8 ^ t.byPath);
  const std::vector<std::string> seeds = corpus(t.type);
  TempFolder dir;
  const std::string inputPath = dir.file(t.type == 'R'   ? "input.rsdx"
                                         : t.type == 'S' ? "input.inp6"
                                         : t.type == 'Q' ? "input.qrd"
                                         : t.type == 'Z' ? "input.dalv"
                                                         : "card.txt");
  SetLoggingCallback(discardLine);
  auto design = std::make_unique<DesignHandle>();
  int refused = 0;
  for (int i = 0; i < kIterations && !HasFatalFailure(); ++i) {
    if (i % 50 == 0) {
      design = std::make_unique<DesignHandle>();
      if (i % 100 == 0)
        BuildSampleDesign(*design);
      else
        full_design::Fill(*design);
    }
    const std::string& seed = seeds[m.below(seeds.size())];
    const bool xml = t.type == 'R' || t.type == 'S';
    const std::string text = i % 4 == 0          ? m.randomBytes()
                             : xml && i % 4 != 1 ? m.mutateValues(seed)
                                                 : m.mutate(seed);
    const std::string before = Snapshot(*design), beforeDocument = documentText(*design);
    int32_t result;
    if (t.byPath) {
      std::FILE* f = std::fopen(inputPath.c_str(), "wb");
      ASSERT_TRUE(f);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
      result = readFile(*design, t, inputPath);
    } else {
      result = readText(*design, t, text);
    }
    ASSERT_TRUE(result == 0 || result == 1) << result;
    refused += result == 0;
    // Every read that fails, at whatever step, leaves the design unchanged.
    if (result == 0) {
      ASSERT_EQ(Snapshot(*design), before) << "iteration " << i << ", seed " << kSeed;
      ASSERT_EQ(documentText(*design), beforeDocument) << "iteration " << i << ", seed " << kSeed;
    }
    if (i % 64 == 63) expectStillWrites(*design, dir);
  }
  expectStillWrites(*design, dir);
  SetLoggingCallback(nullptr);
  std::printf("fuzz %s: %d of %d texts refused\n", t.name, refused, kIterations);
}

const Target kTargets[] = {
    {"QrodText", 'Q', false},     {"RodstarText", 'R', false}, {"SrodText", 'S', false},
    {"QrodFile", 'Q', true},      {"RodstarFile", 'R', true},  {"SrodFile", 'S', true},
    {"DocumentText", 'Z', false}, {"DocumentFile", 'Z', true}, {"CardText", 'D', false},
    {"CardFile", 'D', true},
};

INSTANTIATE_TEST_SUITE_P(Readers, DesignFileFuzz, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
