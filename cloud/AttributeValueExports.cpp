#include "cloud/AttributeValue.h"

std::shared_ptr<AttributeValue> AttributeValue::MakeS(std::string text) {
  auto v = std::make_shared<AttributeValue>();
  v->SetS(std::move(text));
  return v;
}

std::shared_ptr<AttributeValue> AttributeValue::MakeN(std::string number) {
  auto v = std::make_shared<AttributeValue>();
  v->SetN(std::move(number));
  return v;
}

std::shared_ptr<AttributeValue> AttributeValue::MakeBool(bool value) {
  auto v = std::make_shared<AttributeValue>();
  v->SetBool(value);
  return v;
}

std::shared_ptr<AttributeValue> AttributeValue::MakeL() {
  auto v = std::make_shared<AttributeValue>();
  v->reset(Type::L);
  return v;
}

std::shared_ptr<AttributeValue> AttributeValue::MakeM() {
  auto v = std::make_shared<AttributeValue>();
  v->reset(Type::M);
  return v;
}

void AttributeValue::reset(Type t) {
  type_ = t;
  text_.clear();
  bool_ = false;
  list_.clear();
  map_.clear();
}

AttributeValue& AttributeValue::SetS(std::string text) {
  reset(Type::S);
  text_ = std::move(text);
  return *this;
}

AttributeValue& AttributeValue::SetN(std::string number) {
  reset(Type::N);
  text_ = std::move(number);
  return *this;
}

AttributeValue& AttributeValue::SetBool(bool value) {
  reset(Type::BOOL);
  bool_ = value;
  return *this;
}

AttributeValue& AttributeValue::AddLItem(std::shared_ptr<AttributeValue> item) {
  if (type_ != Type::L) reset(Type::L);
  list_.push_back(std::move(item));
  return *this;
}

AttributeValue& AttributeValue::AddMEntry(const std::string& key,
                                          std::shared_ptr<AttributeValue> value) {
  if (type_ != Type::M) reset(Type::M);
  map_[key] = std::move(value);
  return *this;
}

nlohmann::json AttributeValue::ToJson() const {
  using nlohmann::json;
  switch (type_) {
    case Type::S: return json{{"S", text_}};
    case Type::N: return json{{"N", text_}};
    case Type::BOOL: return json{{"BOOL", bool_}};
    case Type::L: {
      json items = json::array();
      for (const auto& item : list_) items.push_back(item ? item->ToJson() : json{{"NULL", true}});
      return json{{"L", std::move(items)}};
    }
    case Type::M: {
      json entries = json::object();
      for (const auto& e : map_)
        entries[e.first] = e.second ? e.second->ToJson() : json{{"NULL", true}};
      return json{{"M", std::move(entries)}};
    }
    case Type::NotSet: break;
  }
  return json{{"NULL", true}};
}
