// The cloud link of one design: the sign-in of one user (tokens, identity-pool
// credentials, the background refresh), the design service's HTTP client and
// the list of stored designs of the last fetch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/AwsJsonClient.h"
#include "cloud/CloudSettings.h"
#include "cloud/HttpClient.h"
#include "cloud/JsonText.h"
#include "dalv/dalv.h"

// Kind of the last failed refresh.
enum RefreshFailureKind : int32_t {
  kRefreshNone = 0,           // also after a successful refresh
  kRefreshNetwork = 1,        // no reply from the user pool
  kRefreshNotAuthorized = 2,  // the user pool refused the refresh token
  kRefreshOther = 3,
};

// Status codes sent to the host's status callback.
enum CloudStatus : int {
  kStatusRefreshGaveUp = 10,
  kStatusResuming = 12,  // also: a refresh is retried after a network failure
  kStatusSignedOut = 50,
  kStatusLoginStarted = 51,
  kStatusLoginSuccess = 53,
  kStatusLoginFailed = 54,
  kStatusLoginNetwork = 55,
  kStatusRefreshStarted = 61,
  kStatusRefreshSuccess = 63,
  kStatusRefreshFailed = 64,
  kStatusRefreshNetwork = 65,
};

// Identity-pool credentials of a sign-in.
struct AwsCredentials {
  std::string accessKeyId, secretKey, sessionToken;
  int64_t expiration = INT64_MAX;  // seconds since 1970; the latest time when unknown
  bool empty() const { return accessKeyId.empty() && secretKey.empty(); }
};

// The result of one design-service request.
struct HttpResult_t {
  bool ok = false;  // a reply with a status in 200..299
  int status = 0;   // 0 when nothing was sent or no reply came
  std::string body;
  std::string error;  // empty when ok
};

class awslink {
 public:
  awslink();
  ~awslink();
  awslink(const awslink&) = delete;
  awslink& operator=(const awslink&) = delete;

  // Sign-in.  user and password are checked by the caller.  An empty password
  // resumes the saved sign-in on the refresh thread.  1 signed in or resuming.
  int Login(const char* user, const char* password);
  // Signs out; always 0.
  int Logout();
  bool HasValidTokens();

  // Design service.
  HttpResult_t DoHttpRequest(const std::string& method, const std::string& path,
                             const std::string& body);
  int HandleTokenRefreshIfNeeded(int status);

  // Design storage.  Identifiers are checked here (see IsUsableDesignId).
  bool FetchDesigns();
  int GetDesignCount() const { return designCount; }
  int GetDesigns(DesignInfo_t* out) const;
  nlohmann::json GetDesign(const char* id);
  bool SaveDesign(bool overwrite, nlohmann::json document);
  bool DeleteDesign(const char* id);

  // Access log.
  void RunTest();
  int LogAccess();

  std::string GetDeviceId();
  void StopAndJoinRefreshThread();
  // Whether the calling thread is this link's refresh thread.
  bool OnRefreshThread() const;

  // For tests and benchmarks: whether the design service's client exists and
  // how many connections it opened; the user of the sign-in.
  bool HasHttpClient() const { return httpClient != nullptr; }
  long DesignServiceConnections() const { return httpClient ? httpClient->ConnectionsOpened() : 0; }
  std::string UserName();
  std::string Sub();
  std::string IdentityId();
  AwsCredentials Credentials();

 private:
  struct RefreshOutcome {
    bool ok = false;
    RefreshFailureKind kind = kRefreshNone;
    bool kindKept = false;  // a credentials failure leaves the kind as it was
    bool stopped = false;   // ended by the stop request
  };
  struct SignInTokens {
    std::string access, id, refresh;
  };

  int DoLogin(const std::string& user, const std::string& password);
  RefreshOutcome RefreshLogin(const std::string& user, const std::string& refreshToken,
                              const std::atomic<bool>* abort);
  void BackgroundRefreshLogin(std::string user, std::string refreshToken);
  void ParseJWTAndExtractUserInfo(const std::string& idToken, const std::string& user,
                                  const char* caller);
  // Steps of a sign-out after the refresh thread is dealt with.
  void SignOut();
  // Waits before a retry; false when a stop was requested.
  bool WaitBeforeRetry();
  void EnsureHttpClient();

  // Identity pool: IdentityId and credentials for an ID token.
  AwsReply GetId(const std::string& idToken, const std::atomic<bool>* abort);
  AwsReply GetCredentialsForIdentity(const std::string& identity, const std::string& idToken,
                                     const std::atomic<bool>* abort);
  AwsReply InitiateAuth(const char* flow, const std::string& user, const char* secretName,
                        const std::string& secret, const std::atomic<bool>* abort);
  // Stores a completed sign-in under tokenMutex.
  void StoreSignIn(const std::string& identity, const AwsCredentials& creds,
                   const SignInTokens& tokens);
  AwsCall MakeCall(const ServiceAddress& address, AwsProtocol protocol, const char* op,
                   nlohmann::json request, const std::atomic<bool>* abort) const;

  // One request to the design service with the refresh-and-repeat after a 401.
  HttpResult_t RequestWithRefresh(const char* method, const std::string& path,
                                  const std::string& body);
  // The sign-in test of every storage call; logs when signed out.
  bool SignedInFor(const char* call);

  const CloudConfig config;
  HttpClient awsHttp;  // Cognito and DynamoDB calls

  // Guarded by tokenMutex.
  AwsCredentials creds;
  std::string userName;
  std::string sub;
  std::string identityId;

  int32_t designCount = -1;
  std::vector<DesignInfo_t> designs;

  std::unique_ptr<std::thread> refreshThread;  // guarded by threadMutex
  std::atomic<bool> stopRefresh{false};        // stored under threadMutex
  std::mutex threadMutex;
  std::condition_variable stopSignal;  // with threadMutex
  std::atomic<RefreshFailureKind> refreshFailure{kRefreshNone};

  // Guarded by tokenMutex.
  std::string accessToken;
  std::string idToken;
  std::mutex tokenMutex;

  std::unique_ptr<HttpClient> httpClient;
  std::once_flag httpClientOnce;
};

// Whether id may name a stored design in a request path: at most 511 bytes
// (read no further than 512), not "." or "..", no control byte, and not empty
// unless allowEmpty.  Logs the refusal for caller.
bool IsUsableDesignId(const char* id, bool allowEmpty, const char* caller);

// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string UrlEncode(const std::string& text);
