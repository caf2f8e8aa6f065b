// A C++ host of the DynamoDB item conversions, linked to libdalv.so itself
// and seeing only the public headers (the install test builds it from an
// installed prefix alone): it builds items with AttributeValue's own
// members, converts a design document to an item and items back to JSON,
// and prints each result's DynamoDB JSON or JSON text, one per line, for the
// test to compare.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include <dalv/AttributeValue.h>
#include <dalv/dalv.h>

using json = nlohmann::json;

namespace {

void quiet(const char*) {}

void print(const char* what, const json& v) { std::cout << what << ' ' << v.dump() << '\n'; }

}  // namespace

int main() {
  SetLoggingCallback(quiet);

  // A small design document to one item and back.
  const json document = {
      {"well_depth", 5000.5},
      {"platform", "linux"},
      {"lib", {1, 0}},
      {"diag", {{"spm", 8}, {"pump", {{"fit", 0.003}, {"n", 2}}}, {"dyn", {{0.5, 1000.25}}}}},
      {"pred", {{"usePumpingUnitForPosition", true}, {"upsc_count", 400}}},
      {"designid", "left out"}};
  const std::shared_ptr<AttributeValue> item = BuildDynamoDbDesignFromJson(document);
  print("item", item->ToJson());
  print("back", BuildJsonDesignFromDynamoDb(*item));

  // An item built by hand, with every maker and setter.
  std::shared_ptr<AttributeValue> map = AttributeValue::MakeM();
  map->AddMEntry("int", AttributeValue::MakeN("12"));
  map->AddMEntry("float", AttributeValue::MakeN("0.1"));
  map->AddMEntry("text", AttributeValue::MakeS("well"));
  map->AddMEntry("flag", AttributeValue::MakeBool(true));
  std::shared_ptr<AttributeValue> list = AttributeValue::MakeL();
  list->AddLItem(AttributeValue::MakeN("3"));
  list->AddLItem(AttributeValue::MakeM());
  map->AddMEntry("list", list);
  AttributeValue changed;
  changed.SetS("first").SetN("7.5");
  AttributeValue copy = changed;  // inline copy and move, as a host has them
  AttributeValue moved = std::move(copy);
  map->AddMEntry("changed", std::make_shared<AttributeValue>(moved));
  map->AddMEntry("off", std::make_shared<AttributeValue>(AttributeValue().SetBool(false)));
  SetFloatOnMapAttr("half", map.get(), json{{"half", 0.5}});
  SetMapOnAttr(map, json{{"sci", 1.5}});
  print("made", map->ToJson());
  print("read", BuildJsonDesignFromDynamoDb(*map));
  std::cout << "types " << static_cast<int>(map->GetType()) << ' '
            << static_cast<int>(map->GetM().at("list")->GetType()) << ' ' << map->GetM().size()
            << '\n';
  return 0;
}
