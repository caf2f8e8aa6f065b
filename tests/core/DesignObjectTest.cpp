// The design object and its exports: defaults, texts, versions, run counter,
// the summary dump and the handle checks every export makes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "core/DalvObject.h"
#include "dalv/dalv.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHandleRefusal.h"

namespace {

// A design made through the interface is titled "New Design", while the bare object in the next
// test says "DEFAULT NAME"; the two defaults are separate.
TEST(DesignObject, DefaultsThroughTheInterface) {
  DesignHandle d;
  ASSERT_NE(d.h, nullptr);
  EXPECT_STREQ(GetDesignTitle(d), "New Design");
  EXPECT_STREQ(GetComment(d), "");
  EXPECT_STREQ(GetDesignID(d), "");
  // Starts at -1, a value absent from the expected version, so an element the call failed to write
  // would show.
  int32_t v[4] = {-1, -1, -1, -1};
  GetDalvVersion(d, v);
  EXPECT_EQ(std::vector<int32_t>(v, v + 4), (std::vector<int32_t>{1, 0, 1, 10}));
}

TEST(DesignObject, DefaultsInsideTheLibrary) {
  dalv d;
  EXPECT_STREQ(d.designTitle, "DEFAULT NAME");
  EXPECT_STREQ(d.clientPlatform, "UNKNOWN");
  EXPECT_EQ(d.wellDepth, 10000.0);
  EXPECT_EQ(d.fo, 1000.0);
  EXPECT_EQ(d.fillage, 1.0);
  EXPECT_EQ(d.compression, 0.0);
  EXPECT_EQ(d.predStrokeCount, 5);
  // The extremes start inverted, maximum at the lowest double and minimum at the highest, so the
  // first value compared replaces both: a first reading of 120 becomes maximum and minimum alike.
  // Starting from 0 would hide a range that lies wholly above or below zero.
  EXPECT_EQ(d.measSurfacePosMax, -DBL_MAX);
  EXPECT_EQ(d.measSurfacePosMin, DBL_MAX);
  EXPECT_EQ(d.predPumpLoadMax, -DBL_MAX);
  EXPECT_EQ(d.predPumpLoadMin, DBL_MAX);
  EXPECT_FALSE(d.measDirty || d.upscDirty || d.predDirty || d.usePumpingUnitForPosition);
  EXPECT_EQ(d.lastRunMs, 0);
  EXPECT_TRUE(d.casings.empty());
}

// Text setters: what is stored for a given input.
struct TextCase {
  const char* name;
  std::function<int32_t(dalv_opaque*, const char*)> set;
  std::function<const char*(dalv_opaque*)> get;
  // Handed to the setter through c_str(), so a row cannot carry text beyond an embedded zero byte.
  std::string input;
  std::string stored;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const std::string k100(100, 't');
const std::string k21 = "abcdefghijklmnopqrstu";
const std::string k9000(9000, 'c');
// 62 ASCII bytes then a two-byte character: byte 63 would split it.
const std::string kUtf8Split = std::string(62, 'a') + "\xC3\xA9" + "z";

auto setTitle = [](dalv_opaque* h, const char* s) { return SetDesignTitle(h, s); };
auto getTitle = [](dalv_opaque* h) { return GetDesignTitle(h); };
auto setComment = [](dalv_opaque* h, const char* s) { return SetComment(h, s); };
auto getComment = [](dalv_opaque* h) { return GetComment(h); };

class TextSetters : public ::testing::TestWithParam<TextCase> {};

// The stored text is compared by content and not by pointer. A cut is not an error: the setter
// still answers 1 when it keeps only part of the input.
TEST_P(TextSetters, StoreABoundedCopy) {
  const TextCase& c = GetParam();
  DesignHandle d;
  EXPECT_EQ(c.set(d, c.input.c_str()), 1);
  EXPECT_EQ(std::string(c.get(d)), c.stored);
}

// A title holds 63 bytes and a terminator. With 62 letters before it, a two-byte character would
// end at byte 64, so it is dropped whole; with 61 it ends at byte 63 and stays, and only the z is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextSetters,
    ::testing::Values(
        TextCase{"TitleShort", setTitle, getTitle, "Well 7", "Well 7"},
        TextCase{"Title63", setTitle, getTitle, std::string(63, 'q'), std::string(63, 'q')},
        TextCase{"Title100CutTo63", setTitle, getTitle, k100, k100.substr(0, 63)},
        TextCase{"TitleUtf8NotSplit", setTitle, getTitle, kUtf8Split, std::string(62, 'a')},
        TextCase{"TitleUtf8FitsWhole", setTitle, getTitle, std::string(61, 'a') + "\xC3\xA9z",
                 std::string(61, 'a') + "\xC3\xA9"},
        TextCase{"CommentEmpty", setComment, getComment, "", ""},
        TextCase{"Comment9000CutTo8191", setComment, getComment, k9000, k9000.substr(0, 8191)}),
    [](const auto& i) { return std::string(i.param.name); });

// The 21 letters are cut after the 15th, "o". The four version numbers are stored in the order of
// the arguments.
TEST(DesignObject, ClientVersionCutsPlatformTo15) {
  dalv d;
  EXPECT_EQ(d.SetClientVersion(k21.c_str(), 2, 5, 0, 17), 1);
  EXPECT_EQ(std::string(d.clientPlatform), k21.substr(0, 15));
  EXPECT_EQ(std::vector<int32_t>(d.clientVersion, d.clientVersion + 4),
            (std::vector<int32_t>{2, 5, 0, 17}));
}

TEST(DesignObject, DesignIdKeeps511) {
  dalv d;
  const std::string id(600, 'i');
  EXPECT_EQ(d.SetDesignID(id.c_str()), 1);
  EXPECT_EQ(std::string(d.GetDesignID()), id.substr(0, 511));
}

// An unterminated source is read no further than the member's size.
TEST(DesignObject, BoundedCopyNeverOverReadsTheSource) {
  std::vector<char> heap(70, 'u');  // no terminator; ASan flags a read past it
  char title[64];
  // The limit comes from the destination array: 63 characters are taken from the 70 and the 64th
  // byte becomes the terminator.
  CopyText(title, heap.data());
  EXPECT_EQ(std::string(title), std::string(63, 'u'));
  char exact[16];
  // The tight case: the source is exactly as long as the destination. Looking for a terminator one
  // byte further, as a plain strlen would, leaves the heap block.
  std::vector<char> sixteen(16, 'p');
  CopyText(exact, sixteen.data());
  EXPECT_EQ(std::string(exact), std::string(15, 'p'));
}

TEST(DesignObject, NullTextsAreRefusedAndKeepTheOldText) {
  DesignHandle d;
  ASSERT_EQ(SetDesignTitle(d, "Kept"), 1);
  ASSERT_EQ(SetComment(d, "Kept too"), 1);
  ASSERT_EQ(SetClientVersion(d, "linux", 1, 2, 3, 4), 1);
  LogCapture log;
  EXPECT_EQ(SetDesignTitle(d, nullptr), 0);
  EXPECT_EQ(SetComment(d, nullptr), 0);
  // The platform is null but the numbers are valid. The old version must stay too, so the null
  // check has to come before any number is stored.
  EXPECT_EQ(SetClientVersion(d, nullptr, 9, 9, 9, 9), 0);
  EXPECT_EQ(log.count(), 3u) << log.text();
  EXPECT_STREQ(GetDesignTitle(d), "Kept");
  EXPECT_STREQ(GetComment(d), "Kept too");
  // The handle is the address of the object itself, which lets the test read members directly.
  const dalv* obj = reinterpret_cast<const dalv*>(d.h);
  EXPECT_STREQ(obj->clientPlatform, "linux");
  EXPECT_EQ(obj->clientVersion[0], 1);
}

// If the title were passed to a printf-style call as the format, %s would read and %n would write
// through arguments that do not exist. It has to be passed as an argument, and so comes out
// unchanged.
TEST(DesignObject, OutsideTextIsNeverAFormat) {
  DesignHandle d;
  ASSERT_EQ(SetDesignTitle(d, "%s%n%x"), 1);
  LogCapture log;
  PrintDalvObj(d);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0], "Design Title: %s%n%x");
}

TEST(DesignObject, RunCounterCountsEveryCall) {
  // The counter is one global for the whole process and other tests may already have raised it, so
  // the checks are relative to this starting value.
  const int32_t before = tmpruncount;
  EXPECT_EQ(rundalv(), before + 1);
  EXPECT_EQ(rundalv(), before + 2);
  EXPECT_EQ(tmpruncount, before + 2);
}

// Eight threads of 10000 calls must add exactly 80000. With a plain read, add and write, two
// threads could take the same old value and one increment would be lost.
TEST(DesignObject, RunCounterIsAtomic) {
  const int32_t before = tmpruncount;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 10000; ++i) rundalv();
    });
  // All threads must have finished before the counter is read; destroying a thread that is still
  // joinable would also end the program.
  for (auto& t : threads) t.join();
  EXPECT_EQ(tmpruncount, before + 80000);
}

TEST(DesignObject, PrintLogsTheSummary) {
  DesignHandle d;
  LogCapture log;
  PrintDalvObj(d);
  const auto lines = log.lines();
  // Stops the test here if the dump is too short, because the lines below are indexed without a
  // further check.
  ASSERT_GE(lines.size(), 5u) << log.text();
  EXPECT_EQ(lines[0], "Design Title: New Design");
  EXPECT_EQ(lines[1], "Well Depth: 10000.00");
  EXPECT_EQ(lines[2], "Fo: 1000.00");
  // Fillage is held as a fraction and printed as a percentage, so the default of 1.0 reads 100.
  EXPECT_EQ(lines[3], "Fillage:  100 %");
  EXPECT_EQ(lines[4], "--------------");
  EXPECT_EQ(lines.back(), "--------------");
}

struct TrimCase {
  const char* name;
  std::string in;
  std::string out;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimString : public ::testing::TestWithParam<TrimCase> {};

// trimString edits the text in place, so it needs a writable buffer. Copying the characters of a
// std::string leaves out its terminator, which is therefore added by hand; for the empty row it is
// the only byte.
TEST_P(TrimString, TrimsBlanksAndQuotes) {
  std::vector<char> buf(GetParam().in.begin(), GetParam().in.end());
  buf.push_back('\0');
  trimString(buf.data());
  EXPECT_EQ(std::string(buf.data()), GetParam().out);
}

// Blanks, tabs, line ends and double quotes are removed from both ends in whatever order they are
// mixed, but kept inside: the quote in a b"c survives. Text made up only of such characters
// becomes empty.
INSTANTIATE_TEST_SUITE_P(Cases, TrimString,
                         ::testing::Values(TrimCase{"QuotedAbc", "\" abc \"", "abc"},
                                           TrimCase{"OnlyTrimmed", " \"\" \t\r\n", ""},
                                           TrimCase{"Empty", "", ""},
                                           TrimCase{"Nothing", "abc", "abc"},
                                           TrimCase{"Inner", "\ta b\"c\r\n", "a b\"c"},
                                           TrimCase{"OneKept", "  x", "x"},
                                           TrimCase{"TrailingOnly", "x \"", "x"}),
                         [](const auto& i) { return std::string(i.param.name); });

// There is no result to check; the test passes if the call returns.
TEST(TrimString, NullIsIgnored) { trimString(nullptr); }

// Every export that takes a handle refuses null and foreign handles with its
// neutral answer and one log line.  A row gives the export's answer as a
// number that is 0 when neutral: an empty text, an output left as it was.
const NullHandleCall kBadCalls[] = {
    {"PrintDalvObj",
     [](dalv_opaque* h) {
       PrintDalvObj(h);
       // The export returns nothing, so the row reports a fixed 0 and the log checks do the real
       // work.
       return 0.0;
     }},
    {"GetDalvVersion",
     [](dalv_opaque* h) {
       // Filled with 7 so that an untouched output gives 7 - 7 = 0, while a written version number
       // would give something else.
       int32_t v[4] = {7, 7, 7, 7};
       GetDalvVersion(h, v);
       return v[0] - 7.0;
     }},
    {"SetClientVersion",
     [](dalv_opaque* h) { return double(SetClientVersion(h, "x", 1, 2, 3, 4)); }},
    {"SetDesignTitle", [](dalv_opaque* h) { return double(SetDesignTitle(h, "x")); }},
    {"GetDesignTitle", [](dalv_opaque* h) { return double(std::strlen(GetDesignTitle(h))); }},
    {"SetComment", [](dalv_opaque* h) { return double(SetComment(h, "x")); }},
    {"GetComment", [](dalv_opaque* h) { return double(std::strlen(GetComment(h))); }},
    {"GetDesignID", [](dalv_opaque* h) { return double(std::strlen(GetDesignID(h))); }},
};

class BadHandle : public ::testing::TestWithParam<NullHandleCall> {};

// The log line must contain the name of the export that was called, so the name in each row has to
// match the function exactly.
TEST_P(BadHandle, NullHandleGivesNeutralAnswerAndOneLine) {
  LogCapture log;
  EXPECT_EQ(GetParam().call(nullptr), 0.0);
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_NE(log.lines()[0].find(GetParam().name), std::string::npos) << log.text();
}

TEST_P(BadHandle, ForeignHandleIsNeverDereferenced) {
  // Real, readable and aligned memory, so the refusal cannot come from a test for null or for a
  // badly aligned pointer.
  alignas(16) char notADesign[256] = {};
  LogCapture log;
  EXPECT_EQ(GetParam().call(reinterpret_cast<dalv_opaque*>(notADesign)), 0.0);
  EXPECT_EQ(log.count(), 1u) << log.text();
}

// The handle now points to freed memory, so it has to be recognised as stale without reading the
// object behind it. The capture opens after creation and deletion to leave their own lines out.
TEST_P(BadHandle, DeletedHandleIsRefused) {
  dalv_opaque* h = CreateDalvObj();
  DeleteDalvObj(h);
  LogCapture log;
  EXPECT_EQ(GetParam().call(h), 0.0);
  EXPECT_EQ(log.count(), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Exports, BadHandle, ::testing::ValuesIn(kBadCalls),
                         [](const auto& i) { return std::string(i.param.name); });

// The handle is good and only the output is null. As the function returns nothing, the log line is
// the caller's only sign of the refusal.
TEST(DesignObject, GetDalvVersionNullOutputLogsAndWritesNothing) {
  DesignHandle d;
  LogCapture log;
  GetDalvVersion(d, nullptr);
  EXPECT_EQ(log.count(), 1u);
}

// Deleting null is silent, like free, whereas deleting the same handle again logs one line. The
// first delete of a live handle adds none, which is why the final count is 1.
TEST(DesignObject, DeleteToleratesNullAndDoubleDelete) {
  LogCapture log;
  DeleteDalvObj(nullptr);
  EXPECT_EQ(log.count(), 0u);
  dalv_opaque* h = CreateDalvObj();
  log.clear();  // the cloud link logs the device id on construction
  DeleteDalvObj(h);
  DeleteDalvObj(h);  // refused, never freed twice
  EXPECT_EQ(log.count(), 1u) << log.text();
}

}  // namespace
