#include "base/JsonText.h"

#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::json;

// Empties v from its last value inwards, so that every value destroyed is a
// scalar or an empty container: the JSON library's own teardown of a
// container that holds values allocates, and a failure to allocate there
// (when memory ran out while the value was built) would end the process.
// Each step walks down from v, at most the nesting bound deep.
void dismantle(json& v) noexcept {
  for (;;) {
    json* parent = nullptr;
    json* last = &v;
    while (last->is_structured() && !last->empty()) {
      parent = last;
      last = last->is_array() ? &last->get_ref<json::array_t&>().back()
                              : &std::prev(last->get_ref<json::object_t&>().end())->second;
    }
    if (!parent) return;
    if (parent->is_array()) {
      parent->get_ref<json::array_t&>().pop_back();
    } else {
      json::object_t& members = parent->get_ref<json::object_t&>();
      members.erase(std::prev(members.end()));
    }
  }
}

// Builds the value as the parser reads it and refuses, where the parser
// meets it, a container that would open deeper than maxDepth or a value past
// the maxValues-th.  Every event costs the same whatever the size of the
// value around it, so parsing is linear in the text.
class BoundedBuilder {
 public:
  BoundedBuilder(int maxDepth, std::size_t maxValues, JsonParseFailure& failure)
      : maxDepth_(maxDepth), maxValues_(maxValues), failure_(failure) {}
  // What a refused or failed parse had built goes without allocating.
  ~BoundedBuilder() { dismantle(root_); }
  BoundedBuilder(const BoundedBuilder&) = delete;
  BoundedBuilder& operator=(const BoundedBuilder&) = delete;

  json& result() { return root_; }

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
  bool string(json::string_t& v) { return put(json(std::move(v))); }
  bool binary(json::binary_t& v) { return put(json(std::move(v))); }

  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool key(json::string_t& k) {
    member_ = &(*open_.back())[std::move(k)];
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool end_array() { return close(); }

  // Syntax errors (and the out-of-range numbers that also come here) are
  // told apart by the type the parser made.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    if constexpr (std::is_same_v<Exception, json::parse_error>) {
      failure_.kind = JsonParseFailure::kSyntax;
      failure_.byte = e.byte;
    } else {
      failure_.kind = JsonParseFailure::kOther;
    }
    failure_.why = e.what();
    return false;
  }

 private:
  // Stores v where the next value goes: the root, the member of the last
  // key, or the end of the open array.
  json* place(json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      auto& items = parent.get_ref<json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    *member_ = std::move(v);
    return member_;
  }
  // Counts one more value; false (the failure filled) past the bound.
  bool count() {
    if (values_ < maxValues_) {
      ++values_;
      return true;
    }
    failure_.kind = JsonParseFailure::kTooManyValues;
    failure_.why = "more than " + std::to_string(maxValues_) + " values";
    return false;
  }
  bool put(json&& v) {
    if (!count()) return false;
    place(std::move(v));
    return true;
  }
  bool open(json::value_t type) {
    if (static_cast<int>(open_.size()) >= maxDepth_) {
      failure_.kind = JsonParseFailure::kTooDeep;
      failure_.why = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    if (!count()) return false;
    open_.push_back(place(json(type)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  const int maxDepth_;
  const std::size_t maxValues_;
  std::size_t values_ = 0;
  JsonParseFailure& failure_;
  json root_;
  // The containers open around the parser, outermost first.  An open
  // container is the last value of its parent, so no later value moves it.
  std::vector<json*> open_;
  json* member_ = nullptr;
};

}  // namespace

nlohmann::json ParseJsonBounded(const char* first, const char* last, int maxDepth,
                                JsonParseFailure& failure, std::size_t maxValues) {
  failure = JsonParseFailure{};
  try {
    BoundedBuilder builder(maxDepth, maxValues, failure);
    // A false answer always comes from a refusal above, which filled failure.
    if (json::sax_parse(first, last, &builder)) return std::move(builder.result());
  } catch (const std::exception& e) {
    failure.kind = JsonParseFailure::kOther;
    failure.why = e.what();
  }
  return json(json::value_t::discarded);
}

std::string DumpJson(const nlohmann::json& v, int indent) {
  return v.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
