// Bounded JSON parsing of the largest texts the library takes, in time
// linear in their size: CTest's short time-out for this program fails a
// parse whose cost grows faster (one that rescans what it has built took
// hours here).
#include <gtest/gtest.h>

#include <string>

#include "base/JsonText.h"

namespace {

TEST(JsonTextScale, SixteenMebibytesOfEmptyObjectsAreRead) {
  const std::size_t bytes = 16u << 20;
  std::string text = "[{}";
  text.reserve(bytes);
  while (text.size() + 4 <= bytes) text += ",{}";
  text += ']';
  JsonParseFailure failure;
  const nlohmann::json v = ParseJsonBounded(text.data(), text.data() + text.size(), 100, failure);
  ASSERT_EQ(failure.kind, JsonParseFailure::kNone) << failure.why;
  ASSERT_TRUE(v.is_array());
  EXPECT_EQ(v.size(), (text.size() - 1) / 3);
  EXPECT_TRUE(v.back().is_object() && v.back().empty());
}

}  // namespace
