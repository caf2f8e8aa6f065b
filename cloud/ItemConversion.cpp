// Conversion between JSON values and DynamoDB items.  Wrong input types are
// logged and left out; the log lines name the export a conversion serves.
#include "cloud/ItemConversion.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/DocumentKeyNames.h"
#include "base/Log.h"

using json = nlohmann::json;
using Attr = std::shared_ptr<AttributeValue>;
namespace names = document_key_names;

namespace {

// Deepest map nesting read back from an item.
constexpr int kMaxItemDepth = 64;

// Text of print(buffer, size), which formats like snprintf; sized first.
template <class Print>
std::string formatted(Print print) {
  const int n = print(nullptr, 0);
  if (n < 0) return std::string();
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  print(&text[0], text.size());
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string fixedNumber(double v) {
  return formatted([v](char* b, std::size_t n) { return std::snprintf(b, n, "%f", v); });
}

std::string scientificNumber(double v) {
  return formatted([v](char* b, std::size_t n) { return std::snprintf(b, n, "%.15e", v); });
}

// "%f" form of a JSON number, as the member setters write floats.
std::string fixedText(const json& v) { return fixedNumber(v.get<double>()); }

// Decimal text of a JSON integer, whatever its size.
std::string integerText(const json& v) {
  return v.is_number_unsigned() ? std::to_string(v.get<uint64_t>())
                                : std::to_string(v.get<int64_t>());
}

bool isInteger(const json& v) { return v.is_number_integer(); }  // signed or unsigned

// obj[key] on the caller's copy, where a missing key counts as null.
const json* member(const json& obj, const std::string& key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool usableMap(AttributeValue* map, const char* fn) {
  if (!map) {
    Logme("ERROR: %s: null map attribute", fn);
    return false;
  }
  if (map->GetType() != AttributeValue::Type::M && map->GetType() != AttributeValue::Type::NotSet) {
    Logme("ERROR: %s: the attribute is not a map", fn);
    return false;
  }
  return true;
}

// Adds every member of value to map (see SetMapOnAttr); who names the
// caller in the log lines.
void addMembers(AttributeValue& map, const json& value, const char* who) {
  for (const auto& m : value.items()) {
    const json& v = m.value();
    const std::string name = m.key();
    if (v.is_number_float())
      map.AddMEntry(name, AttributeValue::MakeN(scientificNumber(v.get<double>())));
    else if (isInteger(v))
      map.AddMEntry(name, AttributeValue::MakeN(integerText(v)));
    else if (v.is_boolean())
      map.AddMEntry(name, AttributeValue::MakeBool(v.get<bool>()));
    else if (v.is_string())
      map.AddMEntry(name, AttributeValue::MakeS(v.get<std::string>()));
    else {
      Logme("%s unsupported type: %s (loop)", who, name.c_str());
      map.AddMEntry(name, AttributeValue::MakeS("ERROR"));
    }
  }
}

// A number text of an item: with "." a single-precision float, otherwise a
// 64-bit integer from its leading digits.  False when it cannot be read.
bool readNumber(const std::string& text, json& out) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  if (text.find('.') != std::string::npos) {
    const float f = std::strtof(start, &end);
    if (end == start || !std::isfinite(f)) return false;
    out = static_cast<double>(f);
    return true;
  }
  const long long n = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE) return false;
  out = static_cast<int64_t>(n);
  return true;
}

json fromItem(const AttributeValue& item, int depth);

json fromList(const std::string& name, const AttributeValue::List& list, int depth) {
  json out = json::array();
  for (const Attr& e : list) {
    if (!e) continue;
    switch (e->GetType()) {
      case AttributeValue::Type::N: {
        json v;
        if (!readNumber(e->GetN(), v)) {
          Logme("BuildJsonDesignFromDynamoDb invalid number in array: %s", e->GetN().c_str());
          v = e->GetN().find('.') != std::string::npos ? json(0.0) : json(0);
        }
        out.push_back(std::move(v));
        break;
      }
      case AttributeValue::Type::M: out.push_back(fromItem(*e, depth + 1)); break;
      case AttributeValue::Type::L: {
        json inner = json::array();
        for (const Attr& n : e->GetL()) {
          if (!n || n->GetType() != AttributeValue::Type::N) continue;
          const char* start = n->GetN().c_str();
          char* end = nullptr;
          const float f = std::strtof(start, &end);
          if (end == start || !std::isfinite(f)) {
            Logme("BuildJsonDesignFromDynamoDb invalid float in nested array");
            inner.push_back(0.0);
          } else {
            inner.push_back(static_cast<double>(f));
          }
        }
        out.push_back(std::move(inner));
        break;
      }
      default:
        Logme("BuildJsonDesignFromDynamoDb unsupported element in attribute list: %s",
              name.c_str());
        break;
    }
  }
  return out;
}

json fromItem(const AttributeValue& item, int depth) {
  if (item.GetType() != AttributeValue::Type::M) {
    Logme("BuildJsonDesignFromDynamoDb unsupported element on root %d",
          static_cast<int>(item.GetType()));
    return json();
  }
  if (depth > kMaxItemDepth) {
    Logme("BuildJsonDesignFromDynamoDb: maps nested deeper than %d levels are left out",
          kMaxItemDepth);
    return json::object();
  }
  json out = json::object();
  for (const auto& entry : item.GetM()) {
    const std::string& name = entry.first;
    const AttributeValue* v = entry.second.get();
    const AttributeValue::Type type = v ? v->GetType() : AttributeValue::Type::NotSet;
    switch (type) {
      case AttributeValue::Type::S: out[name] = v->GetS(); break;
      case AttributeValue::Type::N: {
        json n;
        if (readNumber(v->GetN(), n)) {
          out[name] = std::move(n);
        } else if (v->GetN().find('.') != std::string::npos) {
          Logme("BuildJsonDesignFromDynamoDb invalid float for key %s: %s", name.c_str(),
                v->GetN().c_str());
          out[name] = 0.0;
        } else {
          Logme("BuildJsonDesignFromDynamoDb invalid int for key %s: %s", name.c_str(),
                v->GetN().c_str());
          out[name] = 0;
        }
        break;
      }
      case AttributeValue::Type::BOOL: out[name] = v->GetBool(); break;
      case AttributeValue::Type::M: out[name] = fromItem(*v, depth + 1); break;
      case AttributeValue::Type::L: out[name] = fromList(name, v->GetL(), depth); break;
      default: Logme("BuildJsonDesignFromDynamoDb unsupported element: %s", name.c_str()); break;
    }
  }
  return out;
}

// Adds map[key] = convert(obj[key]) when accepts(obj[key]); otherwise answers
// 0, after "ERROR: <fn> <key>" when logWrongType.
template <class Accepts, class Convert>
int setMember(const char* fn, const std::string& key, AttributeValue* map, const json& obj,
              bool logWrongType, Accepts accepts, Convert convert) {
  if (!usableMap(map, fn)) return 0;
  const json* v = member(obj, key);
  if (!v || !accepts(*v)) {
    if (logWrongType) Logme("ERROR: %s %s", fn, key.c_str());
    return 0;
  }
  map->AddMEntry(key, convert(*v));
  return 1;
}

// "dyn" of the diagnostic section: [position, load] pairs as lists of two N.
void addDynoPoints(AttributeValue& diag, const json& section) {
  const json* dyn = member(section, names::kCard.key);
  if (!dyn || !dyn->is_array()) return;
  if (dyn->empty()) {
    Logme("BuildDynamoDbDesignFromJson - No dyno points to add.");
    return;
  }
  Attr points = AttributeValue::MakeL();
  for (const json& p : *dyn) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      Logme("BuildDynamoDbDesignFromJson - a dyno point is not a pair of numbers; it is left out");
      continue;
    }
    Attr pair = AttributeValue::MakeL();
    pair->AddLItem(AttributeValue::MakeN(fixedText(p[0])));
    pair->AddLItem(AttributeValue::MakeN(fixedText(p[1])));
    points->AddLItem(std::move(pair));
  }
  diag.AddMEntry(names::kCard.key, std::move(points));
}

// Whether the card is the only member of `order` that a step of its own takes.
template <std::size_t N>
constexpr bool onlyTheCardOwnStep(const names::KeyName (&order)[N]) {
  for (const names::KeyName& k : order)
    if (k.item == names::InItem::kOwnStep && !names::SameKey(k.key, names::kCard.key)) return false;
  return true;
}
static_assert(onlyTheCardOwnStep(names::kRootItemOrder) &&
                  onlyTheCardOwnStep(names::kDiagItemOrder) &&
                  onlyTheCardOwnStep(names::kPredItemOrder),
              "the card's pairs are the one member converted by a step of its own");

// Adds the members of `order` from obj to map, each by the setter of its
// kind, the card's pairs by their own step.
template <std::size_t N>
void addKeys(AttributeValue& map, const json& obj, const names::KeyName (&order)[N]) {
  using names::KeyKind;
  for (const names::KeyName& k : order) {
    if (k.item == names::InItem::kOwnStep) {
      addDynoPoints(map, obj);
      continue;
    }
    switch (k.kind) {
      case KeyKind::kNumber: itemconversion::SetFloat(k.key, &map, obj); break;
      case KeyKind::kInteger: itemconversion::SetInt(k.key, &map, obj); break;
      case KeyKind::kBoolean: itemconversion::SetBool(k.key, &map, obj); break;
      case KeyKind::kString: itemconversion::SetString(k.key, &map, obj); break;
      case KeyKind::kList: itemconversion::SetList(k.key, &map, obj); break;
      case KeyKind::kMap: itemconversion::SetMapOnMap(k.key, &map, obj); break;
    }
  }
}

// The document's "diag" or "pred" as a map of the members of `order`, also
// when the document has no such object.
template <std::size_t N>
Attr sideItem(const json& doc, const char* side, const names::KeyName (&order)[N]) {
  const json* found = member(doc, side);
  const json section = found ? *found : json();
  Attr map = AttributeValue::MakeM();
  addKeys(*map, section, order);
  return map;
}

}  // namespace

namespace itemconversion {

int SetFloat(const std::string& key, AttributeValue* map, const json& obj) {
  return setMember(
      "SetFloatOnMapAttr", key, map, obj, true, [](const json& v) { return v.is_number(); },
      [](const json& v) { return AttributeValue::MakeN(fixedText(v)); });
}

int SetInt(const std::string& key, AttributeValue* map, const json& obj) {
  return setMember("SetIntOnMapAttr", key, map, obj, true, isInteger,
                   [](const json& v) { return AttributeValue::MakeN(integerText(v)); });
}

int SetBool(const std::string& key, AttributeValue* map, const json& obj) {
  return setMember(
      "SetBoolOnMapAttr", key, map, obj, false, [](const json& v) { return v.is_boolean(); },
      [](const json& v) { return AttributeValue::MakeBool(v.get<bool>()); });
}

int SetString(const std::string& key, AttributeValue* map, const json& obj) {
  return setMember(
      "SetStringOnMapAttr", key, map, obj, false, [](const json& v) { return v.is_string(); },
      [](const json& v) { return AttributeValue::MakeS(v.get<std::string>()); });
}

int SetList(const std::string& key, AttributeValue* map, const json& obj) {
  if (!usableMap(map, "SetListOnMapAttr")) return 0;
  const json* v = member(obj, key);
  if (!v || !v->is_array()) return 0;
  Attr list = AttributeValue::MakeL();
  for (const json& e : *v) {
    if (e.is_number_float()) {
      list->AddLItem(AttributeValue::MakeN(fixedText(e)));
    } else if (isInteger(e)) {
      list->AddLItem(AttributeValue::MakeN(integerText(e)));
    } else if (e.is_object()) {
      Attr m = AttributeValue::MakeM();
      addMembers(*m, e, "SetMapOnAttr");
      list->AddLItem(std::move(m));
    } else {
      Logme("SetListOnMapAttr unsupported type: %s list loop", key.c_str());
    }
  }
  map->AddMEntry(key, std::move(list));
  return 1;
}

int SetMapOnMap(const std::string& key, AttributeValue* map, const json& obj) {
  if (!usableMap(map, "SetMapOnMapAttr")) return 0;
  const json* v = member(obj, key);
  if (!v) {
    Logme("Error: SetMapOnMapAttr, key not found in object (%s)", key.c_str());
    return 0;
  }
  if (!v->is_object()) {
    Logme("SetMapOnMapAttr unsupported type: %s", key.c_str());
    return 0;
  }
  Attr m = AttributeValue::MakeM();
  addMembers(*m, *v, "SetMapOnMapAttr");
  map->AddMEntry(key, std::move(m));
  return 1;
}

Attr ItemFromDocument(const json& doc) {
  Attr root = AttributeValue::MakeM();
  addKeys(*root, doc, names::kRootItemOrder);
  Attr diag = sideItem(doc, names::kDiag.key, names::kDiagItemOrder);
  Attr pred = sideItem(doc, names::kPred.key, names::kPredItemOrder);
  root->AddMEntry(names::kDiag.key, std::move(diag));
  root->AddMEntry(names::kPred.key, std::move(pred));
  return root;
}

int SetMembers(AttributeValue* map, const json& value) {
  if (!usableMap(map, "SetMapOnAttr")) return 0;
  addMembers(*map, value, "SetMapOnAttr");
  return 1;
}

json DocumentFromItem(const AttributeValue& item) { return fromItem(item, 0); }

}  // namespace itemconversion
