#include "base/FileIO.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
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

// Whether the caller may write the existing target, decided by the kernel:
// the file is opened for writing (nothing is changed) and closed.  False
// after one log line naming path and the reason.
bool checkWritable(const char* who, const char* path, WriteTarget& target) {
  const int fd = open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Logme("ERROR: %s: cannot write %s: %s", who, path, std::strerror(errno));
    return false;
  }
  const bool ok = fstat(fd, &target.st) == 0 && S_ISREG(target.st.st_mode);
  close(fd);
  if (!ok) Logme("ERROR: %s: %s is no longer a regular file", who, path);
  return ok;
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

// Gives the replacement the old file's owner and group where the caller may
// (root may; anyone may keep a group they belong to), as a write in place
// would keep them.  What cannot be kept becomes the caller's.
void keepOwner(int fd, const struct stat& old) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return;
  // Neither is kept: the file is the caller's, as one it made.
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
  if (target.exists && !checkWritable(who, path, target)) return false;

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
  std::size_t done = 0;
  while (!failure && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n >= 0)
      done += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      fail("write");
  }
  if (!failure && !umaskDecides) {
    if (access == FileAccess::kShared) keepOwner(fd, target.st);
    const mode_t mode = access == FileAccess::kOwnerOnly ? 0600 : target.st.st_mode & 0777;
    if (fchmod(fd, mode) != 0) fail("set the mode of");
  }
  if (!failure && fsync(fd) != 0) fail("flush");
  if (close(fd) != 0 && !failure) fail("close");
  if (!failure && rename(tmpPath.c_str(), target.path.c_str()) != 0) fail("replace");
  if (failure) {
    unlink(tmpPath.c_str());
    Logme("ERROR: %s: cannot %s %s: %s", who, failure, path, std::strerror(savedErrno));
    return false;
  }
  return true;
}
