// JSON text of the cloud link's replies and files.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "base/JsonText.h"

// Values one reply or file of the cloud link may hold.  A design fetched
// from the service travels inside its reply, so the bound stands above the
// design documents' own (designfiles/DesignDocument.h checks that), and a
// listing of tens of thousands of designs fits too; a reply of empty
// objects, a few bytes of text each, is refused before its tree takes more
// than some hundred megabytes.
constexpr std::size_t kMaxCloudJsonValues = 1000000;

// Parses text, nested at most kMaxJsonDepth levels like every JSON text the
// library reads and holding at most kMaxCloudJsonValues values; on failure
// answers a discarded value and puts the reason (the parser's message, or
// the bound passed) into why.
inline nlohmann::json ParseJsonText(const std::string& text, std::string& why) {
  JsonParseFailure failure;
  nlohmann::json v = ParseJsonBounded(text.data(), text.data() + text.size(), kMaxJsonDepth,
                                      failure, kMaxCloudJsonValues);
  if (failure.kind != JsonParseFailure::kNone) why = failure.why;
  return v;
}
