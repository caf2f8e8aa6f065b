// Whole-file reads with limits, and writes that replace the file atomically
// or write through it where a replacement would change more than its bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The folder is flushed after a replace where the caller may open it; one
// the caller may only write into and search still takes the file.
TEST(FileIO, WriteIntoAFolderTheCallerCannotReadSucceeds) {
  TempFolder dir;
  HandToUnprivileged(dir.path);
  RunUnprivileged([&] {
    ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "old"));
    chmod(dir.path.c_str(), 0300);
    LogCapture log;
    const bool replaced = WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new");
    const bool made = WriteWholeFileAtomically("test", dir.file("b.txt").c_str(), "made");
    chmod(dir.path.c_str(), 0755);
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(made);
    EXPECT_EQ(log.count(), 0u) << log.text();
    EXPECT_EQ(slurp(dir.file("a.txt")), "new");
    EXPECT_EQ(slurp(dir.file("b.txt")), "made");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.txt", "b.txt"}));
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

// What a rewrite leaves of the file besides its bytes.
struct FileState {
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
  ino_t inode = 0;
};

FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return {slurp(path), st.st_mode & 07777, st.st_uid, st.st_gid, st.st_nlink, st.st_ino};
}

void HardLink(const std::string& to, const std::string& path) {
  ASSERT_EQ(link(to.c_str(), path.c_str()), 0) << path;
}

void GiveTo(const std::string& path, uid_t owner, gid_t group) {
  ASSERT_EQ(chown(path.c_str(), owner, group), 0) << path;
}

void SetAttribute(const std::string& path, const char* name) {
  ASSERT_EQ(setxattr(path.c_str(), name, "x", 1, 0), 0) << path << ": " << std::strerror(errno);
}

bool HasAttribute(const std::string& path, const char* name) {
  return getxattr(path.c_str(), name, nullptr, 0) >= 0;
}

// An id of no account on the machine, for a file of another user or group.
constexpr uid_t kOtherId = 65533;
// "The writer's own id": the expected owner or group of a file it made.
constexpr uid_t kWritersId = static_cast<uid_t>(-1);

enum class Writer { kUnprivileged, kRoot };

// A rewrite of an existing "a.txt": where renaming a new file over it would
// change more than its bytes (another name, owner or group, set-id bits, an
// attribute), the file itself is written; where it would not, it is replaced.
struct KeptFileCase {
  const char* name;
  Writer writer;
  std::function<void(const TempFolder&)> asRoot;    // before the fork; needs root when set
  std::function<void(const TempFolder&)> asWriter;  // in the child, before the write
  mode_t mode;                                      // of a.txt afterwards
  uid_t owner, group;     // of a.txt afterwards (kWritersId: the writer's)
  nlink_t links;          // of a.txt afterwards
  bool replaced;          // a new file (inode) rather than the old one
  const char* otherName;  // another name of the file that sees the new text, or nullptr
  const char* attribute;  // an extended attribute that stays, or nullptr
  friend void PrintTo(const KeptFileCase& c, std::ostream* os) { *os << c.name; }
};

// Runs body in a forked child as the case's writer.
void RunAs(Writer writer, const std::function<void()>& body) {
  if (writer == Writer::kUnprivileged) return RunUnprivileged(body);
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer's part failed";
}

class RewriteKeepsTheFile : public ::testing::TestWithParam<KeptFileCase> {};

TEST_P(RewriteKeepsTheFile, AsAPlainOpenAndWriteWould) {
  const KeptFileCase& c = GetParam();
  if ((c.asRoot || c.writer == Writer::kRoot) && geteuid() != 0)
    GTEST_SKIP() << "needs root to set up another user's file";
  TempFolder dir;
  HandToUnprivileged(dir.path);
  if (c.asRoot) c.asRoot(dir);
  RunAs(c.writer, [&] {
    umask(077);  // a replacement's mode must not come from it
    if (c.asWriter) c.asWriter(dir);
    const FileState before = StateOf(dir.file("a.txt"));
    LogCapture log;
    EXPECT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new text"));
    EXPECT_EQ(log.count(), 0u) << log.text();
    const FileState after = StateOf(dir.file("a.txt"));
    EXPECT_EQ(after.bytes, "new text");
    EXPECT_EQ(Octal(after.mode), Octal(c.mode));
    EXPECT_EQ(after.owner, c.owner == kWritersId ? geteuid() : c.owner);
    EXPECT_EQ(after.group, c.group == kWritersId ? getegid() : c.group);
    EXPECT_EQ(after.links, c.links);
    EXPECT_EQ(after.inode != before.inode, c.replaced);
    if (c.otherName) {
      EXPECT_EQ(slurp(dir.file(c.otherName)), "new text");
    }
    if (c.attribute) {
      EXPECT_TRUE(HasAttribute(dir.file("a.txt"), c.attribute));
    }
    EXPECT_TRUE(HiddenNames(dir.path).empty());
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteKeepsTheFile,
    ::testing::Values(
        KeptFileCase{"OwnFileOfOneNameIsReplaced", Writer::kUnprivileged, nullptr,
                     [](const TempFolder& d) { Make(d.file("a.txt"), "old", 0640); }, 0640,
                     kWritersId, kWritersId, 1, true, nullptr, nullptr},
        KeptFileCase{"StickyBitKeptByTheReplace", Writer::kUnprivileged, nullptr,
                     [](const TempFolder& d) { Make(d.file("a.txt"), "old", 01640); }, 01640,
                     kWritersId, kWritersId, 1, true, nullptr, nullptr},
        KeptFileCase{"HardLinkKeepsBothNames", Writer::kUnprivileged, nullptr,
                     [](const TempFolder& d) {
                       Make(d.file("a.txt"), "old text that is longer", 0644);
                       HardLink(d.file("a.txt"), d.file("b.txt"));
                     },
                     0644, kWritersId, kWritersId, 2, false, "b.txt", nullptr},
        KeptFileCase{"SetGroupIdKeptWhenTheWriterIsInTheGroup", Writer::kUnprivileged, nullptr,
                     [](const TempFolder& d) { Make(d.file("a.txt"), "old", 02640); }, 02640,
                     kWritersId, kWritersId, 1, false, nullptr, nullptr},
        KeptFileCase{"AttributeOfItsOwnKept", Writer::kUnprivileged, nullptr,
                     [](const TempFolder& d) {
                       Make(d.file("a.txt"), "old", 0640);
                       SetAttribute(d.file("a.txt"), "user.dalv-test");
                     },
                     0640, kWritersId, kWritersId, 1, false, nullptr, "user.dalv-test"},
        KeptFileCase{"AnotherUsersWritableFileKeepsItsOwner", Writer::kUnprivileged,
                     [](const TempFolder& d) {
                       Make(d.file("a.txt"), "old", 0666);
                       GiveTo(d.file("a.txt"), kOtherId, kOtherId);
                     },
                     nullptr, 0666, kOtherId, kOtherId, 1, false, nullptr, nullptr},
        KeptFileCase{"GroupTheWriterIsNotInIsKept", Writer::kUnprivileged,
                     [](const TempFolder& d) {
                       Make(d.file("a.txt"), "old", 0664);
                       GiveTo(d.file("a.txt"), kUnprivilegedId, kOtherId);
                     },
                     nullptr, 0664, kUnprivilegedId, kOtherId, 1, false, nullptr, nullptr},
        // Root may keep set-id bits through a write, and a user's file stays
        // that user's.
        KeptFileCase{"RootKeepsAUsersSetGroupIdFile", Writer::kRoot,
                     [](const TempFolder& d) {
                       Make(d.file("a.txt"), "old", 0750);
                       GiveTo(d.file("a.txt"), kUnprivilegedId, kOtherId);  // clears set-id bits
                       ASSERT_EQ(chmod(d.file("a.txt").c_str(), 02750), 0);
                     },
                     nullptr, 02750, kUnprivilegedId, kOtherId, 1, false, nullptr, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

// Set-id bits after a rewrite are what a plain open and write of a twin file
// with the same mode leaves: the kernel's rule for a writer without the right
// to keep them, which this writer neither overrides nor tightens.
class SetIdBitsAfterARewrite : public ::testing::TestWithParam<mode_t> {};

TEST_P(SetIdBitsAfterARewrite, AreThoseAPlainWriteLeaves) {
  const mode_t mode = GetParam();
  TempFolder dir;
  HandToUnprivileged(dir.path);
  RunUnprivileged([&] {
    Make(dir.file("a.txt"), "old", mode);
    Make(dir.file("twin.txt"), "old", mode);
    const int fd = open(dir.file("twin.txt").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new"));
    EXPECT_EQ(ModeOf(dir.file("a.txt")), ModeOf(dir.file("twin.txt")));
    EXPECT_EQ(slurp(dir.file("a.txt")), "new");
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, SetIdBitsAfterARewrite,
                         ::testing::Values(02640, 02650, 04640, 04750, 06750),
                         [](const auto& i) { return Octal(i.param); });

// A write through the file that cannot finish (here the file-size limit
// stops it) is reported, and leaves no temporary file.
TEST(FileIO, WriteThroughTheFileThatFailsIsReported) {
  TempFolder dir;
  HandToUnprivileged(dir.path);
  RunUnprivileged([&] {
    Make(dir.file("a.txt"), "old", 0644);
    HardLink(dir.file("a.txt"), dir.file("b.txt"));
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t was = limit.rlim_cur;
    limit.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    LogCapture log;
    const bool written = WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new text");
    limit.rlim_cur = was;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.countContaining(dir.file("a.txt")), 1u) << log.text();
    EXPECT_EQ(StateOf(dir.file("a.txt")).links, 2u);
    EXPECT_TRUE(HiddenNames(dir.path).empty());
  });
}

// The saved sign-in is always a fresh private file of the caller's: another
// name of the old file keeps the old text, never the new secret.
TEST(FileIO, OwnerOnlyWriteOverAHardLinkMakesAFreshFile) {
  TempFolder dir;
  Make(dir.file("a.txt"), "old", 0644);
  HardLink(dir.file("a.txt"), dir.file("b.txt"));
  LogCapture log;
  ASSERT_TRUE(
      WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new", FileAccess::kOwnerOnly));
  const FileState secret = StateOf(dir.file("a.txt"));
  EXPECT_EQ(secret.bytes, "new");
  EXPECT_EQ(Octal(secret.mode), "0600");
  EXPECT_EQ(secret.links, 1u);
  EXPECT_EQ(slurp(dir.file("b.txt")), "old");
  EXPECT_EQ(log.count(), 0u) << log.text();
}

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
