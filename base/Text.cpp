#include "base/Text.h"

#include <cstring>

namespace {

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"'; }

}  // namespace

std::size_t FieldLength(const char* field, std::size_t size) {
  if (!field) return 0;
  return strnlen(field, size);
}

std::size_t Utf8CutLength(const char* s, std::size_t n, std::size_t limit) {
  if (n <= limit) return n;
  std::size_t cut = limit;
  // s[cut] is the first byte dropped; if it continues a character, the
  // character's earlier bytes must go as well.
  while (cut > 0 && isUtf8Continuation(static_cast<unsigned char>(s[cut]))) --cut;
  return cut;
}

void CopyText(char* dst, std::size_t dstSize, const char* src) {
  if (!dst || dstSize == 0) return;
  if (!src) {
    dst[0] = '\0';
    return;
  }
  const std::size_t n = FieldLength(src, dstSize);  // reads at most dstSize bytes
  const std::size_t keep = Utf8CutLength(src, n, dstSize - 1);
  std::memmove(dst, src, keep);
  dst[keep] = '\0';
}

void trimString(char* s) {
  if (!s || !*s) return;
  std::size_t start = 0;
  while (s[start] && isTrimmed(s[start])) ++start;
  if (!s[start]) {
    s[0] = '\0';
    return;
  }
  std::size_t end = start + std::strlen(s + start);  // one past the last byte
  while (end > start + 1 && isTrimmed(s[end - 1])) --end;
  s[end] = '\0';
  if (start > 0) std::memmove(s, s + start, end - start + 1);
}
