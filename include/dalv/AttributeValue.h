// A DynamoDB attribute value of the types libdalv writes and reads: S
// (string), N (number, carried as text), BOOL, L (list) and M (map), with its
// DynamoDB JSON form ({"S": "..."}, {"N": "..."}, ...).
//
// Installed beside dalv.h and included as <dalv/AttributeValue.h> by C++
// hosts of the DynamoDB conversions; it needs the nlohmann-json headers
// (3.11) on the include path.
#ifndef DALV_ATTRIBUTE_VALUE_H
#define DALV_ATTRIBUTE_VALUE_H

#ifndef __cplusplus
#error "<dalv/AttributeValue.h> is a C++ header; C hosts use <dalv/dalv.h> alone"
#endif

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dalv.h"  // beside this header, installed or not

// Exported for hosts that build items for the DynamoDB conversions of
// <dalv/dalv.h> and read their results: libdalv.so defines MakeS, MakeN,
// MakeBool, MakeL, MakeM, SetS, SetN, SetBool, AddLItem, AddMEntry and
// ToJson; the rest is inline.
class DALV_EXPORT AttributeValue {
 public:
  enum class Type : int { NotSet = 0, S = 1, N = 2, BOOL = 3, L = 4, M = 5 };
  using List = std::vector<std::shared_ptr<AttributeValue>>;
  using Map = std::map<std::string, std::shared_ptr<AttributeValue>>;

  AttributeValue() = default;
  static std::shared_ptr<AttributeValue> MakeS(std::string text);
  static std::shared_ptr<AttributeValue> MakeN(std::string number);
  static std::shared_ptr<AttributeValue> MakeBool(bool value);
  static std::shared_ptr<AttributeValue> MakeL();
  static std::shared_ptr<AttributeValue> MakeM();

  Type GetType() const { return type_; }
  const std::string& GetS() const { return text_; }
  const std::string& GetN() const { return text_; }
  bool GetBool() const { return bool_; }
  const List& GetL() const { return list_; }
  const Map& GetM() const { return map_; }

  // Each setter makes the value of its type, dropping what it held.
  AttributeValue& SetS(std::string text);
  AttributeValue& SetN(std::string number);
  AttributeValue& SetBool(bool value);
  // Appends to a list (a value not yet set becomes an empty list first).
  AttributeValue& AddLItem(std::shared_ptr<AttributeValue> item);
  // Adds or replaces a map entry (a value not yet set becomes an empty map).
  AttributeValue& AddMEntry(const std::string& key, std::shared_ptr<AttributeValue> value);

  // The DynamoDB JSON form; a value not set, or a null entry, is {"NULL": true}.
  nlohmann::json ToJson() const;

 private:
  void reset(Type t);

  Type type_ = Type::NotSet;
  std::string text_;
  bool bool_ = false;
  List list_;
  Map map_;
};

#endif /* DALV_ATTRIBUTE_VALUE_H */
