// JSON text at the library's edges: whole-text parsing with a bound on
// nesting, and dumping that never throws on texts that are not valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// Deepest nesting of arrays and objects in every JSON text the library
// reads: design documents from files, texts and the design service, the
// service's and the sign-in's replies, the saved sign-in.  The root is level
// 1; the documents the library writes nest 4 deep.
constexpr int kMaxJsonDepth = 64;

// No bound on the number of values (ParseJsonBounded).
constexpr std::size_t kAnyValueCount = SIZE_MAX;

// Why a text did not parse.
struct JsonParseFailure {
  enum Kind { kNone, kTooDeep, kTooManyValues, kSyntax, kOther } kind = kNone;
  std::size_t byte = 0;  // where the parser stopped (kSyntax)
  std::string why;       // the parser's message, or the bound passed
};

// Parses [first, last) as one JSON value, in time linear in its length.  A
// container nested deeper than maxDepth levels, or a value past the
// maxValues-th (every value counts once: objects, arrays, members' values,
// array entries, the root), is refused where the parser meets it, before it
// is built: no later copy, dump or destruction recurses deeper, and the tree
// never holds more than maxValues values, whatever the text's length.
// Brackets inside strings are text, not nesting.  On failure answers a
// discarded value and fills `failure`.
nlohmann::json ParseJsonBounded(const char* first, const char* last, int maxDepth,
                                JsonParseFailure& failure, std::size_t maxValues = kAnyValueCount);

// Serialises v (compact for indent < 0); invalid UTF-8 in texts becomes
// U+FFFD instead of an exception.
std::string DumpJson(const nlohmann::json& v, int indent = -1);
