// Reading and writing by path and from text: refused arguments, types the
// dispatch refuses, templates, and writes that fail.
#include <gtest/gtest.h>

#include <limits.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"

namespace {

// The assertion returns from this helper only, so a caller runs on after a failed open, with the
// failure recorded against its test. An existing file is truncated.
void writeFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Restores a built-in template pointer at the end of the scope.
class TemplateSwap {
 public:
  // The slot is held by reference, so the global pointer itself changes, and saved_ takes its old
  // value in the initialiser list, before the body overwrites it. The text is not copied and must
  // outlive the object; the string literals and null used here do.
  TemplateSwap(const char*& slot, const char* text) : slot_(slot), saved_(slot) { slot = text; }
  ~TemplateSwap() { slot_ = saved_; }

 private:
  const char*& slot_;
  const char* saved_;
};

// One refused call. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores. The call gets the test's own handle, which the null-handle rows
// ignore.
struct BadCall {
  const char* name;
  std::function<int32_t(dalv_opaque*)> call;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes rather than by name.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

// PATH_MAX counts the terminating null, so these PATH_MAX + 10 characters are too many even before
// a row appends its extension.
const std::string kLongPath(PATH_MAX + 10, 'p');

// One byte more than a design text may hold, made on first use.
const char* hugeText() {
  // 64 * 1024 * 1024 + 1 is 67,108,865 characters. The static string is shared by the rows that
  // need it, and its pointer stays valid after the function returns.
  static const std::string text(64u * 1024u * 1024u + 1u, 'a');
  return text.c_str();
}

// Each row must be wrong in a way that gives exactly one log line and a result of 0, as the test
// below checks both. Rows that take a handle get a valid one, so that the refusal comes from the
// other arguments.
const BadCall kBadCalls[] = {
    {"ParseNullHandle", [](dalv_opaque*) { return ParseDesignFile(nullptr, "a.qrd"); }},
    {"ContentsNullHandle",
     [](dalv_opaque*) { return ParseDesignFileContents(nullptr, "Title:x", 'Q'); }},
    {"WriteNullHandle", [](dalv_opaque*) { return WriteDesignFile(nullptr, "a.qrd"); }},
    {"TemplateWriteNullHandle",
     [](dalv_opaque*) { return WriteDesignFileWithTemplate(nullptr, "a.qrd", "b.qrd"); }},
    {"ParseNullPath", [](dalv_opaque* h) { return ParseDesignFile(h, nullptr); }},
    {"ParseEmptyPath", [](dalv_opaque* h) { return ParseDesignFile(h, ""); }},
    {"ParseLongPath",
     [](dalv_opaque* h) { return ParseDesignFile(h, (kLongPath + ".qrd").c_str()); }},
    {"ContentsNullText", [](dalv_opaque* h) { return ParseDesignFileContents(h, nullptr, 'Q'); }},
    {"ContentsUnknownType",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, "Title:x", 'X'); }},
    {"ContentsCsvType", [](dalv_opaque* h) { return ParseDesignFileContents(h, "Title:x", 'C'); }},
    {"ContentsZeroType", [](dalv_opaque* h) { return ParseDesignFileContents(h, "Title:x", 0); }},
    {"ContentsOver64MiB",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, hugeText(), 'Q'); }},
    {"DocumentNullText", [](dalv_opaque* h) { return ParseDesignFileContents(h, nullptr, 'Z'); }},
    {"DocumentOver64MiB",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, hugeText(), 'Z'); }},
    {"WriteNullPath", [](dalv_opaque* h) { return WriteDesignFile(h, nullptr); }},
    {"WriteEmptyPath", [](dalv_opaque* h) { return WriteDesignFile(h, ""); }},
    {"WriteLongPath",
     [](dalv_opaque* h) { return WriteDesignFile(h, (kLongPath + ".qrd").c_str()); }},
    {"WriteUnknownType", [](dalv_opaque* h) { return WriteDesignFile(h, "/tmp/none/design.xml"); }},
    {"TemplateWriteNullPath",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, nullptr, "b.qrd"); }},
    {"TemplateWriteNullTemplatePath",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, "a.qrd", nullptr); }},
    {"TemplateWriteEmptyTemplatePath",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, "a.qrd", ""); }},
    {"TemplateWriteTypesDiffer",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, "a.rsdx", "b.inp6"); }},
    {"TemplateWriteDocuments",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, "a.dalv", "b.dalv"); }},
    {"TemplateWriteCsv",
     [](dalv_opaque* h) { return WriteDesignFileWithTemplate(h, "a.csv", "b.csv"); }},
    {"NullQrodTemplate",
     [](dalv_opaque* h) {
       // The returned value is computed before swap is destroyed, so the write sees the null
       // template and later tests see the built-in one again.
       TemplateSwap swap(DesignFileTemplateQrod, nullptr);
       return WriteDesignFile(h, "/tmp/none/a.qrd");
     }},
    {"NullSrodTemplate",
     [](dalv_opaque* h) {
       TemplateSwap swap(DesignFileTemplateSrod, nullptr);
       return WriteDesignFile(h, "/tmp/none/a.inp6");
     }},
    {"NullRodstarTemplate",
     [](dalv_opaque* h) {
       TemplateSwap swap(DesignFileTemplateRodstar, nullptr);
       return WriteDesignFile(h, "/tmp/none/a.rsdx");
     }},
};

class DesignFileRefuses : public ::testing::TestWithParam<BadCall> {};

// The title is set first so that the design differs from a fresh one and a call that reset it
// would show in the snapshot. The capture starts after that setup, so the count covers the refused
// call alone: a silent refusal fails as surely as one reported twice.
TEST_P(DesignFileRefuses, ZeroOneLineNothingChanged) {
  DesignHandle h;
  SetDesignTitle(h, "Kept");
  const std::string before = Snapshot(h);
  LogCapture log;
  EXPECT_EQ(GetParam().call(h), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(Snapshot(h), before);
}

INSTANTIATE_TEST_SUITE_P(BadInput, DesignFileRefuses, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignFileDispatch, ParseReadsTheFileFirst) {
  TempFolder dir;
  // This file exists and has contents, so its refusal can only come from its type.
  writeFile(dir.file("cards.csv"), "Title:x\n");
  writeFile(dir.file("empty.qrd"), "");
  DesignHandle h;
  const std::string before = Snapshot(h);
  // One capture gathers the lines of all the reads below, so each check looks for the words of its
  // own message instead of the total count.
  LogCapture log;
  EXPECT_EQ(ParseDesignFile(h, dir.file("cards.csv").c_str()), 0);
  EXPECT_EQ(log.countContaining("not a design file type that can be read"), 1u) << log.text();
  EXPECT_EQ(ParseDesignFile(h, dir.file("missing.qrd").c_str()), 0);
  EXPECT_EQ(log.countContaining("No such file or directory"), 1u) << log.text();
  EXPECT_EQ(ParseDesignFile(h, dir.file("empty.qrd").c_str()), 0);
  EXPECT_EQ(log.countContaining("empty.qrd is empty"), 1u) << log.text();
  EXPECT_EQ(ParseDesignFile(h, dir.path.c_str()), 0);  // a folder is no regular file
  // A single comparison at the end covers all four refusals, since a change made by any of them
  // would still show here.
  EXPECT_EQ(Snapshot(h), before);
}

TEST(DesignFileDispatch, TextWithNothingKnown) {
  DesignHandle h;
  const std::string before = Snapshot(h);
  EXPECT_EQ(ParseDesignFileContents(h, "nothing: to see\n", 'Q'), 1);
  EXPECT_NE(Snapshot(h), before);  // a QRod read marks the design for a new run
  EXPECT_STREQ(GetDesignTitle(h), "New Design");
  // The text is well-formed XML, so these refusals are about the missing design content, not the
  // syntax. The QRod reader differs: it accepts a text in which it knows no key.
  EXPECT_EQ(ParseDesignFileContents(h, "<a/>", 'R'), 0);
  EXPECT_EQ(ParseDesignFileContents(h, "<a/>", 'S'), 0);
}

// The whole design as document text, built in memory. Comparing these strings checks two designs,
// or a design and its file, without relying on a reader.
std::string documentText(dalv_opaque* h) { return DumpJson(BuildDesignJson(Design(h))); }

TEST(DesignFileDispatch, DocumentsByPathAndFromText) {
  DesignHandle source;
  BuildSampleDesign(source);
  TempFolder dir;
  const std::string path = dir.file("design.dalv");
  ASSERT_EQ(WriteDesignFile(source, path.c_str()), 1);
  // The file must match the in-memory text byte for byte, which lets the same contents serve below
  // as the input for the read from text.
  EXPECT_EQ(slurp(path), documentText(source));

  DesignHandle byPath, byText;
  ASSERT_EQ(ParseDesignFile(byPath, path.c_str()), 1);
  // Text in memory has no extension to tell its format, so the type is passed: 'Z' selects the
  // document reader.
  ASSERT_EQ(ParseDesignFileContents(byText, slurp(path).c_str(), 'Z'), 1);
  EXPECT_EQ(documentText(byPath), documentText(source));
  EXPECT_EQ(documentText(byText), documentText(source));

  // Text that does not parse changes nothing; a missing folder writes nothing.
  const std::string before = documentText(byText);
  LogCapture log;
  // The array and the object are left open, so parsing fails before there is a complete document
  // to apply.
  EXPECT_EQ(ParseDesignFileContents(byText, "{\"casing\":[", 'Z'), 0);
  EXPECT_EQ(documentText(byText), before);
  EXPECT_EQ(WriteDesignFile(byText, dir.file("missing/design.dalv").c_str()), 0);
  // Comparing the whole set of names also shows that the failed write left no partial or temporary
  // file in the folder.
  EXPECT_EQ(dir.entries(), std::set<std::string>{"design.dalv"});
}

TEST(DesignFileDispatch, MalformedTemplateFileIsReportedWithTheParsersDescription) {
  TempFolder dir;
  // Both elements are opened and never closed, which gives the parser's tag mismatch. The other
  // template is empty and is reported as such, before any question of its syntax.
  writeFile(dir.file("t.rsdx"), "<r:design><r:input>");
  writeFile(dir.file("t.inp6"), "");
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(WriteDesignFileWithTemplate(h, dir.file("a.rsdx").c_str(), dir.file("t.rsdx").c_str()),
            0);
  EXPECT_EQ(log.countContaining("Couldn't load custom rodstar file template: not a well-formed XML "
                                "document: Start-end tags mismatch"),
            1u)
      << log.text();
  EXPECT_EQ(WriteDesignFileWithTemplate(h, dir.file("a.inp6").c_str(), dir.file("t.inp6").c_str()),
            0);
  EXPECT_EQ(log.countContaining("t.inp6 is empty"), 1u) << log.text();
  // Only the two templates remain, so neither refused write created its output.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"t.rsdx", "t.inp6"}));
}

// Both templates are well-formed but lack the element that the values go into: <r:input> for
// Rodstar and <Case> for SROD. Each swap has its own scope, so the built-in pointer is back before
// the next write.
TEST(DesignFileDispatch, TemplateWithoutItsDesignElementWritesNothing) {
  DesignHandle h;
  TempFolder dir;
  LogCapture log;
  {
    TemplateSwap swap(DesignFileTemplateRodstar, "<r:design><r:other/></r:design>");
    EXPECT_EQ(WriteDesignFile(h, dir.file("a.rsdx").c_str()), 0);
  }
  {
    TemplateSwap swap(DesignFileTemplateSrod, "<SrodFile/>");
    EXPECT_EQ(WriteDesignFile(h, dir.file("a.inp6").c_str()), 0);
  }
  EXPECT_EQ(log.countContaining("holds no <r:input> element"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("holds no <Case> element"), 1u) << log.text();
  EXPECT_TRUE(dir.entries().empty());
}

TEST(DesignFileDispatch, EmptyTemplateElementsGetTheirValues) {
  DesignHandle h;
  SetDesignTitle(h, "Filled");
  TempFolder dir;
  const std::string path = dir.file("a.rsdx");
  // The three elements cover the cases apart: one self-closed, one with an empty pair of tags, and
  // one whose content is another element. The swap lasts to the end of the test, so it covers the
  // write.
  TemplateSwap swap(DesignFileTemplateRodstar,
                    "<r:design><r:input><r:well-name/><r:comment></r:comment>"
                    "<r:pumping-speed><b>keep</b></r:pumping-speed></r:input></r:design>");
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  const std::string text = slurp(path);
  EXPECT_NE(text.find("<r:well-name>Filled</r:well-name>"), std::string::npos) << text;
  EXPECT_NE(text.find("<r:comment></r:comment>"), std::string::npos) << text;  // an empty text
  EXPECT_NE(text.find("<b>keep</b>"), std::string::npos) << text;  // ends in an element: kept
}

// The expected pieces include what surrounds the number. The line break or tag on each side ties
// the match to one key and to exactly six decimals, so 0.0000001 would not pass as zero.
struct NonFiniteCase {
  const char* extension;
  const char* speed;    // what the written speed looks like
  const char* plunger;  // and the written plunger diameter
};
void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.extension; }

class NonFiniteValues : public ::testing::TestWithParam<NonFiniteCase> {};

// Two fields are spoilt, one with a NaN and one with a negative infinity, so two warnings are
// expected. The write itself must still succeed.
TEST_P(NonFiniteValues, AreWrittenAsZeroWithAWarning) {
  DesignHandle h;
  Design(h).predConfig.spm = std::nan("");
  Design(h).predConfig.plungerDiameter = -INFINITY;
  TempFolder dir;
  const std::string path = dir.file(std::string("design.") + GetParam().extension);
  LogCapture log;
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  const std::string text = slurp(path);
  EXPECT_NE(text.find(GetParam().speed), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().plunger), std::string::npos) << text;
  // These searches cover the whole output, template text included, so a template word such as
  // "info" would fail them too.
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(log.countContaining("is not a finite number; 0 is used"), 2u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NonFiniteValues,
    ::testing::Values(NonFiniteCase{"qrd", "\nStrokeRate:0.000000\n", "\nPumpDiameter:0.000000\n"},
                      NonFiniteCase{"inp6", "<PumpingSpeed>0.000000<", "<PumpDiameter>0.000000<"},
                      NonFiniteCase{"rsdx", "<r:pumping-speed>0.000000<",
                                    "<r:plunger-size>0.000000<"}),
    [](const auto& info) { return std::string(info.param.extension); });

class OutputIsTheTemplate : public ::testing::TestWithParam<const char*> {};

// The first write makes the file from the built-in template; the second names it as both template
// and output. If the output were emptied before the template was loaded, there would be nothing to
// fill in. Reading back "Second Write" shows that the new value replaced the old one in the reused
// text.
TEST_P(OutputIsTheTemplate, TheTemplateIsReadBeforeItIsReplaced) {
  DesignHandle h;
  SetDesignTitle(h, "Same File");
  TempFolder dir;
  const std::string path = dir.file(std::string("design.") + GetParam());
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  SetDesignTitle(h, "Second Write");
  ASSERT_EQ(WriteDesignFileWithTemplate(h, path.c_str(), path.c_str()), 1);
  DesignHandle back;
  ASSERT_EQ(ParseDesignFile(back, path.c_str()), 1);
  EXPECT_STREQ(GetDesignTitle(back), "Second Write");
  EXPECT_EQ(dir.entries().size(), 1u);
}

// The csv format has no place here: a template write of it is refused, and so is reading it back.
INSTANTIATE_TEST_SUITE_P(Formats, OutputIsTheTemplate, ::testing::Values("qrd", "inp6", "rsdx"),
                         ExtensionName);

class WriteFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(WriteFailure, MissingFolderCreatesNothing) {
  DesignHandle h;
  // The allocation call takes no size, so the point count has to be set before it.
  Design(h).measConfig.pointCount = 1;
  ASSERT_EQ(Design(h).measConfig.ClearAndReallocArrays(), 1);
  TempFolder dir;
  LogCapture log;
  EXPECT_EQ(WriteDesignFile(h, dir.file(std::string("missing/design.") + GetParam()).c_str()), 0);
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(log.countContaining("cannot create a file in"), 1u) << log.text();
}

// A write that fails midway must not touch the file already at the path. The old contents are
// written before the limit is lowered, and the limit is lifted before the results are checked.
TEST_P(WriteFailure, AFailedWriteLeavesTheOldFile) {
  DesignHandle h;
  Design(h).measConfig.pointCount = 500;
  ASSERT_EQ(Design(h).measConfig.ClearAndReallocArrays(), 1);
  TempFolder dir;
  const std::string path = dir.file(std::string("design.") + GetParam());
  writeFile(path, "old contents");
  // Files may grow to 100 bytes only: the write of the whole file fails
  // part way (with EFBIG, the signal ignored).
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process may
  // raise the soft one again afterwards.
  small.rlim_cur = 100;
  // SIGXFSZ ends the process by default, so it must be ignored before the limit applies; the
  // oversized write then returns an error instead.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  LogCapture log;
  const int32_t result = WriteDesignFile(h, path.c_str());
  // The limit and the signal handler belong to the whole process, so both are put back before any
  // check can fail and print, and before other tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(slurp(path), "old contents");
  // The old file must be the only entry, so the part-written output may not stay behind under
  // another name.
  EXPECT_EQ(dir.entries(), std::set<std::string>{std::string("design.") + GetParam()});
  EXPECT_EQ(log.countContaining("cannot write"), 1u) << log.text();
}

// Unlike the template tests, these include csv, because they only write and never read the result
// back through a design reader.
INSTANTIATE_TEST_SUITE_P(Formats, WriteFailure, ::testing::Values("qrd", "inp6", "rsdx", "csv"),
                         ExtensionName);

}  // namespace
