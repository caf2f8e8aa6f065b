#include "cloud/JsonText.h"

namespace {

// Nesting depth of the arrays and objects in text, outside strings; stops
// counting once it passes limit.
int nestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

json ParseJsonText(const std::string& text, std::string& why) {
  if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return json(json::value_t::discarded);
  }
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    why = e.what();
  }
  return json(json::value_t::discarded);
}

std::string DumpJson(const json& v, int indent) {
  return v.dump(indent, ' ', false, json::error_handler_t::replace);
}
