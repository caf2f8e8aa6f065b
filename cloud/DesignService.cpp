// Requests to the design-management service: one HTTPS exchange that carries
// the user's tokens, and the token refresh that follows a 401.
#include "base/Log.h"
#include "cloud/AuthFile.h"
#include "cloud/awslink.h"

namespace {

std::string errorText(int status) {
  switch (status) {
    case 401: return "Unauthorized - token may be expired";
    case 403: return "Forbidden - no access to resource";
    case 404: return "Not found";
    default: return "HTTP error: " + std::to_string(status);
  }
}

}  // namespace

void awslink::EnsureHttpClient() {
  // Makes the client on first use; threads that arrive together wait for the one that makes it. If
  // the constructor throws, the flag stays unset and the next request tries again.
  std::call_once(httpClientOnce, [this] { httpClient = std::make_unique<HttpClient>(); });
}

HttpResult_t awslink::DoHttpRequest(const std::string& method, const std::string& path,
                                    const std::string& body) {
  HttpResult_t result;
  std::string access, id;
  {
    // Both tokens are copied under one lock, so they are read as a pair, and the lock is released
    // before the slow exchange.
    std::lock_guard<std::mutex> lock(tokenMutex);
    if (accessToken.empty() || idToken.empty()) {
      result.error = "No authentication tokens available";
      return result;
    }
    access = accessToken;
    id = idToken;
  }
  EnsureHttpClient();
  if (method != "GET" && method != "POST" && method != "DELETE" && method != "PUT") {
    result.error = "Unsupported HTTP method: " + method;
    return result;
  }
  if (!config.designService.usable) {
    result.error = "The design service address is not usable";
    return result;
  }
  HttpRequest r;
  r.method = method;
  r.url = config.designService.url + path;
  r.allowHttp = config.designService.allowHttp;
  r.connectTimeoutMs = config.connectTimeoutMs;
  r.timeoutMs = config.timeoutMs;
  r.headers = {"Authorization: Bearer " + access, "X-Id-Token: " + id,
               "Content-Type: application/json"};
  // A body given with GET or DELETE is dropped without an error.
  if (!body.empty() && (method == "POST" || method == "PUT")) {
    r.body = body;
    r.sendBody = true;  // libcurl sends its length as Content-Length
  }
  HttpExchange x = httpClient->Perform(r);
  // Returns before ok is worked out from the status, so an oversized 200 does not reach the line
  // that marks success.
  if (x.tooLarge) {
    result.status = static_cast<int>(x.status);
    result.error = "HTTP reply larger than the library accepts";
    return result;
  }
  if (!x.replied) {
    result.error = "HTTP request failed - no response";
    return result;
  }
  result.status = static_cast<int>(x.status);
  result.body = std::move(x.body);
  result.ok = result.status >= 200 && result.status <= 299;
  if (!result.ok) result.error = errorText(result.status);
  return result;
}

// Answers 1 only when a refresh was made and succeeded, meaning that a repeat is worthwhile. The
// refresh token comes from the saved sign-in file, not from memory, and reading it also re-stamps
// that file.
int awslink::HandleTokenRefreshIfNeeded(int status) {
  if (status != 401) return 0;
  Logme("HandleTokenRefreshIfNeeded: the design service refused the token; refreshing");
  const std::string refreshToken = ReadRefreshToken(ReadAuthData());
  if (refreshToken.empty()) {
    Logme("HandleTokenRefreshIfNeeded: no refresh token available");
    return 0;
  }
  return RefreshLogin(UserName(), refreshToken, nullptr).ok ? 1 : 0;
}

// Repeats a request at most once. DoHttpRequest copies the tokens afresh on each call, so the
// repeat uses whatever the members hold after the refresh. If the refresh fails, the caller gets
// the first 401; if the repeat is refused too, it gets the second, with no further refresh.
HttpResult_t awslink::RequestWithRefresh(const char* method, const std::string& path,
                                         const std::string& body) {
  HttpResult_t r = DoHttpRequest(method, path, body);
  if (r.status == 401 && HandleTokenRefreshIfNeeded(401)) r = DoHttpRequest(method, path, body);
  return r;
}
