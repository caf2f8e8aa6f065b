// JSON text of the cloud link's replies and files.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "base/JsonText.h"

// Parses text, nested at most kMaxJsonDepth levels like every JSON text the
// library reads; on failure answers a discarded value and puts the reason
// (the parser's message, or the depth bound) into why.
inline nlohmann::json ParseJsonText(const std::string& text, std::string& why) {
  JsonParseFailure failure;
  nlohmann::json v =
      ParseJsonBounded(text.data(), text.data() + text.size(), kMaxJsonDepth, failure);
  if (failure.kind != JsonParseFailure::kNone) why = failure.why;
  return v;
}
