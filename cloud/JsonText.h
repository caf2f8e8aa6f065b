// JSON text at the edges of the cloud link: parsing outside text with a
// bound on nesting, and dumping that never throws on bad UTF-8.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

using json = nlohmann::json;

// Deepest nesting of arrays and objects accepted from outside.
constexpr int kMaxJsonDepth = 100;

// Parses text.  On failure answers a discarded value and puts the reason
// (the parser's message, or the depth bound) into why.
json ParseJsonText(const std::string& text, std::string& why);

// Serialises v (compact for indent < 0); invalid UTF-8 in texts becomes
// U+FFFD instead of an exception.
std::string DumpJson(const json& v, int indent = -1);
