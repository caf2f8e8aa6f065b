// Sign-in with a password or a saved refresh token, the background refresh
// of a resumed sign-in, and sign-out.
#include <system_error>

#include "base/Log.h"
#include "cloud/AuthFile.h"
#include "cloud/Clock.h"
#include "cloud/Identity.h"
#include "cloud/awslink.h"
#include "dalv/dalv.h"

using json = nlohmann::json;

extern thread_local const awslink* currentRefreshLink;

namespace {

std::string textMember(const json& object, const char* key) {
  if (!object.is_object()) return std::string();
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The identity pool's credentials in a GetCredentialsForIdentity reply.
bool readCredentials(const json& reply, AwsCredentials& out) {
  auto it = reply.find("Credentials");
  if (it == reply.end() || !it->is_object()) return false;
  out.accessKeyId = textMember(*it, "AccessKeyId");
  out.secretKey = textMember(*it, "SecretKey");
  out.sessionToken = textMember(*it, "SessionToken");
  out.expiration = INT64_MAX;  // the reply's expiration is not kept
  return !out.accessKeyId.empty() && !out.secretKey.empty();
}

}  // namespace

AwsCall awslink::MakeCall(const ServiceAddress& address, AwsProtocol protocol, const char* op,
                          json request, const std::atomic<bool>* abort) const {
  AwsCall call;
  call.address = &address;
  call.protocol = protocol;
  call.operation = op;
  call.request = std::move(request);
  call.abort = abort;
  call.connectTimeoutMs = config.connectTimeoutMs;
  call.timeoutMs = config.timeoutMs;
  return call;
}

AwsReply awslink::InitiateAuth(const char* flow, const std::string& user, const char* secretName,
                               const std::string& secret, const std::atomic<bool>* abort) {
  json request = {{"AuthFlow", flow},
                  {"ClientId", AWS_CLIENT_ID},
                  {"AuthParameters", {{AWS_USERNAME, user}, {secretName, secret}}}};
  return CallAws(
      awsHttp, MakeCall(config.userPool, kUserPoolApi, "InitiateAuth", std::move(request), abort));
}

AwsReply awslink::GetId(const std::string& token, const std::atomic<bool>* abort) {
  json request = {{"IdentityPoolId", AWS_IDENTITY_POOL_REGION_ID},
                  {"Logins", {{AWS_LOGIN_USER_POOL_URL, token}}}};
  AwsReply r = CallAws(
      awsHttp, MakeCall(config.identityPool, kIdentityPoolApi, "GetId", std::move(request), abort));
  if (r.ok() && textMember(r.body, "IdentityId").empty()) {
    r.failure = AwsFailure::Other;
    r.message = "the reply holds no IdentityId";
  }
  return r;
}

AwsReply awslink::GetCredentialsForIdentity(const std::string& identity, const std::string& token,
                                            const std::atomic<bool>* abort) {
  json request = {{"IdentityId", identity}, {"Logins", {{AWS_LOGIN_USER_POOL_URL, token}}}};
  return CallAws(awsHttp, MakeCall(config.identityPool, kIdentityPoolApi,
                                   "GetCredentialsForIdentity", std::move(request), abort));
}

void awslink::StoreSignIn(const std::string& identity, const AwsCredentials& newCreds,
                          const SignInTokens& tokens) {
  std::lock_guard<std::mutex> lock(tokenMutex);
  identityId = identity;
  creds = newCreds;
  accessToken = tokens.access;
  idToken = tokens.id;
}

int awslink::Login(const char* user, const char* password) {
  if (OnRefreshThread()) {
    Logme("ERROR: Login: not possible from a callback on this design's refresh thread");
    return 0;
  }
  StopAndJoinRefreshThread();
  {
    // Nothing of an earlier sign-in may go out with this one.
    std::lock_guard<std::mutex> lock(tokenMutex);
    userName.clear();
    sub.clear();
    identityId.clear();
    creds = AwsCredentials();
    accessToken.clear();
    idToken.clear();
  }
  if (*password) return DoLogin(user, password);

  const json saved = ReadAuthData();
  if (!IsAuthStillValid(saved)) return 0;
  Logme("Login: resuming the saved sign-in");
  std::string refreshToken = ReadRefreshToken(saved);
  {
    std::lock_guard<std::mutex> lock(threadMutex);
    stopRefresh = false;
    try {
      refreshThread = std::make_unique<std::thread>(&awslink::BackgroundRefreshLogin, this,
                                                    std::string(user), std::move(refreshToken));
    } catch (const std::system_error& e) {
      Logme("ERROR: Login: the refresh thread cannot start: %s", e.what());
      return 0;
    }
  }
  LogStatus(kStatusResuming, "Login Resuming");
  return 1;
}

int awslink::DoLogin(const std::string& user, const std::string& password) {
  LogStatus(kStatusLoginStarted, "Login Started");
  Logme("DoLogin: signing in with a password");
  AwsReply auth = InitiateAuth("USER_PASSWORD_AUTH", user, AWS_PASSWORD, password, nullptr);
  if (!auth.ok()) {
    Logme("DoLogin: the user pool refused the sign-in");
    switch (auth.failure) {
      case AwsFailure::NotAuthorized:
        Logme("DoLogin: user name or password not accepted");
        SignOut();
        LogStatus(kStatusLoginFailed, "Login Failed");
        break;
      case AwsFailure::Network:
        Logme("DoLogin: the user pool cannot be reached");
        SignOut();
        LogStatus(kStatusLoginNetwork, "Login Failed - Network Error");
        break;
      default:
        Logme("DoLogin: %s (%s, HTTP %d)", auth.message.c_str(), auth.errorName.c_str(),
              auth.status);
        break;
    }
    return 0;
  }
  const auto result = auth.body.find("AuthenticationResult");
  SignInTokens tokens;
  if (result != auth.body.end()) {
    tokens.access = textMember(*result, "AccessToken");
    tokens.id = textMember(*result, "IdToken");
    tokens.refresh = textMember(*result, "RefreshToken");
  }
  if (tokens.access.empty() || tokens.id.empty() || tokens.refresh.empty()) {
    Logme("DoLogin: the user pool asks for a further step (%s); not signed in",
          textMember(auth.body, "ChallengeName").c_str());
    return 0;
  }
  ParseJWTAndExtractUserInfo(tokens.id, user, "DoLogin()");

  AwsReply id = GetId(tokens.id, nullptr);
  if (!id.ok()) {
    Logme("DoLogin: GetId failed: %s", id.message.c_str());
    return 0;
  }
  const std::string identity = textMember(id.body, "IdentityId");
  AwsReply cred = GetCredentialsForIdentity(identity, tokens.id, nullptr);
  AwsCredentials newCreds;
  if (!cred.ok() || !readCredentials(cred.body, newCreds)) {
    Logme("DoLogin: GetCredentialsForIdentity failed: %s", cred.message.c_str());
    LogStatus(kStatusLoginFailed, "Login Refresh Failed Credentials");
    return 0;
  }
  StoreSignIn(
      textMember(cred.body, "IdentityId").empty() ? identity : textMember(cred.body, "IdentityId"),
      newCreds, tokens);
  const std::string device = GetDeviceId();
  const std::string name = UserName();
  Logme("DoLogin: signed in as %s", name.c_str());
  WriteAuthData(tokens.refresh, device, name, NowSeconds() + kAuthLifetimeSeconds);
  LogStatus(kStatusLoginSuccess, "Login Success");
  return 1;
}

awslink::RefreshOutcome awslink::RefreshLogin(const std::string& user,
                                              const std::string& refreshToken,
                                              const std::atomic<bool>* abort) {
  RefreshOutcome out;
  LogStatus(kStatusRefreshStarted, "Login Refresh Started");
  Logme("RefreshLogin: refreshing the sign-in");
  AwsReply auth = InitiateAuth("REFRESH_TOKEN_AUTH", user, AWS_REFRESH_TOKEN, refreshToken, abort);
  if (auth.stopped || (abort && abort->load())) {
    Logme("RefreshLogin: stopped");
    out.stopped = true;
    return out;
  }
  if (!auth.ok()) {
    Logme("RefreshLogin: the user pool refused the refresh");
    switch (auth.failure) {
      case AwsFailure::NotAuthorized:
        Logme("RefreshLogin: the refresh token is not accepted");
        out.kind = kRefreshNotAuthorized;
        refreshFailure = out.kind;
        SignOut();
        LogStatus(kStatusRefreshFailed, "Login Refresh Failed");
        break;
      case AwsFailure::Network:
        Logme("RefreshLogin: the user pool cannot be reached");
        out.kind = kRefreshNetwork;
        refreshFailure = out.kind;
        LogStatus(kStatusRefreshNetwork, "Login Refresh Failed - Network Error");
        break;
      default:
        Logme("RefreshLogin: %s (%s, HTTP %d)", auth.message.c_str(), auth.errorName.c_str(),
              auth.status);
        out.kind = kRefreshOther;
        refreshFailure = out.kind;
        break;
    }
    return out;
  }
  const auto result = auth.body.find("AuthenticationResult");
  SignInTokens tokens;
  if (result != auth.body.end()) {
    tokens.access = textMember(*result, "AccessToken");
    tokens.id = textMember(*result, "IdToken");
  }
  if (tokens.access.empty() || tokens.id.empty()) {
    Logme("RefreshLogin: the user pool asks for a further step (%s); not refreshed",
          textMember(auth.body, "ChallengeName").c_str());
    out.kind = kRefreshOther;
    refreshFailure = out.kind;
    return out;
  }
  AwsReply id = GetId(tokens.id, abort);
  if (!id.ok()) Logme("RefreshLogin: GetId failed: %s", id.message.c_str());
  const std::string identity = textMember(id.body, "IdentityId");
  ParseJWTAndExtractUserInfo(tokens.id, user, "RefreshLogin()");

  AwsReply cred = GetCredentialsForIdentity(identity, tokens.id, abort);
  AwsCredentials newCreds;
  if (cred.stopped || (abort && abort->load())) {
    Logme("RefreshLogin: stopped");
    out.stopped = true;
    return out;
  }
  if (!cred.ok() || !readCredentials(cred.body, newCreds)) {
    Logme("RefreshLogin: GetCredentialsForIdentity failed: %s", cred.message.c_str());
    LogStatus(kStatusRefreshFailed, "Login Refresh Failed Credentials");
    out.kind = refreshFailure.load();
    out.kindKept = true;
    return out;
  }
  const std::string newIdentity =
      textMember(cred.body, "IdentityId").empty() ? identity : textMember(cred.body, "IdentityId");
  StoreSignIn(newIdentity, newCreds, tokens);
  Logme("RefreshLogin: identity %s", newIdentity.c_str());
  const std::string device = GetDeviceId();
  const std::string name = UserName();
  Logme("RefreshLogin: refreshed the sign-in of %s", name.c_str());
  WriteAuthData(refreshToken, device, name, NowSeconds() + kAuthLifetimeSeconds);
  refreshFailure = kRefreshNone;
  out.ok = true;
  LogStatus(kStatusRefreshSuccess, "Login Refresh Success");
  return out;
}

void awslink::BackgroundRefreshLogin(std::string user, std::string refreshToken) {
  currentRefreshLink = this;
  try {
    Logme("BackgroundRefreshLogin: started for %s", user.c_str());
    // The thread judges its own failures: a refresh the host runs after a 401
    // may overwrite refreshFailure meanwhile.
    RefreshFailureKind last = kRefreshNone;
    while (!stopRefresh.load()) {
      Logme("BackgroundRefreshLogin: refreshing");
      const RefreshOutcome r = RefreshLogin(user, refreshToken, &stopRefresh);
      if (r.ok) {
        Logme("BackgroundRefreshLogin: the sign-in is refreshed");
        break;
      }
      if (r.stopped || stopRefresh.load()) break;
      if (!r.kindKept) last = r.kind;
      if (last == kRefreshNetwork) {
        Logme("BackgroundRefreshLogin: retrying in %ld seconds", config.refreshRetrySeconds);
        LogStatus(kStatusResuming, "Login Refresh Retrying");
        if (!WaitBeforeRetry()) break;
        continue;
      }
      Logme("BackgroundRefreshLogin: the refresh failed; signing out");
      LogStatus(kStatusRefreshGaveUp, last == kRefreshNotAuthorized
                                          ? "Login Refresh Refused - Signed Out"
                                          : "Login Refresh Failed - Signed Out");
      SignOut();
      break;
    }
    Logme("BackgroundRefreshLogin: the refresh thread ends");
  } catch (const std::exception& e) {
    Logme("ERROR: BackgroundRefreshLogin: %s", e.what());
  } catch (...) {
    Logme("ERROR: BackgroundRefreshLogin: unknown failure");
  }
  currentRefreshLink = nullptr;
}

void awslink::ParseJWTAndExtractUserInfo(const std::string& token, const std::string& user,
                                         const char* caller) {
  const json claims = DecodeJwtPayload(token);
  std::string newSub = "UNKNOWN", newName = "UNKNOWN";
  bool named = false;
  if (claims.is_object()) {
    auto s = claims.find("sub");
    if (s != claims.end() && s->is_string()) newSub = s->get<std::string>();
    auto u = claims.find("username");
    if (u != claims.end() && u->is_string()) {
      newName = u->get<std::string>();
      named = true;
    }
  }
  if (named) {
    Logme("%s: user %s", caller, newName.c_str());
  } else {
    newName = user;
    Logme("%s: the token names no user; the sign-in name is used", caller);
  }
  std::lock_guard<std::mutex> lock(tokenMutex);
  sub = newSub;
  userName = newName;
}

int awslink::Logout() {
  if (OnRefreshThread()) {
    // A host callback on the refresh thread: the thread cannot wait for
    // itself, so it is told to stop and ends once the callback returns.
    std::lock_guard<std::mutex> lock(threadMutex);
    stopRefresh = true;
  } else {
    StopAndJoinRefreshThread();
  }
  SignOut();
  return 0;
}

void awslink::SignOut() {
  DeleteAuthDataFile();
  {
    std::lock_guard<std::mutex> lock(tokenMutex);
    creds.accessKeyId.clear();
    creds.secretKey.clear();
    creds.sessionToken.clear();
    creds.expiration = NowSeconds();
    userName.clear();
    sub.clear();
    identityId.clear();
    accessToken.clear();
    idToken.clear();
  }
  Logme("Logout: signed out");
  LogStatus(kStatusSignedOut, "Logged Out");
}
