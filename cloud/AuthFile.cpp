#include "cloud/AuthFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/Text.h"
#include "cloud/Clock.h"

using json = nlohmann::json;

namespace {

// Longest folder part of the path ("$HOME/.dalv/").
constexpr std::size_t kMaxFolderLength = 501;
// A saved sign-in is a few hundred bytes; anything far larger is not one.
constexpr off_t kMaxAuthFileBytes = 64 * 1024;
const char kFileName[] = "auth.json";

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool isSymlink(const char* path) {
  struct stat st {};
  return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// Makes or checks the folder (given with its final "/"); false after logging
// when it cannot be used.
bool prepareFolder(const char* folderWithSlash) {
  // Without the final "/", so that lstat sees a link itself, not its target.
  const std::string folder(folderWithSlash, std::strlen(folderWithSlash) - 1);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    // A folder that cannot be made shows up as a failed open later.
    if (errno == ENOENT) ::mkdir(folder.c_str(), 0700);
    return true;
  }
  if (S_ISLNK(st.st_mode)) {
    Logme("ERROR: GetAuthDataFileName: %s is a symbolic link; the saved sign-in is not used",
          folder.c_str());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    Logme("ERROR: GetAuthDataFileName: %s is not a folder; the saved sign-in is not used",
          folder.c_str());
    return false;
  }
  return true;
}

// Reads the whole file behind fd, up to kMaxAuthFileBytes.
bool readAll(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kMaxAuthFileBytes)) return false;
  }
}

// A JSON number as whole seconds, cut toward zero; false when it is no
// number or lies outside the 64-bit range.
bool toSeconds(const json& v, int64_t& out) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // 2^63 is exact as a double; anything at or above it does not fit.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

void logTimeKey(const json& doc, const char* key) {
  auto it = doc.find(key);
  int64_t seconds = 0;
  if (it != doc.end() && toSeconds(*it, seconds))
    Logme("ReadAuthData: %s %lld (%s)", key, static_cast<long long>(seconds),
          FormatIso8601(seconds).c_str());
}

void logTextKey(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it != doc.end() && it->is_string())
    Logme("ReadAuthData: %s %s", key, it->get_ref<const std::string&>().c_str());
}

}  // namespace

bool GetAuthDataFileName(char (&path)[kAuthPathSize]) {
  path[0] = '\0';
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    Logme("GetAuthDataFileName: HOME is not set; no saved sign-in is used");
    return false;
  }
  char folder[kAuthPathSize];
  // Reads at most kAuthPathSize bytes of HOME.
  const std::size_t homeLength = FieldLength(home, kAuthPathSize);
  std::snprintf(folder, sizeof folder, "%.*s/.dalv/", static_cast<int>(homeLength), home);
  if (std::strlen(folder) > kMaxFolderLength) {
    Logme("GetAuthDataFileName failed because the file path is too long: %s", folder);
    return false;
  }
  if (!prepareFolder(folder)) return false;
  std::snprintf(path, kAuthPathSize, "%s%s", folder, kFileName);
  return true;
}

bool WriteAuthDataFromJson(const json& document) {
  char path[kAuthPathSize];
  if (!GetAuthDataFileName(path)) return false;
  std::string text;
  try {
    json copy = document.is_null() ? json::object() : document;
    copy["lastAuthTest"] = NowSeconds();
    text = DumpJson(copy, 4);
  } catch (const json::exception& e) {
    Logme("ERROR: WriteAuthDataFromJson: the saved sign-in cannot be written: %s", e.what());
    return false;
  }
  // A new owner-only file renamed over the old one: readers see the old
  // document or the new one, never a part, an old wider mode is gone, and a
  // symbolic link in its place is refused.
  return WriteWholeFileAtomically("WriteAuthDataFromJson", path, text, FileAccess::kOwnerOnly);
}

void WriteAuthData(const std::string& refreshToken, const std::string& deviceId,
                   const std::string& userName, int64_t expiration) {
  json doc = json::object();
  doc["refreshtoken"] = refreshToken;
  doc["systemid"] = deviceId;
  doc["username"] = userName;
  doc["expiration"] = expiration;
  WriteAuthDataFromJson(doc);
}

json ReadAuthData() {
  char path[kAuthPathSize];
  if (!GetAuthDataFileName(path)) return json();
  Logme("ReadAuthData: reading the saved sign-in");
  Fd fd(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP)
      Logme("ERROR: ReadAuthData: %s is a symbolic link; it is not read", path);
    else
      Logme("ReadAuthData: no saved sign-in at %s", path);
    return json();
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxAuthFileBytes ||
      !readAll(fd.get(), text)) {
    Logme("ERROR: ReadAuthData: %s is not a readable saved sign-in", path);
    return json();
  }
  std::string why;
  json doc = ParseJsonText(text, why);
  if (doc.is_discarded()) {
    Logme("ERROR: ReadAuthData: the saved sign-in is not JSON: %s", why.c_str());
    return json();
  }
  Logme("ReadAuthData: read %s", path);
  if (doc.is_object()) {
    logTextKey(doc, "username");
    logTextKey(doc, "systemid");
    logTimeKey(doc, "expiration");
    auto token = doc.find("refreshtoken");
    if (token != doc.end() && token->is_string()) Logme("ReadAuthData: a refresh token is present");
    logTimeKey(doc, "lastAuthTest");
  }
  // Re-stamps the file; the answer keeps the lastAuthTest it was read with.
  if (!WriteAuthDataFromJson(doc)) {
    if (!doc.is_object() && !doc.is_null()) doc.clear();
  }
  return doc;
}

std::string ReadRefreshToken(const json& document) {
  if (document.is_object() && !document.empty()) {
    auto it = document.find("refreshtoken");
    if (it != document.end() && it->is_string()) return it->get<std::string>();
  }
  Logme("ReadRefreshToken: no refresh token in the saved sign-in");
  return std::string();
}

bool IsAuthStillValid(const json& document) {
  if (document.is_null() || ((document.is_object() || document.is_array()) && document.empty())) {
    Logme("IsAuthStillValid: no saved sign-in");
    return false;
  }
  int64_t last = 0, expiration = 0;
  if (!document.is_object() || !document.contains("lastAuthTest") ||
      !document.contains("expiration") || !toSeconds(document["lastAuthTest"], last) ||
      !toSeconds(document["expiration"], expiration)) {
    Logme("IsAuthStillValid: the saved sign-in lacks usable times");
    return false;
  }
  const int64_t now = NowSeconds();
  const bool valid = last < now && now < expiration;
  Logme("IsAuthStillValid: lastAuthTest %lld, expiration %lld, now %lld: %s",
        static_cast<long long>(last), static_cast<long long>(expiration),
        static_cast<long long>(now), valid ? "valid" : "not valid");
  return valid;
}

void DeleteAuthDataFile() {
  char path[kAuthPathSize];
  if (!GetAuthDataFileName(path)) return;
  if (isSymlink(path)) {
    Logme("ERROR: DeleteAuthDataFile: %s is a symbolic link; it is left alone", path);
    return;
  }
  if (std::remove(path) != 0) Logme("DeleteAuthDataFile: cannot remove %s (errno %d)", path, errno);
}

void LogmeStr(const char* text) { Logme("%s", text ? text : ""); }

namespace dalvtext {

std::string truncate(const std::string& s, std::size_t n) {
  if (s.size() <= n) return s;
  const std::size_t keep = n >= 3 ? Utf8CutLength(s.data(), s.size(), n - 3) : 0;
  return s.substr(0, keep) + "...";
}

}  // namespace dalvtext
