// Whole-file reads with limits, and atomic replacing writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "base/FileIO.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace {

TEST(FileIO, WriteThenReadRoundTrip) {
  TempFolder dir;
  const std::string data("line 1\nline 2\0binary", 20);
  LogCapture log;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), data));
  std::string back;
  ASSERT_TRUE(ReadWholeFile("test", dir.file("a.txt").c_str(), back));
  EXPECT_EQ(back, data);
  EXPECT_EQ(dir.entries(), std::set<std::string>{"a.txt"});
  EXPECT_EQ(log.count(), 0u) << log.text();
}

TEST(FileIO, NewFileGetsModeFromUmask) {
  TempFolder dir;
  const mode_t old = umask(022);
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("m.txt").c_str(), "x"));
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("m.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileIO, OwnerOnlyFileIsPrivateWhateverTheUmaskAndTheOldMode) {
  TempFolder dir;
  const std::string path = dir.file("secret.json");
  ASSERT_TRUE(WriteWholeFileAtomically("test", path.c_str(), "old"));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  const mode_t old = umask(0);
  ASSERT_TRUE(WriteWholeFileAtomically("test", path.c_str(), "new", FileAccess::kOwnerOnly));
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(slurp(path), "new");
}

TEST(FileIO, ReplacesAnExistingFile) {
  TempFolder dir;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "old contents"));
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new"));
  EXPECT_EQ(slurp(dir.file("a.txt")), "new");
}

TEST(FileIO, FailedWriteLeavesOldFileAndNoTemporary) {
  TempFolder dir;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "old contents"));
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  LogCapture log;
  // A folder in the way of the target, and a missing folder.
  EXPECT_FALSE(WriteWholeFileAtomically("test", dir.file("sub").c_str(), "data"));
  EXPECT_FALSE(WriteWholeFileAtomically("test", dir.file("missing/b.txt").c_str(), "data"));
  EXPECT_FALSE(WriteWholeFileAtomically("test", (dir.path + "/").c_str(), "data"));
  EXPECT_EQ(log.count(), 3u) << log.text();
  EXPECT_EQ(slurp(dir.file("a.txt")), "old contents");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.txt", "sub"}));
}

TEST(FileIO, WriteIntoReadOnlyFolderFailsCleanly) {
  TempFolder dir;
  HandToUnprivileged(dir.path);
  RunUnprivileged([&] {
    ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "old"));
    chmod(dir.path.c_str(), 0555);
    LogCapture log;
    EXPECT_FALSE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new"));
    chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(slurp(dir.file("a.txt")), "old");
    EXPECT_EQ(log.count(), 1u);
  });
}

// Names under dir (and its subfolders) that begin with '.': temporaries.
std::set<std::string> HiddenNames(const std::string& dir) {
  std::set<std::string> hidden;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') hidden.insert(e.path().string());
  return hidden;
}

// Permission bits as octal text ("0644"), "missing" for no file.
std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

std::string ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? Octal(st.st_mode & 07777) : "missing";
}

void Make(const std::string& path, const char* bytes, mode_t mode) {
  spit(path, bytes);
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void Link(const std::string& path, const char* to) {
  ASSERT_EQ(symlink(to, path.c_str()), 0) << path;
}

// A write by an unprivileged user over what was there before, as an open of
// the path for writing would let that user.
struct PermissionCase {
  const char* name;
  mode_t umask;
  std::function<void(const TempFolder&)> before;  // run as that user
  bool written;       // the writer's answer for "a.txt"; one log line when false
  const char* file;   // the file that holds the bytes afterwards
  const char* bytes;  // "new" when written, else what was there
  mode_t mode;        // of that file
  const char* link;   // a link to `file` that must still be one, or nullptr
  friend void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }
};

class WriteAsUnprivilegedUser : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(WriteAsUnprivilegedUser, DoesWhatAnOpenForWritingWould) {
  const PermissionCase& c = GetParam();
  TempFolder dir;
  HandToUnprivileged(dir.path);
  RunUnprivileged([&] {
    umask(c.umask);
    c.before(dir);
    LogCapture log;
    EXPECT_EQ(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new"), c.written);
    EXPECT_EQ(log.count(), c.written ? 0u : 1u) << log.text();
    if (!c.written) {
      EXPECT_EQ(log.countContaining(dir.file("a.txt")), 1u) << log.text();
    }
    EXPECT_EQ(slurp(dir.file(c.file)), c.bytes);
    EXPECT_EQ(ModeOf(dir.file(c.file)), Octal(c.mode));
    if (c.link) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.link)));
      EXPECT_TRUE(std::filesystem::equivalent(dir.file(c.link), dir.file(c.file)));
    }
    EXPECT_TRUE(HiddenNames(dir.path).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAsUnprivilegedUser,
    ::testing::Values(
        PermissionCase{"ReadOnlyFileIsRefused", 022,
                       [](const TempFolder& d) { Make(d.file("a.txt"), "old", 0444); }, false,
                       "a.txt", "old", 0444, nullptr},
        PermissionCase{"OwnerOnlyFileStaysOwnerOnly", 022,
                       [](const TempFolder& d) { Make(d.file("a.txt"), "old", 0600); }, true,
                       "a.txt", "new", 0600, nullptr},
        PermissionCase{"GroupWritableFileKeepsItsModeWhateverTheUmask", 077,
                       [](const TempFolder& d) { Make(d.file("a.txt"), "old", 0664); }, true,
                       "a.txt", "new", 0664, nullptr},
        PermissionCase{"NewFileUnderUmask022", 022, [](const TempFolder&) {}, true, "a.txt", "new",
                       0644, nullptr},
        PermissionCase{"NewFileUnderUmask077", 077, [](const TempFolder&) {}, true, "a.txt", "new",
                       0600, nullptr},
        PermissionCase{"LinkIsFollowedAndKept", 022,
                       [](const TempFolder& d) {
                         Make(d.file("real.txt"), "old", 0640);
                         Link(d.file("a.txt"), "real.txt");
                       },
                       true, "real.txt", "new", 0640, "a.txt"},
        PermissionCase{"LinkIntoAnotherFolderIsWrittenThere", 022,
                       [](const TempFolder& d) {
                         ASSERT_EQ(mkdir(d.file("sub").c_str(), 0755), 0);
                         Make(d.file("sub/real.txt"), "old", 0600);
                         Link(d.file("a.txt"), "sub/real.txt");
                       },
                       true, "sub/real.txt", "new", 0600, "a.txt"},
        PermissionCase{"ChainOfLinksEndsAtTheFile", 022,
                       [](const TempFolder& d) {
                         Make(d.file("real.txt"), "old", 0644);
                         Link(d.file("b.txt"), d.file("real.txt").c_str());
                         Link(d.file("a.txt"), "b.txt");
                       },
                       true, "real.txt", "new", 0644, "a.txt"},
        PermissionCase{"DanglingLinkCreatesTheFileItNames", 027,
                       [](const TempFolder& d) { Link(d.file("a.txt"), "made.txt"); }, true,
                       "made.txt", "new", 0640, "a.txt"},
        PermissionCase{"LinkToAReadOnlyFileIsRefused", 022,
                       [](const TempFolder& d) {
                         Make(d.file("real.txt"), "old", 0444);
                         Link(d.file("a.txt"), "real.txt");
                       },
                       false, "real.txt", "old", 0444, "a.txt"},
        PermissionCase{"LinkLoopIsRefused", 022,
                       [](const TempFolder& d) {
                         Make(d.file("keep.txt"), "old", 0644);
                         Link(d.file("a.txt"), "b.txt");
                         Link(d.file("b.txt"), "a.txt");
                       },
                       false, "keep.txt", "old", 0644, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(FileIO, OwnerOnlyWriteRefusesALink) {
  TempFolder dir;
  Make(dir.file("real.txt"), "old", 0644);
  Link(dir.file("a.txt"), "real.txt");
  LogCapture log;
  EXPECT_FALSE(
      WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new", FileAccess::kOwnerOnly));
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(slurp(dir.file("real.txt")), "old");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("a.txt")));
}

// A link that another user made in a shared sticky folder (as in /tmp) is
// not followed, as the kernel would not follow it.
TEST(FileIO, LinkPlantedInASharedStickyFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user to own the link";
  TempFolder dir;
  HandToUnprivileged(dir.path);
  const std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  HandToUnprivileged(shared);
  Make(dir.file("victim.txt"), "old", 0666);
  HandToUnprivileged(dir.file("victim.txt"));
  Link(shared + "/a.txt", dir.file("victim.txt").c_str());  // owned by root
  RunUnprivileged([&] {
    LogCapture log;
    EXPECT_FALSE(WriteWholeFileAtomically("test", (shared + "/a.txt").c_str(), "new"));
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(slurp(dir.file("victim.txt")), "old");
  });
}

TEST(FileIO, ReadRefusesWhatIsNotABoundedRegularFile) {
  TempFolder dir;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("big.txt").c_str(), std::string(100, 'b')));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string longPath(5000, 'p');
  LogCapture log;
  std::string out = "untouched";
  EXPECT_FALSE(ReadWholeFile("test", dir.path.c_str(), out));          // a folder
  EXPECT_FALSE(ReadWholeFile("test", dir.file("fifo").c_str(), out));  // not regular, never blocks
  EXPECT_FALSE(ReadWholeFile("test", dir.file("none").c_str(), out));  // missing
  EXPECT_FALSE(ReadWholeFile("test", dir.file("big.txt").c_str(), out, 99));  // over the limit
  EXPECT_FALSE(ReadWholeFile("test", "", out));
  EXPECT_FALSE(ReadWholeFile("test", nullptr, out));
  EXPECT_FALSE(ReadWholeFile("test", longPath.c_str(), out));
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(log.count(), 7u) << log.text();
  EXPECT_TRUE(ReadWholeFile("test", dir.file("big.txt").c_str(), out, 100));
}

TEST(FileIO, FileNamePartIsTheLastComponent) {
  EXPECT_EQ(FileNamePart("dir.csv/out"), "out");
  EXPECT_EQ(FileNamePart("/a/b/c.qrd"), "c.qrd");
  EXPECT_EQ(FileNamePart("plain.rsdx"), "plain.rsdx");
  EXPECT_EQ(FileNamePart("trailing/"), "");
}

}  // namespace
