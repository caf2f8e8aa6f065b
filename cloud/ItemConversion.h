// Conversion between JSON values and DynamoDB items: the bodies of the item
// conversion exports (cloud/ItemConversionExports.cpp), one function each.
// Wrong input types are logged, naming the export, and left out.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cloud/AttributeValue.h"

namespace itemconversion {

// map[key] = obj[key] when it has the setter's type: 1, else 0.  A null or
// non-map attribute is refused with one line.  Floats are written "%f",
// integers in full; SetFloat and SetInt log a missing or mistyped member.
int SetFloat(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
int SetInt(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
int SetBool(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
int SetString(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
// obj[key] as an L of numbers and maps; other elements are logged and left out.
int SetList(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
// obj[key] as an M, its members converted as by SetMembers.
int SetMapOnMap(const std::string& key, AttributeValue* map, const nlohmann::json& obj);
// One entry of map per member of value: floats "%.15e", integers in full,
// booleans, texts; anything else S "ERROR" (logged).  1, or 0 for a null or
// non-map attribute.
int SetMembers(AttributeValue* map, const nlohmann::json& value);

// A map item as JSON: N texts with "." as single-precision floats, others as
// 64-bit integers; maps nested deeper than 64 levels are left empty; null
// (logged) when item is not a map.
nlohmann::json DocumentFromItem(const AttributeValue& item);
// A design document as one map item with its "diag" and "pred" sections:
// the members of the item orders of base/DocumentKeyNames.h, in that order.
std::shared_ptr<AttributeValue> ItemFromDocument(const nlohmann::json& document);

}  // namespace itemconversion
