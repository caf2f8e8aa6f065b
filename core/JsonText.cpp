/*
 * Parses JSON under a nesting limit, giving back a discarded value and a filled failure record
 * when that does not succeed, and dumps JSON to text.
 */
#include "core/JsonText.h"

#include <stdexcept>

namespace {

// Thrown out of the parser callback; its handler has to stay ahead of the std::exception one,
// which would match it too.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("nesting too deep") {}
};

}  // namespace

nlohmann::json ParseJsonBounded(const char* first, const char* last, int maxDepth,
                                JsonParseFailure& failure) {
  using json = nlohmann::json;
  // `depth` counts the containers already open around the event.
  const auto limitDepth = [maxDepth](int depth, json::parse_event_t event, json&) {
    // With maxDepth 2, [[1]] opens at depths 0 and 1 and passes, while [[[1]]] throws at depth 2.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep();
    return true;
  };
  failure = JsonParseFailure{};
  try {
    return json::parse(first, last, limitDepth);
  } catch (const TooDeep&) {
    failure.kind = JsonParseFailure::kTooDeep;
    failure.why = "nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const json::parse_error& e) {
    failure.kind = JsonParseFailure::kSyntax;
    failure.byte = e.byte;
    failure.why = e.what();
  } catch (const std::exception& e) {
    failure.kind = JsonParseFailure::kOther;
    failure.why = e.what();
  }
  return json(json::value_t::discarded);
}

// Invalid UTF-8 is replaced by U+FFFD instead of throwing; a negative indent gives a single line.
std::string DumpJson(const nlohmann::json& v, int indent) {
  return v.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
