/*
 * Cuts the final component out of a path, takes what follows its last dot and walks a fixed table
 * of prefixes until one matches.
 */
#include "designfiles/DesignFileTypes.h"

#include <string>

#include "base/FileIO.h"

namespace {

struct Extension {
  const char* text;
  char type;
};

// In the order they are tried: the first prefix that matches wins.
constexpr Extension kExtensions[] = {
    {"rsdx", kRodstarFile}, {"rsvx", kRodstarFile}, {"inp6", kSrodFile}, {"inp6e", kSrodFile},
    {"qrd", kQrodFile},     {"dalv", kDalvFile},    {"csv", kCsvFile},
};

// ASCII case folding, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `prefix` must be lower case. A shorter text fails at its terminator:
// "rs" stops at the third letter of "rsdx".
bool startsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (lower(*text) != *prefix) return false;
  return true;
}

}  // namespace

char GetDesignFileTypeFromPath(const char* path) {
  if (!path) return kNoDesignFile;
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.find_last_of('.');
  // ".qrd" has its dot at 0 and so counts as a bare name.
  if (dot == std::string::npos || dot == 0) return kNoDesignFile;
  const char* ext = name.c_str() + dot + 1;
  for (const Extension& e : kExtensions)
    if (startsWithIgnoringCase(ext, e.text)) return e.type;
  return kNoDesignFile;
}
