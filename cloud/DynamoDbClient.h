// A DynamoDB endpoint with the temporary credentials that sign its requests,
// made for one operation, and the wait for a table to become usable.
#pragma once

#include <string>

#include "cloud/AwsJsonClient.h"
#include "cloud/CloudSettings.h"
#include "cloud/HttpClient.h"

class DynamoDbClient {
 public:
  DynamoDbClient(const ServiceAddress& address, const std::string& accessKeyId,
                 const std::string& secretKey, const std::string& sessionToken,
                 long connectTimeoutMs, long timeoutMs);

  // One DynamoDB operation ("PutItem", "DescribeTable", ...).
  AwsReply Call(const char* operation, nlohmann::json request) const;

 private:
  const ServiceAddress& address_;
  AwsSigning signing_;
  long connectTimeoutMs_, timeoutMs_;
  mutable HttpClient http_;
};

// Asks for the table's status until it is ACTIVE, one second apart: true once
// it is; false after a failed request (logged) or 20 answers that were not.
bool waitTableActive(const std::string& table, const DynamoDbClient& client);
