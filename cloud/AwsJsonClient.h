// Calls of the AWS JSON 1.0/1.1 protocol: "POST /" with the operation in
// X-Amz-Target and a JSON body, answered by 200 and a JSON body, or by an
// error whose name says what went wrong.  Network failures, 5xx replies and
// throttling are retried twice with back-off before the failure is judged.
#pragma once

#include <atomic>
#include <string>

#include "cloud/CloudSettings.h"
#include "cloud/HttpClient.h"
#include "cloud/JsonText.h"

// How a call failed, as the sign-in judges it.
enum class AwsFailure {
  None,           // success
  NotAuthorized,  // the service's NotAuthorizedException
  Network,        // no reply came (no connection, time-out)
  Other,          // any other error, also a 5xx after the retries
};

struct AwsProtocol {
  const char* targetPrefix;  // before "." in X-Amz-Target
  const char* jsonVersion;   // "1.0" or "1.1"
};
constexpr AwsProtocol kUserPoolApi{"AWSCognitoIdentityProviderService", "1.1"};
constexpr AwsProtocol kIdentityPoolApi{"AWSCognitoIdentityService", "1.1"};
constexpr AwsProtocol kDynamoDbApi{"DynamoDB_20120810", "1.0"};

// Temporary credentials that sign a request (Signature Version 4).
struct AwsSigning {
  std::string service;  // "dynamodb"
  std::string accessKeyId, secretKey, sessionToken;
};

struct AwsCall {
  const ServiceAddress* address = nullptr;
  AwsProtocol protocol{};
  const char* operation = "";
  nlohmann::json request;
  const AwsSigning* signing = nullptr;
  const std::atomic<bool>* abort = nullptr;  // stop request of the caller's thread
  long connectTimeoutMs = 5000;
  long timeoutMs = 30000;
};

struct AwsReply {
  AwsFailure failure = AwsFailure::Other;
  int status = 0;         // HTTP status of the last attempt; 0 without a reply
  std::string errorName;  // e.g. "NotAuthorizedException"
  std::string message;    // the service's or the transport's text, logged as data
  bool stopped = false;   // ended by the caller's stop request
  nlohmann::json body;    // the reply of a successful call
  bool ok() const { return failure == AwsFailure::None; }
};

// Sends call, retrying as above.  Never throws for a failed exchange.
AwsReply CallAws(HttpClient& http, const AwsCall& call);

// The error name of a failed reply: x-amzn-ErrorType up to ':', else the
// body's "__type" after its last '#'.
std::string AwsErrorName(const HttpExchange& exchange, const nlohmann::json& body);
