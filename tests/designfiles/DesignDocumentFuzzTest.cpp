// Random and mutated texts into the design document's text reader.  Whatever
// the text, the read must not crash or trip a sanitizer; a text that does
// not parse changes nothing; and the design must still write a document that
// reads back, the second and third writes being identical.
//
// The seed is fixed and printed; DALV_FUZZ_SEED=<n> runs another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

// A constant seed makes a plain run repeat the same inputs, so a failure can be reproduced. Each
// test builds its own Mutator from the seed and does not depend on which tests ran before it.
constexpr uint32_t kDefaultSeed = 20240611;

// strtoul gives 0 for a value without digits, so such a setting runs seed 0 and not the default.
uint32_t fuzzSeed() {
  const char* env = std::getenv("DALV_FUZZ_SEED");
  const uint32_t seed = env ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : kDefaultSeed;
  std::printf("fuzz seed %u\n", seed);
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

// The text the design would write now. It also serves as a snapshot for checking that a refused
// read changed nothing.
std::string textOf(const DesignHandle& h) { return DumpJson(BuildDesignJson(Design(h))); }
// The length is passed along, so zero bytes inside a random input reach the reader and do not end
// the text early.
int32_t readText(const DesignHandle& h, const std::string& text) {
  return ParseDesignFileDalvText(Design(h), text.data(), text.size());
}

// Makes the inputs. All choices draw from one generator, so the inputs depend on the seed and on
// the order of the draws; one draw more or less changes every input after it.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  // A number from 0 to n - 1. For n = 0 it gives 0, because n - 1 would wrap round to the largest
  // size_t.
  std::size_t below(std::size_t n) {
    return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_) : 0;
  }

  std::string randomBytes() {
    std::string s(below(300), '\0');
    for (char& c : s) c = static_cast<char>(below(256));
    return s;
  }

  // Byte-level damage to a document text.
  std::string mutateText(std::string s) {
    // Pieces that are awkward at a random place: brackets that unbalance the text, 1e400 beyond a
    // double, 4294967296 beyond 32 bits, an escaped zero character, and bytes that are not
    // complete UTF-8.
    static const char* const kTokens[] = {
        "null",  "[",  "]",          "{",       "}",    ",",    ":",    "\"",
        "1e400", "-0", "4294967296", "\\u0000", "\xC3", "\xFF", "true", "[[[[[[[["};
    // One to four edits. The loop ends early once the text is empty, since there is no position
    // left to edit.
    const std::size_t edits = 1 + below(4);
    for (std::size_t e = 0; e < edits && !s.empty(); ++e) {
      const std::size_t at = below(s.size());
      switch (below(5)) {
        case 0: s[at] = static_cast<char>(below(256)); break;
        case 1: s.erase(at, 1 + below(16)); break;
        case 2: s.insert(at, kTokens[below(std::size(kTokens))]); break;
        // Copies up to 63 characters from elsewhere in the text, which can repeat members or cut
        // tokens apart.
        case 3: s.insert(at, s.substr(below(s.size()), below(64))); break;
        default: s.resize(at); break;
      }
    }
    return s;
  }

  // A document with one of its values replaced, removed or multiplied.
  std::string mutateDocument(json doc) {
    const std::size_t edits = 1 + below(3);
    for (std::size_t e = 0; e < edits; ++e) {
      // Collected anew for each edit, because the edit before may have removed values or added
      // some, and an old pointer could lead nowhere.
      std::vector<json::json_pointer> places;
      collect(doc, json::json_pointer(), places);
      const json::json_pointer at = places[below(places.size())];
      // The empty pointer is the document itself. It has no parent to remove it from, so this edit
      // is skipped.
      if (at.empty()) continue;
      json& parent = doc[at.parent_pointer()];
      switch (below(4)) {
        case 0:
          if (parent.is_object())
            parent.erase(at.back());
          else
            doc[at] = randomValue();
          break;
        case 1:
          if (doc[at].is_array() && !doc[at].empty()) {
            // A copy, not a reference: push_back may move the array's elements while it grows. The
            // 101 copies, taken about half the time, push a list beyond the reader's limit of 100
            // tapers.
            const json first = doc[at][0];
            const std::size_t copies = below(2) ? 101 : 1 + below(5);
            for (std::size_t i = 0; i < copies; ++i) doc[at].push_back(first);
            break;
          }
          [[fallthrough]];
        default: doc[at] = randomValue(); break;
      }
    }
    // An edit of bytes could leave broken UTF-8 in a string; the replace handler writes a
    // substitute character where the default handler would throw.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
  }

 private:
  // Lists a value before its members, depth first. The root is listed first, so the result is
  // never empty and a random pick from it is possible.
  static void collect(const json& v, const json::json_pointer& here,
                      std::vector<json::json_pointer>& out) {
    out.push_back(here);
    if (v.is_object())
      for (auto it = v.begin(); it != v.end(); ++it) collect(it.value(), here / it.key(), out);
    else if (v.is_array())
      for (std::size_t i = 0; i < v.size(); ++i) collect(v[i], here / i, out);
  }

  // Values chosen for edges: 2147483648 and -2147483649 lie one beyond the int32 range, 4000.0 is
  // a float where a count may be wanted, and the rest have the wrong type, size or shape. The
  // default gives whole numbers from -100000 to 99999 as doubles.
  json randomValue() {
    switch (below(20)) {
      case 0: return nullptr;
      case 1: return below(2) == 1;
      case 2: return 0;
      case 3: return -1;
      case 4: return 1e308;
      case 5: return -1e308;
      case 6: return 2147483648ll;
      case 7: return -2147483649ll;
      case 8: return 4000.0;
      case 9: return 1.5;
      case 10: return "";
      case 11: return "x";
      case 12: return std::string(10000, 'y');
      case 13: return json::array();
      case 14: return json::object();
      case 15: return json::parse("[null]");
      case 16: return json::parse("[1,2]");
      case 17: return json::parse("[[1,2,3],[4,5,null]]");
      case 18: return json::parse(R"({"id":"a","L":100,"D":0.75})");
      default: return static_cast<double>(below(200000)) - 100000.0;
    }
  }

  std::mt19937 rng_;
};

// After any read the design writes a document that reads back, and the
// second and third writes match.
void expectStableWrites(const DesignHandle& h, const std::string& input) {
  // The first text is not compared with the second, because a read may round: a pump diameter of
  // 1.23456 comes back as 1.2346. After one read the values have settled, so the second and third
  // texts must match.
  const std::string first = textOf(h);
  ASSERT_EQ(readText(h, first), 1) << "input: " << input.substr(0, 400);
  const std::string second = textOf(h);
  ASSERT_EQ(readText(h, second), 1) << "input: " << input.substr(0, 400);
  ASSERT_EQ(textOf(h), second) << "input: " << input.substr(0, 400);
}

// The design is not reset between inputs, so each text meets whatever state the earlier ones left,
// which covers more than a fresh design would.
void feed(const DesignHandle& h, const std::string& input, LogCapture& log) {
  const std::string before = textOf(h);
  const int32_t result = readText(h, input);
  // The check goes one way only. A text that is valid JSON may still be refused, such as "{}", and
  // then the next check applies: the design must be as before.
  if (!json::accept(input)) {
    ASSERT_EQ(result, 0);
  }
  if (result == 0) {
    ASSERT_EQ(textOf(h), before) << "input: " << input.substr(0, 400);
  }
  expectStableWrites(h, input);
  // Emptied after each input, or the capture would grow through hundreds of reads.
  log.clear();
}

// The two starting documents: a fresh design with little in it and a full one, so that edits meet
// both empty and filled sections.
std::vector<json> corpus() {
  DesignHandle fresh, full;
  full_design::Fill(full);
  return {BuildDesignJson(Design(fresh)), BuildDesignJson(Design(full))};
}

TEST(DesignDocumentFuzz, RandomBytes) {
  Mutator m(fuzzSeed());
  DesignHandle h;
  full_design::Fill(h);
  LogCapture log;
  // The ASSERTs inside feed() only return from feed(), so the loop itself has to look for a
  // failure and stop at the first bad input.
  for (int i = 0; i < 400 && !HasFatalFailure(); ++i) feed(h, m.randomBytes(), log);
}

TEST(DesignDocumentFuzz, DamagedText) {
  Mutator m(fuzzSeed());
  const std::vector<json> docs = corpus();
  DesignHandle h;
  LogCapture log;
  for (int i = 0; i < 1500 && !HasFatalFailure(); ++i)
    feed(h, m.mutateText(docs[m.below(docs.size())].dump()), log);
}

TEST(DesignDocumentFuzz, AlteredDocuments) {
  Mutator m(fuzzSeed());
  const std::vector<json> docs = corpus();
  DesignHandle h;
  full_design::Fill(h);
  LogCapture log;
  for (int i = 0; i < 1500 && !HasFatalFailure(); ++i)
    feed(h, m.mutateDocument(docs[m.below(docs.size())]), log);
}

}  // namespace
