/*
 * Works out a cloud link's addresses and time-outs from the build-time values and the environment.
 * An address variable that is set replaces the built-in address even when CheckServiceOverride
 * refuses it, so a bad override disables that service instead of falling back to the built-in one.
 * A bad number, in contrast, is logged and the default is used.
 */
#include "cloud/CloudSettings.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "cloud/BuildSettings.h"
#include "dalv/dalv.h"

namespace cloudsettings {
const char* const kRegion = DALV_SETTING_REGION;
const char* const kDesignServiceHost = DALV_SETTING_DESIGN_SERVICE_HOST;
const char* const kAccessLogTable = DALV_SETTING_ACCESS_LOG_TABLE;
const char* const kAccessLogIdAttribute = DALV_SETTING_ACCESS_LOG_ID_ATTRIBUTE;
const char* const kAccessLogSubAttribute = DALV_SETTING_ACCESS_LOG_SUB_ATTRIBUTE;
const char* const kDeviceIdKey = DALV_SETTING_DEVICE_ID_KEY;
}  // namespace cloudsettings

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlTextDeleter {
  void operator()(char* p) const { curl_free(p); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// One part of a parsed URL, or null when the URL has none.
CurlText urlPart(CURLU* u, CURLUPart part) {
  char* out = nullptr;
  // libcurl allocates the text, and CurlText releases it with curl_free. Any error, not only a
  // missing part, gives null.
  if (curl_url_get(u, part, &out, 0) != CURLUE_OK) return CurlText();
  return CurlText(out);
}

bool isLoopbackHost(const char* host) {
  // libcurl returns an IPv6 host with its brackets, hence "[::1]".
  if (strcasecmp(host, "localhost") == 0 || std::strcmp(host, "[::1]") == 0) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host, &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

ServiceAddress builtIn(std::string url) {
  ServiceAddress a;
  a.url = std::move(url);
  a.usable = true;
  return a;
}

ServiceAddress awsAddress(const char* variable, const char* service) {
  if (const char* v = std::getenv(variable)) return CheckServiceOverride(variable, v);
  return builtIn(std::string("https://") + service + "." + cloudsettings::kRegion +
                 ".amazonaws.com/");
}

// A whole number from the environment within [1, limit], else the default.
long numberSetting(const char* variable, long fallback, long limit) {
  const char* v = std::getenv(variable);
  if (!v) return fallback;
  // strtol sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  // "abc" stops at its start, "30s" leaves text behind, and "0" or "-5" falls below 1; each gives
  // the default.
  if (errno != 0 || end == v || *end != '\0' || n < 1 || n > limit) {
    Logme("ERROR: %s: '%s' is not a whole number from 1 to %ld; %ld is used", variable, v, limit,
          fallback);
    return fallback;
  }
  return n;
}

}  // namespace

ServiceAddress CheckServiceOverride(const char* variable, const std::string& url) {
  ServiceAddress refused;
  // Flags 0 make libcurl neither guess nor add a scheme, so a bare host name is refused.
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    Logme("ERROR: %s: '%s' is not a URL; the service is not used", variable, url.c_str());
    return refused;
  }
  CurlText scheme = urlPart(u.get(), CURLUPART_SCHEME);
  CurlText host = urlPart(u.get(), CURLUPART_HOST);
  if (!scheme || !host) {
    Logme("ERROR: %s: '%s' names no scheme or host; the service is not used", variable,
          url.c_str());
    return refused;
  }
  // Request paths are appended to the address as text; after a query or fragment they would become
  // part of it instead of the path.
  if (urlPart(u.get(), CURLUPART_USER) || urlPart(u.get(), CURLUPART_QUERY) ||
      urlPart(u.get(), CURLUPART_FRAGMENT)) {
    Logme("ERROR: %s: '%s' holds user information, a query or a fragment; the service is not used",
          variable, url.c_str());
    return refused;
  }
  const bool https = strcasecmp(scheme.get(), "https") == 0;
  const bool http = strcasecmp(scheme.get(), "http") == 0;
  if (!https && !(http && isLoopbackHost(host.get()))) {
    Logme("ERROR: %s: '%s' is neither https nor http to a loopback host; the service is not used",
          variable, url.c_str());
    return refused;
  }
  ServiceAddress a;
  // The text is kept as given, not rebuilt from its parts, so a trailing "/" is still there;
  // FromEnvironment strips it for the design service.
  a.url = url;
  a.usable = true;
  a.allowHttp = http;
  return a;
}

CloudConfig CloudConfig::FromEnvironment() {
  CloudConfig c;
  c.userPool = awsAddress("DALV_COGNITO_IDP_ENDPOINT", "cognito-idp");
  c.identityPool = awsAddress("DALV_COGNITO_IDENTITY_ENDPOINT", "cognito-identity");
  c.dynamoDb = awsAddress("DALV_DYNAMODB_ENDPOINT", "dynamodb");
  if (const char* v = std::getenv("DALV_DESIGN_SERVICE_URL"))
    c.designService = CheckServiceOverride("DALV_DESIGN_SERVICE_URL", v);
  else
    c.designService = builtIn(std::string("https://") + cloudsettings::kDesignServiceHost);
  // The request paths begin with "/".
  while (!c.designService.url.empty() && c.designService.url.back() == '/')
    c.designService.url.pop_back();

  // The upper limits are one hour for both time-outs, 3600000 ms, and one day for the retry
  // interval, 86400 s. A time-out of 3600001 is therefore refused and the build-time value used.
  constexpr long kHour = 3600;
  c.connectTimeoutMs = numberSetting("DALV_HTTP_CONNECT_TIMEOUT_MS",
                                     DALV_SETTING_HTTP_CONNECT_TIMEOUT_MS, kHour * 1000);
  c.timeoutMs = numberSetting("DALV_HTTP_TIMEOUT_MS", DALV_SETTING_HTTP_TIMEOUT_MS, kHour * 1000);
  c.refreshRetrySeconds =
      numberSetting("DALV_REFRESH_RETRY_SECONDS", DALV_SETTING_REFRESH_RETRY_SECONDS, 24 * kHour);
  return c;
}
