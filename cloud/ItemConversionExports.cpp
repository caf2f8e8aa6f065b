// The DynamoDB item conversions, exported for hosts that keep designs in
// DynamoDB themselves (cloud/ItemConversion.h does the work).  Nothing
// throws to the caller.
#include "base/CallGuard.h"
#include "cloud/ItemConversion.h"
#include "dalv/dalv.h"

using json = nlohmann::json;

DALV_EXPORT int SetFloatOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetFloat(key, map, obj); });
}

DALV_EXPORT int SetIntOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetInt(key, map, obj); });
}

DALV_EXPORT int SetBoolOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetBool(key, map, obj); });
}

DALV_EXPORT int SetStringOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetString(key, map, obj); });
}

DALV_EXPORT int SetMapOnAttr(std::shared_ptr<AttributeValue> attr, json value) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetMembers(attr.get(), value); });
}

DALV_EXPORT int SetListOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetList(key, map, obj); });
}

DALV_EXPORT int SetMapOnMapAttr(const std::string& key, AttributeValue* map, json obj) {
  return guardedCall(__func__, 0, [&] { return itemconversion::SetMapOnMap(key, map, obj); });
}

DALV_EXPORT json BuildJsonDesignFromDynamoDb(const AttributeValue& item) {
  return guardedCall(__func__, json(), [&] { return itemconversion::DocumentFromItem(item); });
}

DALV_EXPORT std::shared_ptr<AttributeValue> BuildDynamoDbDesignFromJson(json document) {
  return guardedCall(__func__, std::shared_ptr<AttributeValue>(),
                     [&] { return itemconversion::ItemFromDocument(document); });
}
