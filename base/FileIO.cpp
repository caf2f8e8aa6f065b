#include "base/FileIO.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Log.h"

namespace {

bool checkPath(const char* who, const char* path) {
  return CheckPathArgument(who, "file path", path);
}

// Links followed before a write gives up, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;
// Random characters in a temporary file's name.
constexpr std::size_t kRandomLength = 12;

// The folder part of path: "." when it has none, "/" for a file at the root.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to a path lands on.
struct WriteTarget {
  std::string path;     // the path, or the file its chain of links ends at
  bool exists = false;  // false: the file is to be created
  struct stat st {};    // of the existing file
};

// Whether the link at path lies in a world-writable sticky folder (such as
// /tmp) and belongs neither to the caller nor to the folder's owner: the
// kernel refuses to follow such a link (fs.protected_symlinks), because
// another user may have planted it to redirect the write.
bool plantedLink(const std::string& path, const struct stat& link) {
  struct stat folder {};
  if (stat(folderOf(path).c_str(), &folder) != 0) return true;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

// Follows symbolic links at path as an open for writing would, so the file
// a link names is written and the link stays; a dangling link names the file
// to create.  With followLinks false a link is refused.  False after one log
// line for a link chain too long, a path that cannot be looked at, or an
// existing file that is not a regular file.
bool resolveWriteTarget(const char* who, const char* path, bool followLinks, WriteTarget& out) {
  std::string current(path);
  for (int hops = 0;; ++hops) {
    if (current.back() == '/') {
      Logme("ERROR: %s: %s names a folder, not a file", who, path);
      return false;
    }
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        Logme("ERROR: %s: cannot write %s: %s", who, path, std::strerror(errno));
        return false;
      }
      out.path = current;
      out.exists = false;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) {
        Logme("ERROR: %s: %s exists and is not a regular file", who, path);
        return false;
      }
      out.path = current;
      out.exists = true;
      out.st = st;
      return true;
    }
    if (!followLinks) {
      Logme("ERROR: %s: %s is a symbolic link; this file is not written through one", who, path);
      return false;
    }
    if (plantedLink(current, st)) {
      Logme(
          "ERROR: %s: cannot write %s: a link in a shared sticky folder, not made by this "
          "user or the folder's owner, is not followed",
          who, path);
      return false;
    }
    char link[PATH_MAX];
    const ssize_t n = hops < kMaxLinkHops ? readlink(current.c_str(), link, sizeof link) : -1;
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof link)) {
      const int why = hops >= kMaxLinkHops ? ELOOP : (n < 0 ? errno : ENAMETOOLONG);
      Logme("ERROR: %s: cannot write %s: %s", who, path, std::strerror(why));
      return false;
    }
    const std::string text(link, static_cast<std::size_t>(n));
    const auto slash = current.find_last_of('/');
    // A relative link is read from the folder that holds it.
    current =
        text[0] == '/' || slash == std::string::npos ? text : current.substr(0, slash + 1) + text;
    if (current.size() >= PATH_MAX) {
      Logme("ERROR: %s: cannot write %s: %s", who, path, std::strerror(ENAMETOOLONG));
      return false;
    }
  }
}

// A file descriptor, closed when its owner ends.
class OpenFile {
 public:
  OpenFile() = default;
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  // Takes fd over, closing what was held before.
  void Hold(int fd) {
    Close();
    fd_ = fd;
  }
  int fd() const { return fd_; }
  // The close's own result (0, or -1 with errno); 0 when nothing is open.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 ? 0 : close(fd);
  }

 private:
  int fd_ = -1;
};

// Opens the existing target for writing, so the kernel decides whether the
// caller may write it; nothing is changed.  The descriptor is kept for a
// write in place, and target.st describes the very file it holds.  False
// after one log line naming path and the reason.
bool openExisting(const char* who, const char* path, WriteTarget& target, OpenFile& file) {
  file.Hold(open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) {
    Logme("ERROR: %s: cannot write %s: %s", who, path, std::strerror(errno));
    return false;
  }
  if (fstat(file.fd(), &target.st) != 0 || !S_ISREG(target.st.st_mode)) {
    file.Close();
    Logme("ERROR: %s: %s is no longer a regular file", who, path);
    return false;
  }
  return true;
}

// Whether the file open at fd carries an extended attribute outside the
// "security." names (an access list, a user's attribute), which a new file
// would not have.  Security labels are left to the kernel's policy, which
// labels a new file by its folder, and a file capability goes with any
// write.  A file system without attributes has none.
bool hasOwnAttributes(int fd) {
  const ssize_t size = flistxattr(fd, nullptr, 0);
  if (size <= 0) return false;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t n = flistxattr(fd, &names[0], names.size());
  if (n < 0) return true;  // the list grew meanwhile: it holds something
  names.resize(static_cast<std::size_t>(n));
  static const char kSecurity[] = "security.";
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    if (std::strncmp(name, kSecurity, sizeof kSecurity - 1) != 0) return true;
    at += std::strlen(name) + 1;
  }
  return false;
}

// Whether a new file renamed over the target keeps everything a write to the
// target itself would keep: its only name, its owner and group (a new file
// is the caller's), no set-id bits (which a file the caller makes must not
// gain, and the kernel alone may clear) and no attributes of its own.
bool replacingKeepsTheFile(int fd, const struct stat& st) {
  return st.st_nlink == 1 && st.st_uid == geteuid() && st.st_gid == getegid() &&
         (st.st_mode & (S_ISUID | S_ISGID)) == 0 && !hasOwnAttributes(fd);
}

// Writes all of data at fd's offset; false with errno on failure.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n >= 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      return false;
  }
  return true;
}

// Replaces the bytes of the open target with data, as a plain open and write
// would: owner, group, links, attributes and mode stay the kernel's to keep
// (it clears set-id bits on a write as it does for any writer who lacks the
// right to keep them).  The room is reserved first where the file system
// can, so a full disk or quota refuses the write before a byte changes.
// False after one log line; a write that fails after that point may leave
// the file cut short or mixed.
bool writeInPlace(const char* who, const char* path, OpenFile& file, const std::string& data) {
  const int fd = file.fd();
  const off_t size = static_cast<off_t>(data.size());
  const char* failure = nullptr;
  int why = 0;
  const auto fail = [&](const char* what) {
    failure = what;
    why = errno;
  };
  if (size > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS && errno != EINVAL)
    fail("find room for");
  if (!failure && !writeAll(fd, data)) fail("write");
  if (!failure && ftruncate(fd, size) != 0) fail("cut");
  if (!failure && fsync(fd) != 0) fail("flush");
  if (file.Close() != 0 && !failure) fail("close");
  if (failure) {
    Logme("ERROR: %s: cannot %s %s: %s", who, failure, path, std::strerror(why));
    return false;
  }
  return true;
}

// Flushes the folder that holds a replaced file, so the new name survives a
// crash.  A folder the caller may not open for reading, or a file system that
// cannot flush folders, is left to the kernel's write-back.  0, or the error
// number of a flush that failed.
int flushFolder(const std::string& file) {
  OpenFile folder;
  folder.Hold(open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd() < 0 || fsync(folder.fd()) == 0) return 0;
  return errno == EINVAL || errno == EROFS ? 0 : errno;
}

// The random part of a temporary file's name.
std::string randomName() {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned> counter{0};
  unsigned char bytes[kRandomLength];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random bytes: distinct names still come from the process and a
    // counter, and O_EXCL keeps a guessed name from being used.
    unsigned long long x = (static_cast<unsigned long long>(getpid()) << 32) ^ counter++;
    for (unsigned char& b : bytes) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(x >> 56);
    }
  }
  std::string name;
  for (unsigned char b : bytes) name += kAlphabet[b % (sizeof kAlphabet - 1)];
  return name;
}

// Creates a new file ".<name>.<random>" beside target, open for writing;
// the kernel takes the umask off mode.  -1 with errno on failure.
int createTemporary(const std::string& target, mode_t mode, std::string& tmpPath) {
  const auto slash = target.find_last_of('/');
  const std::string prefix =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = "." + FileNamePart(target) + ".";
  if (base.size() + kRandomLength > NAME_MAX ||
      prefix.size() + base.size() + kRandomLength >= PATH_MAX)
    base = ".dalv-write.";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmpPath = prefix + base + randomName();
    const int fd = open(tmpPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool CheckPathArgument(const char* who, const char* what, const char* path) {
  if (!path) {
    Logme("ERROR: %s: null %s", who, what);
    return false;
  }
  if (!*path) {
    Logme("ERROR: %s: empty %s", who, what);
    return false;
  }
  if (strnlen(path, PATH_MAX) >= PATH_MAX) {
    Logme("ERROR: %s: %s longer than %d bytes", who, what, PATH_MAX - 1);
    return false;
  }
  return true;
}

bool BoundedTextLength(const char* who, const char* what, const char* text, std::size_t& length) {
  length = strnlen(text, kMaxFileBytes + 1);
  if (length <= kMaxFileBytes) return true;
  Logme("ERROR: %s: %s is longer than %zu bytes", who, what, kMaxFileBytes);
  return false;
}

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadWholeFile(const char* who, const char* path, std::string& out, std::size_t maxBytes) {
  if (!checkPath(who, path)) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Logme("ERROR: %s: cannot open %s: %s", who, path, std::strerror(errno));
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    Logme("ERROR: %s: cannot read %s: %s", who, path, std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    Logme("ERROR: %s: %s is not a regular file", who, path);
    ok = false;
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    Logme("ERROR: %s: %s is larger than %zu bytes", who, path, maxBytes);
    ok = false;
  }
  std::string data;
  if (ok) {
    data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read to end of file, allowing a file that grew up to the limit.
    char chunk[65536];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        Logme("ERROR: %s: cannot read %s: %s", who, path, std::strerror(errno));
        ok = false;
        break;
      }
      if (n == 0) break;
      if (got + static_cast<std::size_t>(n) > maxBytes) {
        Logme("ERROR: %s: %s is larger than %zu bytes", who, path, maxBytes);
        ok = false;
        break;
      }
      if (got + static_cast<std::size_t>(n) > data.size())
        data.resize(got + static_cast<std::size_t>(n));
      std::memcpy(&data[got], chunk, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
    }
    data.resize(got);
  }
  close(fd);
  if (ok) out.swap(data);
  return ok;
}

bool ReadNonEmptyFile(const char* who, const char* path, std::string& out) {
  std::string data;
  if (!ReadWholeFile(who, path, data)) return false;
  if (data.empty()) {
    Logme("ERROR: %s: %s is empty", who, path);
    return false;
  }
  out.swap(data);
  return true;
}

bool WriteWholeFileAtomically(const char* who, const char* path, const std::string& data,
                              FileAccess access) {
  if (!checkPath(who, path)) return false;
  WriteTarget target;
  if (!resolveWriteTarget(who, path, access != FileAccess::kOwnerOnly, target)) return false;
  OpenFile existing;
  if (target.exists && !openExisting(who, path, target, existing)) return false;
  // A shared file that a replacement would change in more than its bytes is
  // written through its own open file.  An owner-only file is always
  // replaced: a fresh private file, whatever names or owner the old one had.
  if (target.exists && access == FileAccess::kShared &&
      !replacingKeepsTheFile(existing.fd(), target.st))
    return writeInPlace(who, path, existing, data);
  existing.Close();

  // A new shared file is created with 0666 and the kernel takes the umask
  // off; every other file starts private and gets its final mode below.
  const bool umaskDecides = access == FileAccess::kShared && !target.exists;
  std::string tmpPath;
  const int fd = createTemporary(target.path, umaskDecides ? 0666 : 0600, tmpPath);
  if (fd < 0) {
    const std::string folder = folderOf(target.path);
    Logme("ERROR: %s: cannot create a file in %s: %s", who, folder.c_str(), std::strerror(errno));
    return false;
  }
  const char* failure = nullptr;
  int savedErrno = 0;
  const auto fail = [&](const char* what) {
    failure = what;
    savedErrno = errno;
  };
  if (!writeAll(fd, data)) fail("write");
  if (!failure && !umaskDecides) {
    // The old file's whole mode, the sticky bit too (set-id bits were
    // written through above).
    const mode_t mode = access == FileAccess::kOwnerOnly ? 0600 : target.st.st_mode & 07777;
    if (fchmod(fd, mode) != 0) fail("set the mode of");
  }
  // Flushed before the rename, so the new name never points at bytes a
  // crash could lose.
  if (!failure && fsync(fd) != 0) fail("flush");
  if (close(fd) != 0 && !failure) fail("close");
  if (!failure && rename(tmpPath.c_str(), target.path.c_str()) != 0) fail("replace");
  if (failure) {
    unlink(tmpPath.c_str());
    Logme("ERROR: %s: cannot %s %s: %s", who, failure, path, std::strerror(savedErrno));
    return false;
  }
  if (const int why = flushFolder(target.path)) {
    Logme("ERROR: %s: %s holds the new text, but its folder cannot be flushed: %s", who, path,
          std::strerror(why));
    return false;
  }
  return true;
}
