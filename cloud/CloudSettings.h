// The cloud link's settings: the build-time texts (eight of them published to
// the host as data symbols) and the addresses and time-outs a cloud link
// reads when it is made, where DALV_ environment variables may override the
// built-in values.
#pragma once

#include <string>

namespace cloudsettings {

// Build-time texts that the C interface does not publish.
extern const char* const kRegion;
extern const char* const kDesignServiceHost;
extern const char* const kAccessLogTable;
extern const char* const kAccessLogIdAttribute;
extern const char* const kAccessLogSubAttribute;
extern const char* const kDeviceIdKey;

}  // namespace cloudsettings

// One remote service's address.  An override that is not https, or http to a
// loopback host, is refused when the link is made: the service is then not
// usable and its calls fail without sending anything.
struct ServiceAddress {
  std::string url;  // scheme, host, port and path prefix
  bool usable = false;
  bool allowHttp = false;  // an http override to a loopback host
};

// What a cloud link reads once, at construction.
struct CloudConfig {
  ServiceAddress userPool;       // InitiateAuth
  ServiceAddress identityPool;   // GetId, GetCredentialsForIdentity
  ServiceAddress dynamoDb;       // PutItem, DescribeTable
  ServiceAddress designService;  // base of "/designs..."; no trailing "/"
  long connectTimeoutMs = 0;
  long timeoutMs = 0;
  long refreshRetrySeconds = 0;

  // The built-in values, with each DALV_ override applied (and every refused
  // override logged once).
  static CloudConfig FromEnvironment();
};

// Judges an address given by an override: https to any host, or http to
// 127.0.0.0/8, ::1 or localhost; no user information, query or fragment.
// Logs and answers an unusable address otherwise.
ServiceAddress CheckServiceOverride(const char* variable, const std::string& url);
