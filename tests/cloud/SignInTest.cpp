// Sign-in with a password, its failures, and the background refresh of a
// resumed sign-in, against cognito-local and the identity-pool fake.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "cloud/AuthFile.h"
#include "cloud/Clock.h"
#include "core/DalvObject.h"
#include "tests/cloud/CloudFixture.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

int ClosedLoopbackPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);  // nothing listens there any more
  return ntohs(a.sin_port);
}

void ExpectSignedOut(dalv_opaque* h) {
  awslink& link = Link(h);
  EXPECT_FALSE(link.HasValidTokens());
  const AwsCredentials c = link.Credentials();
  EXPECT_TRUE(c.accessKeyId.empty() && c.secretKey.empty() && c.sessionToken.empty());
  EXPECT_EQ(link.IdentityId(), "");
}

class SignIn : public CloudTest {
 protected:
  // Signs in on a link of its own and leaves the saved sign-in ready to be
  // resumed now; answers its refresh token.
  std::string SavedSignIn(const std::string& user) {
    {
      DesignHandle other;
      EXPECT_TRUE(SignInAs(other, user));
    }
    json doc = json::parse(slurp(home.AuthFile()));
    doc["lastAuthTest"] = NowSeconds() - 10;
    spit(home.AuthFile(), doc.dump(4));
    return doc["refreshtoken"].get<std::string>();
  }
  // Routes the user pool through the design fake, where "drop" cuts it off.
  void UserPoolThroughSwitch(bool dropped) {
    session.SwitchDesign({{"proxyTo", Peers()->cognito}, {"drop", dropped}});
    setenv("DALV_COGNITO_IDP_ENDPOINT", (session.DesignUrl() + "/").c_str(), 1);
  }
  static std::vector<int> CodesOn(const std::vector<RecordedStatus>& all, std::thread::id t,
                                  bool same) {
    std::vector<int> codes;
    for (const auto& s : all)
      if ((s.thread == t) == same) codes.push_back(s.code);
    return codes;
  }
  static bool WaitForLine(ChannelRecorder& rec, const std::string& needle) {
    for (int i = 0; i < 400; ++i) {
      if (rec.LinesContaining(needle)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
};

TEST_F(SignIn, PasswordSignInSavesAPrivateSignIn) {
  const int64_t t = 1700000000;
  ClockOverride clock(
      [&] { return t * 1000 + 123; },
      [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_EQ(Login(d, "alice", Password("alice").c_str()), 1);
  EXPECT_EQ(rec.Codes(), (std::vector<int>{51, 53}));
  EXPECT_EQ(rec.Statuses().back().text, "Login Success");
  EXPECT_TRUE(Link(d).HasValidTokens());
  EXPECT_EQ(Link(d).UserName(), "alice");  // the ID token names no "username"

  EXPECT_EQ(FileMode(home.Folder()), 0700u);
  EXPECT_EQ(FileMode(home.AuthFile()), 0600u);
  const std::string text = slurp(home.AuthFile());
  const json doc = json::parse(text);
  EXPECT_EQ(doc["expiration"], t + 2592000);
  EXPECT_EQ(doc["lastAuthTest"], t);
  EXPECT_EQ(doc["username"], "alice");
  EXPECT_EQ(doc["systemid"], Link(d).GetDeviceId());
  ASSERT_TRUE(doc["refreshtoken"].is_string());
  EXPECT_EQ(text, doc.dump(4));  // keys in byte order, indented by 4, no final newline
  EXPECT_LT(text.find("\"expiration\""), text.find("\"lastAuthTest\""));
  EXPECT_LT(text.find("\"refreshtoken\""), text.find("\"systemid\""));

  // Tokens are JSON Web Tokens ("eyJ..."): none, nor the password, is logged.
  for (const auto& line : rec.Lines()) {
    EXPECT_EQ(line.find(Password("alice")), std::string::npos) << line;
    EXPECT_EQ(line.find("eyJ"), std::string::npos) << line;
  }
  for (const auto& s : rec.Statuses()) EXPECT_EQ(s.text.find("eyJ"), std::string::npos);
}

enum class FileAfter { Gone, Kept };

struct LoginFailure {
  const char* name;
  const char* user;
  const char* password;  // null: the user's own password
  std::function<void(SignIn&, const FakeSession&)> arrange;
  bool signedInBefore;  // the same link held a sign-in when it tried
  std::vector<int> codes;
  const char* lastText;
  FileAfter file;
  friend void PrintTo(const LoginFailure& c, std::ostream* os) { *os << c.name; }
};

class SignInFailures : public SignIn, public ::testing::WithParamInterface<LoginFailure> {};

TEST_P(SignInFailures, FailsWithItsStatusesAndDropsTheOldSignIn) {
  const LoginFailure& c = GetParam();
  ChannelRecorder rec;
  std::unique_ptr<DesignHandle> d;
  if (c.signedInBefore) {
    d = std::make_unique<DesignHandle>();
    ASSERT_TRUE(SignInAs(*d, "alice"));
    ASSERT_TRUE(Link(*d).HasValidTokens());
  } else {
    DesignHandle other;
    ASSERT_TRUE(SignInAs(other, "alice"));
  }
  const std::string before = slurp(home.AuthFile());
  c.arrange(*this, session);
  if (!d) d = std::make_unique<DesignHandle>();
  rec.Clear();

  const std::string password = c.password ? c.password : Password(c.user);
  EXPECT_EQ(Login(*d, c.user, password.c_str()), 0);
  EXPECT_EQ(rec.Codes(), c.codes);
  if (c.lastText) {
    EXPECT_EQ(rec.Statuses().back().text, c.lastText);
  }
  ExpectSignedOut(*d);
  if (c.file == FileAfter::Gone) {
    EXPECT_FALSE(FileExists(home.AuthFile()));
  } else {
    EXPECT_EQ(slurp(home.AuthFile()), before);
  }
}

auto nothing = [](SignIn&, const FakeSession&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SignInFailures,
    ::testing::Values(
        LoginFailure{"UnknownUser",
                     "mallory",
                     "Some-Password-9",
                     nothing,
                     true,
                     {51, 50, 54},
                     "Login Failed",
                     FileAfter::Gone},
        LoginFailure{"ClosedPort",
                     "alice",
                     nullptr,
                     [](SignIn&, const FakeSession&) {
                       setenv("DALV_COGNITO_IDP_ENDPOINT",
                              LoopbackUrl(ClosedLoopbackPort(), "/").c_str(), 1);
                     },
                     false,
                     {51, 50, 55},
                     "Login Failed - Network Error",
                     FileAfter::Gone},
        LoginFailure{"ServiceUnavailable",
                     "alice",
                     nullptr,
                     [](SignIn&, const FakeSession& s) {
                       // Three answers of 503: the call and its two retries.
                       s.SwitchDesign({{"replies", json::array({{{"status", 503}},
                                                                {{"status", 503}},
                                                                {{"status", 503}}})}});
                       setenv("DALV_COGNITO_IDP_ENDPOINT", (s.DesignUrl() + "/").c_str(), 1);
                     },
                     false,
                     {51},
                     nullptr,
                     FileAfter::Kept},
        LoginFailure{"WrongPassword",
                     "alice",
                     "Not-Her-Password",
                     nothing,
                     true,
                     {51},
                     nullptr,
                     FileAfter::Kept},
        LoginFailure{"Challenge", "newbie", nullptr, nothing, true, {51}, nullptr, FileAfter::Kept},
        LoginFailure{"GetId400",
                     "alice",
                     nullptr,
                     [](SignIn&, const FakeSession& s) {
                       s.SwitchIdentity({{"getId", 400}});
                     },
                     true,
                     {51},
                     nullptr,
                     FileAfter::Kept},
        LoginFailure{"Credentials400",
                     "alice",
                     nullptr,
                     [](SignIn&, const FakeSession& s) {
                       s.SwitchIdentity({{"credentials", 400}});
                     },
                     true,
                     {51, 54},
                     "Login Refresh Failed Credentials",
                     FileAfter::Kept}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(SignIn, EmptyPasswordWithoutSavedSignInSendsNothing) {
  ChannelRecorder rec;
  DesignHandle d;
  EXPECT_EQ(Login(d, "alice", ""), 0);
  EXPECT_TRUE(rec.Codes().empty());
}

TEST_F(SignIn, ResumedSignInRefreshesOnItsThread) {
  SavedSignIn("alice");
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_EQ(Login(d, "alice", ""), 1);
  EXPECT_FALSE(Link(d).HasValidTokens());  // until the refresh has succeeded... or already has
  ASSERT_TRUE(rec.WaitFor(63));
  EXPECT_TRUE(Link(d).HasValidTokens());
  const auto all = rec.Statuses();
  const auto host = std::this_thread::get_id();
  EXPECT_EQ(CodesOn(all, host, true), (std::vector<int>{12}));
  EXPECT_EQ(CodesOn(all, host, false), (std::vector<int>{61, 63}));
  ASSERT_TRUE(WaitForLine(rec, "the refresh thread ends"));
  const json doc = json::parse(slurp(home.AuthFile()));
  EXPECT_GE(doc["expiration"].get<int64_t>(), NowSeconds() + 2592000 - 2);
}

TEST_F(SignIn, NetworkFailureIsRetriedEachInterval) {
  setenv("DALV_REFRESH_RETRY_SECONDS", "1", 1);
  SavedSignIn("alice");
  UserPoolThroughSwitch(true);
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_EQ(Login(d, "alice", ""), 1);
  ASSERT_TRUE(rec.WaitFor(65, 2));
  session.SwitchDesign({{"drop", false}});
  ASSERT_TRUE(rec.WaitFor(63));
  ASSERT_TRUE(WaitForLine(rec, "the refresh thread ends"));
  const auto all = rec.Statuses();
  const auto host = std::this_thread::get_id();
  const std::vector<int> thread = CodesOn(all, host, false);
  // Two failed tries, each one 61 65 12, then the good one.
  ASSERT_GE(thread.size(), 8u);
  EXPECT_EQ(std::vector<int>(thread.begin(), thread.begin() + 6),
            (std::vector<int>{61, 65, 12, 61, 65, 12}));
  EXPECT_EQ(std::vector<int>(thread.end() - 2, thread.end()), (std::vector<int>{61, 63}));
  EXPECT_TRUE(Link(d).HasValidTokens());
  // One try per interval: each 61 sent one InitiateAuth and its two retries.
  std::size_t tries = 0, initiateAuth = 0;
  for (int c : thread) tries += c == 61;
  for (const auto& e : session.DesignLog()) {
    initiateAuth +=
        e["headers"].value("x-amz-target", "").find("InitiateAuth") != std::string::npos;
  }
  EXPECT_EQ(initiateAuth, 3 * (tries - 1) + 1);
}

TEST_F(SignIn, RevokedRefreshTokenSignsOut) {
  const std::string token = SavedSignIn("alice");
  const PlainReply revoked =
      PlainHttp("POST", LoopbackUrl(Peers()->cognito, "/"),
                json{{"Token", token}, {"ClientId", AWS_CLIENT_ID}}.dump(),
                "application/x-amz-json-1.1", "AWSCognitoIdentityProviderService.RevokeToken");
  ASSERT_EQ(revoked.status, 200) << revoked.body;
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_EQ(Login(d, "alice", ""), 1);
  ASSERT_TRUE(WaitForLine(rec, "the refresh thread ends"));
  const auto all = rec.Statuses();
  EXPECT_EQ(CodesOn(all, std::this_thread::get_id(), false),
            (std::vector<int>{61, 50, 64, 10, 50}));
  for (const auto& s : all) {
    if (s.code == 64) {
      EXPECT_EQ(s.text, "Login Refresh Failed");
    }
  }
  EXPECT_FALSE(FileExists(home.AuthFile()));
  ExpectSignedOut(d);
}

// What stops a refresh thread that waits before its retry.
struct StopCase {
  const char* name;
  std::function<void(SignIn&, std::unique_ptr<DesignHandle>&)> stop;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopDuringRetryWait : public SignIn, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringRetryWait, ReturnsAtOnceAndTheOldThreadFallsSilent) {
  setenv("DALV_REFRESH_RETRY_SECONDS", "60", 1);
  SavedSignIn("alice");
  UserPoolThroughSwitch(true);
  ChannelRecorder rec;
  auto d = std::make_unique<DesignHandle>();
  ASSERT_EQ(Login(*d, "alice", ""), 1);
  ASSERT_TRUE(rec.WaitFor(12, 2));  // the host's 12, then the thread's before its wait
  session.SwitchDesign({{"drop", false}});
  std::thread::id refreshThread;
  for (const auto& s : rec.Statuses())
    if (s.code == 65) refreshThread = s.thread;

  const auto start = Clock::now();
  GetParam().stop(*this, d);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  const std::size_t seen = CodesOn(rec.Statuses(), refreshThread, true).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(CodesOn(rec.Statuses(), refreshThread, true).size(), seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopDuringRetryWait,
    ::testing::Values(
        StopCase{"Logout", [](SignIn&, std::unique_ptr<DesignHandle>& d) { Logout(*d); }},
        StopCase{"DeleteDesign", [](SignIn&, std::unique_ptr<DesignHandle>& d) { d.reset(); }},
        StopCase{"PasswordLogin",
                 [](SignIn& t, std::unique_ptr<DesignHandle>& d) {
                   EXPECT_TRUE(t.SignInAs(*d, "alice"));
                 }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(SignIn, LogoutFromACallbackOnTheRefreshThread) {
  SavedSignIn("alice");
  ChannelRecorder rec;
  DesignHandle d;
  const auto host = std::this_thread::get_id();
  rec.OnStatus([&](int code) {
    if (code == 61 && std::this_thread::get_id() != host) {
      EXPECT_EQ(Logout(d), 0);
    }
  });
  ASSERT_EQ(Login(d, "alice", ""), 1);
  ASSERT_TRUE(WaitForLine(rec, "the refresh thread ends"));
  rec.OnStatus(nullptr);
  for (int code : rec.Codes()) EXPECT_TRUE(code == 12 || code == 61) << code;
  ExpectSignedOut(d);
  EXPECT_FALSE(FileExists(home.AuthFile()));
  EXPECT_EQ(Login(d, "alice", ""), 0);  // nothing left to resume
}

TEST_F(SignIn, LoginFromACallbackOnTheRefreshThreadIsRefused) {
  SavedSignIn("alice");
  ChannelRecorder rec;
  DesignHandle d;
  const auto host = std::this_thread::get_id();
  int fromCallback = -1;
  rec.OnStatus([&](int code) {
    if (code == 61 && std::this_thread::get_id() != host) fromCallback = Login(d, "alice", "x");
  });
  ASSERT_EQ(Login(d, "alice", ""), 1);
  ASSERT_TRUE(rec.WaitFor(63));
  rec.OnStatus(nullptr);
  EXPECT_EQ(fromCallback, 0);
  EXPECT_TRUE(Link(d).HasValidTokens());
}

TEST_F(SignIn, DeleteFromACallbackOnTheRefreshThreadIsRefused) {
  SavedSignIn("alice");
  ChannelRecorder rec;
  dalv_opaque* const h = CreateDalvObj();
  const auto host = std::this_thread::get_id();
  std::atomic<std::size_t> deleteLines{0};
  std::atomic<bool> liveAfterDelete{false};
  rec.OnStatus([&](int code) {
    if (code != 61 || std::this_thread::get_id() == host) return;
    const std::size_t before = rec.Lines().size();
    DeleteDalvObj(h);
    deleteLines = rec.Lines().size() - before;
    liveAfterDelete = std::string(GetDesignTitle(h)) == "New Design";
  });
  ASSERT_EQ(Login(h, "alice", ""), 1);
  ASSERT_TRUE(rec.WaitFor(63));  // the refresh goes on to its end
  ASSERT_TRUE(WaitForLine(rec, "the refresh thread ends"));
  rec.OnStatus(nullptr);
  EXPECT_EQ(deleteLines, 1u);
  EXPECT_EQ(rec.LinesContaining("DeleteDalvObj: not possible on the design's own refresh thread"),
            1u);
  EXPECT_TRUE(liveAfterDelete);
  EXPECT_TRUE(Link(h).HasValidTokens());

  // The host deletes it from its own thread, and the handle is gone.
  DeleteDalvObj(h);
  rec.Clear();
  EXPECT_STREQ(GetDesignTitle(h), "");
  EXPECT_EQ(rec.LinesContaining("unknown or deleted design handle"), 1u);
}

}  // namespace
