/*
 * Moves whole files between disk and memory, reporting each failure with one log line and false.
 * Reads collect into a local string and hand it over only on success, so the caller's string
 * survives a failure. Writes fill a temporary file beside the target and rename it into place as
 * the last step. Both check the path argument first, through the same helper.
 */
#include "core/FileIO.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Log.h"

namespace {

bool checkPath(const char* who, const char* path) {
  return CheckPathArgument(who, "file path", path);
}

// Current umask, read without changing it for longer than the two calls.
mode_t currentUmask() {
  // umask() can only report the old mask by setting a new one, so the second call puts it back.
  const mode_t m = umask(0);
  umask(m);
  return m;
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
  // The scan stops at PATH_MAX bytes; the longest accepted path is PATH_MAX - 1, leaving room for
  // the terminator.
  if (strnlen(path, PATH_MAX) >= PATH_MAX) {
    Logme("ERROR: %s: %s longer than %d bytes", who, what, PATH_MAX - 1);
    return false;
  }
  return true;
}

bool BoundedTextLength(const char* who, const char* what, const char* text, std::size_t& length) {
  // The one extra byte tells a text of exactly the limit from a longer one.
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
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, so the type check below
  // gets to refuse it.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Logme("ERROR: %s: cannot open %s: %s", who, path, std::strerror(errno));
    return false;
  }
  struct stat st {};
  // Asks the descriptor, not the path, so the file checked is the one read even if the name is
  // replaced meanwhile.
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
      // Checked before the copy, because the file may have grown since fstat; the buffer never
      // passes maxBytes.
      if (got + static_cast<std::size_t>(n) > maxBytes) {
        Logme("ERROR: %s: %s is larger than %zu bytes", who, path, maxBytes);
        ok = false;
        break;
      }
      if (got + static_cast<std::size_t>(n) > data.size()) data.resize(got + static_cast<std::size_t>(n));
      std::memcpy(&data[got], chunk, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
    }
    // Cuts the tail if the file shrank: sized for 100 bytes with 60 read, it ends at 60.
    data.resize(got);
  }
  close(fd);
  if (ok) out.swap(data);
  return ok;
}

bool ReadNonEmptyFile(const char* who, const char* path, std::string& out) {
  // A local string keeps `out` untouched when the file turns out empty.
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
  const std::string target(path);
  const auto slash = target.find_last_of('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "d/a.txt" gives "d".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  if (slash != std::string::npos && slash + 1 == target.size()) {
    Logme("ERROR: %s: %s names a folder, not a file", who, path);
    return false;
  }
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Logme("ERROR: %s: %s exists and is not a regular file", who, path);
    return false;
  }

  // The temporary file shares the target's folder because rename cannot cross file systems:
  // "d/a.txt" is written as "d/.a.txt." plus six characters chosen by mkstemp.
  std::string tmpl = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
                     FileNamePart(target) + ".XXXXXX";
  if (tmpl.size() >= PATH_MAX) tmpl = folder + "/.dalv-write.XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable, terminated buffer.
  std::vector<char> tmp(tmpl.begin(), tmpl.end());
  tmp.push_back('\0');
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    Logme("ERROR: %s: cannot create a file in %s: %s", who, folder.c_str(), std::strerror(errno));
    return false;
  }
  const char* tmpPath = tmp.data();
  bool ok = true;
  const char* failure = nullptr;
  std::size_t done = 0;
  // write may take only part of the data, so each pass goes on from `done`. Empty data skips the
  // loop and yields an empty file.
  while (ok && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      failure = "write";
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // Kept now, since the calls that follow can overwrite errno before the log line is made.
  int savedErrno = errno;
  // With a umask of 022 a shared file gets 0644.
  const mode_t mode = access == FileAccess::kOwnerOnly ? 0600 : (0666 & ~currentUmask());
  if (ok && fchmod(fd, mode) != 0) {
    ok = false;
    failure = "set the mode of";
    savedErrno = errno;
  }
  // Flushed before the rename, so the new name does not take over while its data is still
  // unwritten.
  if (ok && fsync(fd) != 0) {
    ok = false;
    failure = "flush";
    savedErrno = errno;
  }
  // Closes on every path, but a close error counts only when nothing failed earlier, so the first
  // failure is the one logged.
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = "close";
    savedErrno = errno;
  }
  if (ok && rename(tmpPath, target.c_str()) != 0) {
    ok = false;
    failure = "replace";
    savedErrno = errno;
  }
  if (!ok) {
    unlink(tmpPath);
    Logme("ERROR: %s: cannot %s %s: %s", who, failure, path, std::strerror(savedErrno));
  }
  return ok;
}
