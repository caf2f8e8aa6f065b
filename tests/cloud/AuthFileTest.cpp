// The saved sign-in file: its rules of validity on a set clock, its rewrite on
// every read, and the hardening of where and how it is written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "cloud/AuthFile.h"
#include "cloud/Clock.h"
#include "tests/cloud/CloudFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int64_t T = 1700000000;

// The clock stands still at a chosen second.
class SetClock {
 public:
  explicit SetClock(int64_t seconds)
      : seconds_(seconds), override_([this] { return seconds_ * 1000; }, [](int64_t) {}) {}
  void Set(int64_t seconds) { seconds_ = seconds; }

 private:
  int64_t seconds_;
  ClockOverride override_;
};

// What a read must leave of a value: nothing checked, the whole value, or
// the listed keys of an object with their values.  The file after the read
// may also be checked as its exact text, when the read must not rewrite it.
struct Expected {
  enum Kind { Unchecked, Whole, Keys, Text } kind = Unchecked;
  json value;
};
Expected whole(json v) { return {Expected::Whole, std::move(v)}; }
Expected keys(json v) { return {Expected::Keys, std::move(v)}; }
Expected text(std::string v) { return {Expected::Text, std::move(v)}; }

void ExpectLeft(const Expected& e, const json& value, const char* what) {
  if (e.kind == Expected::Whole) {
    EXPECT_EQ(value, e.value) << what;
  }
  if (e.kind == Expected::Keys) {
    for (const auto& [key, v] : e.value.items()) {
      EXPECT_EQ(value.value(key, json()), v) << what << " " << key;
    }
  }
}

// One saved file, read back at a later second; a row that names no
// expectation of the returned document or the file leaves it unchecked.
struct SavedCase {
  SavedCase(const char* caseName, std::function<void()> writeAtT, int64_t readAtSecond,
            bool isValid, Expected returnedDocument = {}, Expected fileAfterRead = {})
      : name(caseName),
        write(std::move(writeAtT)),
        readAt(readAtSecond),
        valid(isValid),
        returned(std::move(returnedDocument)),
        fileAfter(std::move(fileAfterRead)) {}

  const char* name;
  std::function<void()> write;  // at T
  int64_t readAt;
  bool valid;
  Expected returned;   // the document the read returns
  Expected fileAfter;  // the file the read leaves
  friend void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }
};

void Raw(const std::string& text) {
  ::mkdir((std::string(std::getenv("HOME")) + "/.dalv").c_str(), 0700);
  spit(std::string(std::getenv("HOME")) + "/.dalv/auth.json", text);
}

auto written = [] { WriteAuthData("token", "DEVICE", "alice", T + 100); };

class SavedSignIn : public ::testing::TestWithParam<SavedCase> {
 protected:
  TempHome home;
};

TEST_P(SavedSignIn, IsJudgedAndReStamped) {
  const SavedCase& c = GetParam();
  SetClock clock(T);
  c.write();
  clock.Set(c.readAt);
  const json doc = ReadAuthData();
  EXPECT_EQ(IsAuthStillValid(doc), c.valid);
  ExpectLeft(c.returned, doc, "returned");
  const std::string file = slurp(home.AuthFile());
  if (c.fileAfter.kind == Expected::Text) {
    EXPECT_EQ(file, c.fileAfter.value.get<std::string>());
  } else if (c.fileAfter.kind != Expected::Unchecked) {
    ExpectLeft(c.fileAfter, json::parse(file), "file");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedSignIn,
    ::testing::Values(
        SavedCase{"SameSecond", written, T, false},
        // The document as read; the file re-stamped, and reading never
        // extends the expiration.
        SavedCase{"NextSecond", written, T + 1, true, keys({{"lastAuthTest", T}}),
                  keys({{"lastAuthTest", T + 1}, {"expiration", T + 100}})},
        SavedCase{"LastSecondBeforeExpiration", written, T + 99, true},
        SavedCase{"ExpirationSecond", written, T + 100, false},
        SavedCase{"AfterExpiration", written, T + 5000, false},
        SavedCase{"ClockSetBack", written, T - 5, false},
        SavedCase{
            "EmptyObject", [] { Raw("{}"); }, T + 1, false, {}, whole({{"lastAuthTest", T + 1}})},
        SavedCase{"EmptyArray", [] { Raw("[]"); }, T + 1, false},
        // Returned emptied; the failed rewrite left the file alone.
        SavedCase{"Array", [] { Raw("[1, 2]"); }, T + 1, false, whole(json::array()),
                  text("[1, 2]")},
        SavedCase{"Null", [] { Raw("null"); }, T + 1, false, {}, whole({{"lastAuthTest", T + 1}})},
        // Not rewritten.
        SavedCase{"Garbage", [] { Raw("{\"expiration\": 17"); }, T + 1, false, whole(nullptr),
                  text("{\"expiration\": 17")},
        SavedCase{"StringLastAuthTest",
                  [] {
                    Raw(json{{"lastAuthTest", "yesterday"}, {"expiration", T + 100}}.dump());
                  },
                  T + 1, false},
        SavedCase{"HugeNumbers", [] { Raw("{\"lastAuthTest\": -1e300, \"expiration\": 1e300}"); },
                  T + 1, false},
        SavedCase{"UnknownKeysKept",
                  [] {
                    Raw(json{{"lastAuthTest", T - 50},
                             {"expiration", T + 100},
                             {"refreshtoken", "t"},
                             {"extra", {1, 2}}}
                            .dump());
                  },
                  T, true, keys({{"lastAuthTest", T - 50}}),
                  keys({{"extra", {1, 2}}, {"lastAuthTest", T}})}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SavedSignInFile, ReadingLogsNoCharacterOfTheToken) {
  TempHome home;
  SetClock clock(T);
  WriteAuthData("SECRETTOKENTEXT", "DEVICE", "alice", T + 100);
  LogCapture log;
  clock.Set(T + 1);
  EXPECT_EQ(ReadRefreshToken(ReadAuthData()), "SECRETTOKENTEXT");
  EXPECT_EQ(log.countContaining("SECRET"), 0u) << log.text();
  EXPECT_EQ(log.countContaining("TOKENTEXT"), 0u);
  EXPECT_EQ(log.countContaining("2023-11-14T22:13:20Z"), 1u) << log.text();  // lastAuthTest T
}

TEST(SavedSignInFile, DeletingAMissingFileLogsOnce) {
  TempHome home;
  LogCapture log;
  DeleteAuthDataFile();
  EXPECT_EQ(log.count(), 1u) << log.text();
}

TEST(SavedSignInFile, AWideOldFileBecomesOwnerOnly) {
  TempHome home;
  Raw("{}");
  ::chmod(home.AuthFile().c_str(), 0644);
  WriteAuthData("t", "D", "u", T);
  EXPECT_EQ(FileMode(home.AuthFile()), 0600u);
  EXPECT_EQ(json::parse(slurp(home.AuthFile()))["username"], "u");
}

TEST(SavedSignInFile, SymlinkedFileIsRefusedAndItsTargetUntouched) {
  TempHome home;
  const std::string target = home.Path() + "/elsewhere.json";
  spit(target, "{\"keep\": true}");
  ::mkdir(home.Folder().c_str(), 0700);
  ASSERT_EQ(::symlink(target.c_str(), home.AuthFile().c_str()), 0);
  WriteAuthData("t", "D", "u", T);
  EXPECT_TRUE(ReadAuthData().is_null());
  DeleteAuthDataFile();
  EXPECT_EQ(slurp(target), "{\"keep\": true}");
  EXPECT_TRUE(fs::is_symlink(home.AuthFile()));
}

TEST(SavedSignInFile, SymlinkedFolderIsRefusedAndItsTargetUntouched) {
  TempHome home;
  const std::string target = home.Path() + "/other";
  ::mkdir(target.c_str(), 0755);
  ASSERT_EQ(::symlink(target.c_str(), home.Folder().c_str()), 0);
  LogCapture log;
  WriteAuthData("t", "D", "u", T);
  EXPECT_TRUE(ReadAuthData().is_null());
  DeleteAuthDataFile();
  EXPECT_TRUE(fs::is_empty(target));
  EXPECT_EQ(log.countContaining("symbolic link"), 3u) << log.text();
}

// HOME values under which no saved sign-in may be used.
struct HomeCase {
  const char* name;
  std::function<std::string(const std::string& base)> home;  // null text: unset
  friend void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }
};

class UnusableHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(UnusableHome, TouchesNothing) {
  TempHome base;
  const std::string cwd = fs::current_path();
  fs::current_path(base.Path());
  const std::string h = GetParam().home(base.Path());
  if (h == "<unset>")
    unsetenv("HOME");
  else
    setenv("HOME", h.c_str(), 1);
  LogCapture log;
  WriteAuthData("t", "D", "u", T);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_TRUE(ReadAuthData().is_null());
  DeleteAuthDataFile();
  EXPECT_EQ(log.count(), 3u) << log.text();
  fs::current_path(cwd);
  // Nothing appeared beside the base folder's own contents.
  std::size_t entries = 0;
  for (const auto& e : fs::recursive_directory_iterator(base.Path())) entries += !e.is_directory();
  EXPECT_EQ(entries, 0u);
  EXPECT_FALSE(FileExists(base.Path() + "/auth.json"));
  EXPECT_FALSE(FileExists(base.Path() + "/.dalv"));
}

// A HOME whose folder part ("HOME/.dalv/") has `length` characters, made of
// real nested folders inside base.
std::string HomeOfFolderLength(const std::string& base, std::size_t length) {
  std::string h = base;
  const std::size_t want = length - std::string("/.dalv/").size();
  while (h.size() < want) {
    const std::size_t part = std::min<std::size_t>(200, want - h.size() - 1);
    h += "/" + std::string(part, 'h');
    ::mkdir(h.c_str(), 0700);
  }
  return h;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableHome,
    ::testing::Values(HomeCase{"Unset", [](const std::string&) { return std::string("<unset>"); }},
                      HomeCase{"Empty", [](const std::string&) { return std::string(); }},
                      HomeCase{"FolderPathOf502",
                               [](const std::string& b) { return HomeOfFolderLength(b, 502); }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SavedSignInFile, FolderPathOf501IsStillUsed) {
  TempHome base;
  const std::string h = HomeOfFolderLength(base.Path(), 501);
  setenv("HOME", h.c_str(), 1);
  WriteAuthData("t", "D", "u", T);
  EXPECT_TRUE(FileExists(h + "/.dalv/auth.json"));
  EXPECT_EQ(FileMode(h + "/.dalv"), 0700u);
}

struct TruncateCase {
  const char* name;
  std::string in;
  std::string out;
  friend void PrintTo(const TruncateCase& c, std::ostream* os) { *os << c.name; }
};

class Truncate : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(Truncate, CutsTo127BytesAtACharacterBoundary) {
  EXPECT_EQ(dalvtext::truncate(GetParam().in, 127), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Truncate,
    ::testing::Values(TruncateCase{"Long", std::string(200, 'c'), std::string(124, 'c') + "..."},
                      TruncateCase{"Exactly127", std::string(127, 'c'), std::string(127, 'c')},
                      TruncateCase{"Short", "abc", "abc"},
                      // U+00E9 takes bytes 124 and 125: the cut backs off before it.
                      TruncateCase{"SplitCharacter",
                                   std::string(123, 'c') + "\xC3\xA9" + std::string(50, 'd'),
                                   std::string(123, 'c') + "..."}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
