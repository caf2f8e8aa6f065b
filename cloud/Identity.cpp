#include "cloud/Identity.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/Log.h"
#include "cloud/CloudSettings.h"

using json = nlohmann::json;

namespace {

// A machine id is 32 hexadecimal digits and a newline.
constexpr std::size_t kMaxMachineIdBytes = 256;

// Longest base64url text decoded: its padded length must fit an int.
constexpr std::size_t kMaxBase64UrlChars =
    static_cast<std::size_t>(std::numeric_limits<int>::max()) - 3;

std::string readSmallFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  char buffer[kMaxMachineIdBytes];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool isAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool Base64UrlDecode(const std::string& in, std::string& out) {
  // EVP_DecodeBlock takes an int length; sign-in replies are far shorter.
  if (in.size() % 4 == 1 || in.size() > kMaxBase64UrlChars) return false;
  std::string b64 = in;
  for (char& c : b64) {
    if (c == '-')
      c = '+';
    else if (c == '_')
      c = '/';
    else if (!isAsciiAlnum(c))
      return false;  // checked here: EVP_DecodeBlock skips white space at either end
  }
  const std::size_t pad = (4 - b64.size() % 4) % 4;
  b64.append(pad, '=');
  std::string bytes(b64.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                                reinterpret_cast<const unsigned char*>(b64.data()),
                                static_cast<int>(b64.size()));
  // Each "=" decodes as a zero byte: drop the ones the padding added.
  if (n < 0 || static_cast<std::size_t>(n) != bytes.size()) return false;
  bytes.resize(bytes.size() - pad);
  out = std::move(bytes);
  return true;
}

std::string FormatUuid(const unsigned char (&b)[16]) {
  char text[37];
  std::snprintf(text, sizeof text,
                "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

std::string RandomUuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("no random bytes for a UUID");
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return FormatUuid(b);
}

std::string DeviceIdFromMachineId(const char* machineIdPath) {
  const std::string machineId = trimmed(readSmallFile(machineIdPath));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  const char* key = cloudsettings::kDeviceIdKey;
  if (machineId.empty() ||
      !HMAC(EVP_sha256(), key, static_cast<int>(std::strlen(key)),
            reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), mac,
            &macLength) ||
      macLength < 16) {
    Logme("GetDeviceId (Linux): Failed to read the machine id");
    return "UNKNOWN_LINUX";
  }
  unsigned char first[16];
  std::memcpy(first, mac, sizeof first);
  const std::string id = FormatUuid(first);
  Logme("GetDeviceId (Linux): %s", id.c_str());
  return id;
}

json DecodeJwtPayload(const std::string& token) {
  const std::size_t first = token.find('.');
  const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos)
    return json(json::value_t::discarded);
  std::string payload;
  if (!Base64UrlDecode(token.substr(first + 1, second - first - 1), payload))
    return json(json::value_t::discarded);
  std::string why;
  return ParseJsonText(payload, why);
}
