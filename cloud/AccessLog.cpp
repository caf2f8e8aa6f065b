// The access log: one DynamoDB item per call of Test, signed with the
// sign-in's identity-pool credentials.
#include "base/Log.h"
#include "cloud/AttributeValue.h"
#include "cloud/Clock.h"
#include "cloud/DynamoDbClient.h"
#include "cloud/Identity.h"
#include "cloud/awslink.h"

using json = nlohmann::json;

namespace {

constexpr int kTableStatusTries = 20;

}  // namespace

DynamoDbClient::DynamoDbClient(const ServiceAddress& address, const std::string& accessKeyId,
                               const std::string& secretKey, const std::string& sessionToken,
                               long connectTimeoutMs, long timeoutMs)
    : address_(address),
      signing_{"dynamodb", accessKeyId, secretKey, sessionToken},
      connectTimeoutMs_(connectTimeoutMs),
      timeoutMs_(timeoutMs) {}

AwsReply DynamoDbClient::Call(const char* operation, json request) const {
  AwsCall call;
  call.address = &address_;
  call.protocol = kDynamoDbApi;
  call.operation = operation;
  call.request = std::move(request);
  call.signing = &signing_;
  call.connectTimeoutMs = connectTimeoutMs_;
  call.timeoutMs = timeoutMs_;
  return CallAws(http_, call);
}

bool waitTableActive(const std::string& table, const DynamoDbClient& client) {
  for (int i = 0; i < kTableStatusTries; ++i) {
    const AwsReply r = client.Call("DescribeTable", json{{"TableName", table}});
    if (!r.ok()) {
      Logme("waitTableActive: DescribeTable failed: %s", r.message.c_str());
      return false;
    }
    const json status = r.body.contains("Table") && r.body["Table"].is_object()
                            ? r.body["Table"].value("TableStatus", json())
                            : json();
    if (status.is_string() && status.get<std::string>() == "ACTIVE") return true;
    SleepMillis(1000);
  }
  return false;
}

void awslink::RunTest() {
  if (Credentials().empty()) {
    Logme("RunTest() failed because this->creds was not set");
    return;
  }
  LogAccess();
}

int awslink::LogAccess() {
  AwsCredentials c;
  std::string subject, name;
  {
    std::lock_guard<std::mutex> lock(tokenMutex);
    c = creds;
    subject = sub;
    name = userName;
  }
  if (c.empty()) return 0;
  const DynamoDbClient client(config.dynamoDb, c.accessKeyId, c.secretKey, c.sessionToken,
                              config.connectTimeoutMs, config.timeoutMs);
  AttributeValue item;
  item.AddMEntry(cloudsettings::kAccessLogIdAttribute, AttributeValue::MakeS(RandomUuid()));
  item.AddMEntry(cloudsettings::kAccessLogSubAttribute, AttributeValue::MakeS(subject));
  item.AddMEntry("thename", AttributeValue::MakeS(name));
  item.AddMEntry("ts", AttributeValue::MakeS(FormatGmtWithMillis(NowMillis())));
  const AwsReply r = client.Call(
      "PutItem", json{{"TableName", cloudsettings::kAccessLogTable}, {"Item", item.ToJson()["M"]}});
  if (!r.ok()) {
    Logme("ERROR: dynamodb: %s", r.message.c_str());
    return 0;
  }
  Logme("Successfully added Item!");
  return 1;
}
