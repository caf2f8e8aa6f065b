/*
 * Sends one AWS JSON call over the caller's HttpClient and sorts the outcome into an AwsReply.
 * CallAws builds the request once and then loops: judge turns each exchange into a reply, and
 * worthRetrying decides from that reply whether another attempt follows a back-off. The reply
 * returned is that of the last attempt; failures of earlier ones are dropped.
 */
#include "cloud/AwsJsonClient.h"

#include "cloud/Clock.h"

using json = nlohmann::json;

namespace {

// Counts the attempts after the first, so a call makes at most three exchanges, with waits of 100
// and 200 ms between them.
constexpr int kRetries = 2;
constexpr int64_t kFirstBackoffMs = 100;

bool isThrottling(int status, const std::string& name) {
  return status == 429 || name == "ThrottlingException" || name == "Throttling" ||
         name == "TooManyRequestsException" || name == "ProvisionedThroughputExceededException" ||
         name == "RequestLimitExceeded";
}

HttpRequest buildRequest(const AwsCall& call) {
  HttpRequest r;
  r.method = "POST";
  r.url = call.address->url;
  r.allowHttp = call.address->allowHttp;
  r.connectTimeoutMs = call.connectTimeoutMs;
  r.timeoutMs = call.timeoutMs;
  r.abort = call.abort;
  r.headers.push_back(std::string("X-Amz-Target: ") + call.protocol.targetPrefix + "." +
                      call.operation);
  r.headers.push_back(std::string("Content-Type: application/x-amz-json-") +
                      call.protocol.jsonVersion);
  r.body = DumpJson(call.request);
  r.sendBody = true;
  // Without signing the request goes out unsigned. With it, libcurl signs from the provider,
  // region and service text, and the session token travels as a header of its own.
  if (const AwsSigning* s = call.signing) {
    r.sigV4 = std::string("aws:amz:") + cloudsettings::kRegion + ":" + s->service;
    r.accessKeyId = s->accessKeyId;
    r.secretKey = s->secretKey;
    if (!s->sessionToken.empty()) r.headers.push_back("X-Amz-Security-Token: " + s->sessionToken);
  }
  return r;
}

// Judges one exchange.
AwsReply judge(const HttpExchange& x) {
  // Starts as Other, so a path that sets only a message ends as Other. A 200 whose body is no JSON
  // object is such a case and is not retried.
  AwsReply reply;
  if (x.aborted) {
    reply.failure = AwsFailure::Network;
    reply.stopped = true;
    reply.message = "stopped";
    return reply;
  }
  if (x.tooLarge) {
    reply.status = static_cast<int>(x.status);
    reply.message = "the reply is larger than the library accepts";
    return reply;
  }
  if (!x.replied) {
    reply.failure = AwsFailure::Network;
    reply.message = x.failure;
    return reply;
  }
  reply.status = static_cast<int>(x.status);
  std::string why;
  json body = ParseJsonText(x.body, why);
  if (x.status == 200) {
    if (body.is_discarded() || !body.is_object()) {
      reply.message = "the reply is not a JSON object: " + why;
      return reply;
    }
    reply.failure = AwsFailure::None;
    reply.body = std::move(body);
    return reply;
  }
  // An error body that is not JSON becomes null; the name can still come from the header, and the
  // message falls back to the HTTP status.
  if (body.is_discarded()) body = json();
  reply.errorName = AwsErrorName(x, body);
  if (body.is_object()) {
    for (const char* key : {"message", "Message"}) {
      auto it = body.find(key);
      if (it != body.end() && it->is_string()) {
        reply.message = it->get<std::string>();
        break;
      }
    }
  }
  if (reply.message.empty()) reply.message = "HTTP status " + std::to_string(x.status);
  reply.failure =
      reply.errorName == "NotAuthorizedException" ? AwsFailure::NotAuthorized : AwsFailure::Other;
  return reply;
}

bool worthRetrying(const AwsReply& r) {
  // Must come first: a stopped reply also carries Network, which the next line would retry.
  if (r.stopped) return false;
  return r.failure == AwsFailure::Network || r.status >= 500 || isThrottling(r.status, r.errorName);
}

}  // namespace

std::string AwsErrorName(const HttpExchange& exchange, const json& body) {
  std::string name = exchange.Header("x-amzn-errortype");
  // "SomeException:detail" gives "SomeException"; without a colon find returns npos and substr
  // keeps the whole text.
  if (!name.empty()) return name.substr(0, name.find(':'));
  if (body.is_object()) {
    auto it = body.find("__type");
    if (it != body.end() && it->is_string()) {
      const std::string& type = it->get_ref<const std::string&>();
      const std::size_t hash = type.rfind('#');
      return hash == std::string::npos ? type : type.substr(hash + 1);
    }
  }
  return std::string();
}

AwsReply CallAws(HttpClient& http, const AwsCall& call) {
  if (!call.address || !call.address->usable) {
    AwsReply refused;
    refused.message = "the service address is not usable";
    return refused;
  }
  const HttpRequest request = buildRequest(call);
  AwsReply reply;
  int64_t backoff = kFirstBackoffMs;
  for (int attempt = 0;; ++attempt) {
    reply = judge(http.Perform(request));
    // Tested before the wait, so no time is spent sleeping after the third attempt.
    if (!worthRetrying(reply) || attempt == kRetries) break;
    // A stop request is looked at before the wait, not during it.
    if (call.abort && call.abort->load()) break;
    SleepMillis(backoff);
    backoff *= 2;
  }
  return reply;
}
