// Whole-file reads with limits, and atomic replacing writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "core/FileIO.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks file writing and reading against real folders. Each test works in its own TempFolder,
// puts files there with WriteWholeFileAtomically, and then looks at the contents, the mode bits or
// the folder's entries. LogCapture counts the messages: none for a success, one for each refused
// call. The folder listing matters as much as the contents, because a temporary left behind by a
// write would show up there as an extra name.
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
  // The umask belongs to the whole process, so it is put back after the write. A mask of 022 turns
  // 0666 into the 0644 expected below.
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
  // The old mode is looser than 0600 and the umask of 0 masks nothing, so neither can be what
  // yields the private mode.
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
  // A path ending in a slash names no file, so there is nothing to replace.
  EXPECT_FALSE(WriteWholeFileAtomically("test", (dir.path + "/").c_str(), "data"));
  EXPECT_EQ(log.count(), 3u) << log.text();
  EXPECT_EQ(slurp(dir.file("a.txt")), "old contents");
  // "sub" was made by the test itself; a third name would be a leftover temporary.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.txt", "sub"}));
}

TEST(FileIO, WriteIntoReadOnlyFolderFailsCleanly) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempFolder dir;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "old"));
  // Without write permission on the folder no entry can be created or renamed in it, though a.txt
  // itself stays writable.
  chmod(dir.path.c_str(), 0555);
  LogCapture log;
  EXPECT_FALSE(WriteWholeFileAtomically("test", dir.file("a.txt").c_str(), "new"));
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(slurp(dir.file("a.txt")), "old");
  EXPECT_EQ(log.count(), 1u);
}

TEST(FileIO, ReadRefusesWhatIsNotABoundedRegularFile) {
  TempFolder dir;
  ASSERT_TRUE(WriteWholeFileAtomically("test", dir.file("big.txt").c_str(), std::string(100, 'b')));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string longPath(5000, 'p');
  LogCapture log;
  std::string out = "untouched";
  EXPECT_FALSE(ReadWholeFile("test", dir.path.c_str(), out));            // a folder
  EXPECT_FALSE(ReadWholeFile("test", dir.file("fifo").c_str(), out));    // not regular, never blocks
  EXPECT_FALSE(ReadWholeFile("test", dir.file("none").c_str(), out));    // missing
  EXPECT_FALSE(ReadWholeFile("test", dir.file("big.txt").c_str(), out, 99));  // over the limit
  EXPECT_FALSE(ReadWholeFile("test", "", out));
  EXPECT_FALSE(ReadWholeFile("test", nullptr, out));
  EXPECT_FALSE(ReadWholeFile("test", longPath.c_str(), out));
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(log.count(), 7u) << log.text();
  // The limit is inclusive: 100 bytes pass at 100 and were refused at 99.
  EXPECT_TRUE(ReadWholeFile("test", dir.file("big.txt").c_str(), out, 100));
}

TEST(FileIO, FileNamePartIsTheLastComponent) {
  EXPECT_EQ(FileNamePart("dir.csv/out"), "out");
  EXPECT_EQ(FileNamePart("/a/b/c.qrd"), "c.qrd");
  EXPECT_EQ(FileNamePart("plain.rsdx"), "plain.rsdx");
  EXPECT_EQ(FileNamePart("trailing/"), "");
}

}  // namespace
