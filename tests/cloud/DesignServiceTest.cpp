// Requests to the design service: the transport rules, the failure texts, and
// the one refresh and repeat after a 401.
#include <nlohmann/json.hpp>

#include "cloud/AuthFile.h"
#include "core/DalvObject.h"
#include "tests/cloud/CloudFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// What reached the design service: no request, or one with this method,
// path, body and content-length header (null: no such header).
struct Sent {
  // A null method stands for no request at all, and the test then looks at no other field.
  const char* method;
  const char* path;
  const char* body;
  // Compared as text, since headers are logged as texts: the five bytes of "hello" give "5".
  const char* contentLength;
};
// Value-initialised, so its pointers are null and its method reads as nothing sent.
constexpr Sent kNothingSent{};

// One request, the replies scripted for it, the result wanted from the call and the request the
// service should have seen. A null sent.method goes with the cases that are refused before
// sending.
struct RequestCase {
  const char* name;
  bool signedIn;
  std::string method, path, body;
  json replies;  // scripted replies of the fake, or null
  bool ok;
  int status;
  std::string error;
  std::string answerBody;  // the body the result carries
  Sent sent;
  friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

// Named after the method under test. Inside the test the method is reached through Link(d), so the
// two names do not clash.
class DoHttpRequest : public CloudTest, public ::testing::WithParamInterface<RequestCase> {};

// Checks both ends of a call: the result handed to the caller, then the fake's log of what
// arrived. The second half matters for dropped bodies and unfollowed redirects, which the result
// alone would not show.
TEST_P(DoHttpRequest, AnswersAsItsReplyDeserves) {
  const RequestCase& c = GetParam();
  DesignHandle d;
  // The signed-out case skips this and so has no tokens to send.
  if (c.signedIn) {
    ASSERT_TRUE(SignInAs(d, "alice"));
  }
  // Null leaves the fake unscripted, which suits the cases that must never reach it.
  if (!c.replies.is_null()) session.SwitchDesign({{"replies", c.replies}});
  const HttpResult_t r = Link(d).DoHttpRequest(c.method, c.path, c.body);
  EXPECT_EQ(r.ok, c.ok);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.error, c.error);
  EXPECT_EQ(r.body, c.answerBody);
  const json log = session.DesignLog();
  // The log has to be empty here even for signed-in cases, so signing in leaves no entry in the
  // design service's log.
  if (!c.sent.method) {
    EXPECT_TRUE(log.empty()) << log.dump();
    return;
  }
  ASSERT_EQ(log.size(), 1u) << log.dump();  // one request, no redirect followed
  EXPECT_EQ(log[0]["method"], c.sent.method);
  EXPECT_EQ(log[0]["path"], c.sent.path);
  EXPECT_EQ(log[0]["body"], c.sent.body);
  const json& headers = log[0]["headers"];
  // Absence is checked as strictly as presence: a POST without a body must carry no content-length
  // header, not one of "0".
  if (c.sent.contentLength) {
    EXPECT_EQ(headers.value("content-length", ""), c.sent.contentLength);
  } else {
    EXPECT_FALSE(headers.contains("content-length")) << headers.dump();
  }
}

// Wraps a single reply in the list that the "replies" switch takes. The headers default to an
// empty object, and the redirect case uses them for its Location.
json reply(int status, const std::string& body = "", json headers = json::object()) {
  return json::array({{{"status", status}, {"body", body}, {"headers", headers}}});
}

// Status 0 means that no reply was had, as with the missing tokens and the refused methods.
// Methods are matched by exact case, so "get" is refused although "GET" works. 403 and 404 have
// texts of their own, while 500 and 302 share the "HTTP error: N" form. GET and DELETE drop the
// "abc" they are given, and "/designs/../x" must arrive with its dots unresolved.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoHttpRequest,
    ::testing::Values(RequestCase{"SignedOut", false, "GET", "/designs", "", nullptr, false, 0,
                                  "No authentication tokens available", "", kNothingSent},
                      RequestCase{"LowerCaseMethod", true, "get", "/designs", "", nullptr, false, 0,
                                  "Unsupported HTTP method: get", "", kNothingSent},
                      RequestCase{"Patch", true, "PATCH", "/designs", "", nullptr, false, 0,
                                  "Unsupported HTTP method: PATCH", "", kNothingSent},
                      RequestCase{"EmptyPost",
                                  true,
                                  "POST",
                                  "/designs",
                                  "",
                                  reply(200),
                                  true,
                                  200,
                                  "",
                                  "",
                                  {"POST", "/designs", "", nullptr}},
                      RequestCase{"PutFiveBytes",
                                  true,
                                  "PUT",
                                  "/designs/x",
                                  "hello",
                                  reply(200),
                                  true,
                                  200,
                                  "",
                                  "",
                                  {"PUT", "/designs/x", "hello", "5"}},
                      RequestCase{"DeleteDropsItsBody",
                                  true,
                                  "DELETE",
                                  "/designs/x",
                                  "abc",
                                  reply(204),
                                  true,
                                  204,
                                  "",
                                  "",
                                  {"DELETE", "/designs/x", "", nullptr}},
                      RequestCase{"GetDropsItsBody",
                                  true,
                                  "GET",
                                  "/designs",
                                  "abc",
                                  reply(200),
                                  true,
                                  200,
                                  "",
                                  "",
                                  {"GET", "/designs", "", nullptr}},
                      RequestCase{"Forbidden",
                                  true,
                                  "GET",
                                  "/designs",
                                  "",
                                  reply(403),
                                  false,
                                  403,
                                  "Forbidden - no access to resource",
                                  "",
                                  {"GET", "/designs", "", nullptr}},
                      RequestCase{"NotFound",
                                  true,
                                  "GET",
                                  "/designs/x",
                                  "",
                                  reply(404),
                                  false,
                                  404,
                                  "Not found",
                                  "",
                                  {"GET", "/designs/x", "", nullptr}},
                      RequestCase{"ServerError",
                                  true,
                                  "GET",
                                  "/designs",
                                  "",
                                  reply(500),
                                  false,
                                  500,
                                  "HTTP error: 500",
                                  "",
                                  {"GET", "/designs", "", nullptr}},
                      RequestCase{"RedirectNotFollowed",
                                  true,
                                  "GET",
                                  "/designs",
                                  "",
                                  reply(302, "", {{"Location", "/elsewhere"}}),
                                  false,
                                  302,
                                  "HTTP error: 302",
                                  "",
                                  {"GET", "/designs", "", nullptr}},
                      RequestCase{"PathSentAsBuilt",
                                  true,
                                  "GET",
                                  "/designs/../x",
                                  "",
                                  reply(200),
                                  true,
                                  200,
                                  "",
                                  "",
                                  {"GET", "/designs/../x", "", nullptr}}),
    [](const auto& i) { return std::string(i.param.name); });

// Looks at the two token headers and the content type, which is sent even on this GET without a
// body.
TEST_F(CloudTest, HeadersOnEveryRequest) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign({{"replies", reply(200, "{}")}});
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.body, "{}");
  const json log = session.DesignLog();
  ASSERT_EQ(log.size(), 1u);
  const json& h = log[0]["headers"];
  // rfind with start position 0 can match only at the very beginning, so a result of 0 is a prefix
  // test. The tokens differ from run to run, which is why just their start is compared.
  EXPECT_EQ(h["authorization"].get<std::string>().rfind("Bearer eyJ", 0), 0u);
  EXPECT_EQ(h["x-id-token"].get<std::string>().rfind("eyJ", 0), 0u);
  EXPECT_EQ(h["content-type"], "application/json");
}

// A 401 the service keeps giving is answered as such, with its body.
TEST_F(CloudTest, UnauthorizedKeepsTheServicesBody) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign({{"replies", reply(401, "{\"message\":\"expired\"}")}});
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  // A reply did arrive, so the status is 401 and not 0. The error text is the library's own, while
  // the service's explanation stays available in the body.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.error, "Unauthorized - token may be expired");
  EXPECT_EQ(r.body, "{\"message\":\"expired\"}");
}

// The tokens are looked at before an HTTP client is made, so a refused call leaves none behind.
// The result is ignored here because the SignedOut case covers it.
TEST_F(CloudTest, SignedOutRequestMakesNoClient) {
  DesignHandle d;
  Link(d).DoHttpRequest("GET", "/designs", "");
  EXPECT_FALSE(Link(d).HasHttpClient());
}

// The client is kept between calls and its connection reused. A client made anew for each request
// would bring the count to 5.
TEST_F(CloudTest, OneConnectionServesManyRequests) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Link(d).DoHttpRequest("GET", "/designs", "").ok);
  EXPECT_EQ(Link(d).DesignServiceConnections(), 1);
}

// Replies that never come: the time-out ends the wait.
struct SilentCase {
  const char* name;
  // Switches for the fake: one delays its reply by 3000 ms, the other drops the connection.
  json switches;
  friend void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
};

class NoReply : public CloudTest, public ::testing::WithParamInterface<SilentCase> {};

// Both ways of not answering must give the same result, so a caller sees one error text for a slow
// service and a lost connection.
TEST_P(NoReply, FailsWithinTheTimeOut) {
  // Set before the handle is made, in the same order as the tests that change the service's
  // address.
  setenv("DALV_HTTP_TIMEOUT_MS", "500", 1);
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign(GetParam().switches);
  const auto start = Clock::now();
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  // The limit lies between the 500 ms time-out and the 3000 ms delay. A call that waited for the
  // reply would overrun it, while a slow machine still has two seconds to spare. The steady clock
  // does not jump when the system time is set.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));  // the fake waits 3 s
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error, "HTTP request failed - no response");
}

INSTANTIATE_TEST_SUITE_P(Cases, NoReply,
                         ::testing::Values(SilentCase{"Slow", {{"delayMs", 3000}}},
                                           SilentCase{"Dropped", {{"drop", true}}}),
                         [](const auto& i) { return std::string(i.param.name); });

// A certificate that cannot be verified ends the call like a dropped connection, with the same
// error text.
TEST_F(CloudTest, SelfSignedServiceIsRefused) {
  // The text from c_str() lives until this statement ends, which is enough because setenv copies
  // it. The address has to be in place before the handle below is made.
  setenv("DALV_DESIGN_SERVICE_URL",
         ("https://127.0.0.1:" + std::to_string(Peers()->designTls) + "/s/" + TestSessionName())
             .c_str(),
         1);
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  EXPECT_EQ(r.error, "HTTP request failed - no response");
  EXPECT_TRUE(session.DesignLog().empty());  // no request got past the handshake
}

// The refusal is logged once, when the handle is made, and not at the first request. Signing in
// still works afterwards; the design request then fails with status 0.
TEST_F(CloudTest, HttpToAnotherHostIsRefusedUnsent) {
  setenv("DALV_DESIGN_SERVICE_URL", "http://designs.example.invalid/", 1);
  // Must come before the handle, whose construction logs the line that is counted next.
  LogCapture log;
  DesignHandle d;
  EXPECT_EQ(log.countContaining("DALV_DESIGN_SERVICE_URL"), 1u) << log.text();
  ASSERT_TRUE(SignInAs(d, "alice"));
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
}

// The body is 17 << 20, or 17825792, bytes. The error text differs from that of a missing reply,
// and no part of the body is handed on.
TEST_F(CloudTest, ReplyOverTheSizeCapIsRefused) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign(
      {{"replies", json::array({{{"status", 200}, {"body", std::string(17 << 20, 'x')}}})}});
  const HttpResult_t r = Link(d).DoHttpRequest("GET", "/designs", "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "HTTP reply larger than the library accepts");
  EXPECT_TRUE(r.body.empty());
}

// Adds nothing to the fixture; it gives the tests of the refresh after a 401 a suite name of their
// own.
class Refresh401 : public CloudTest {};

// The two logged requests are the refused one and its repeat. Both token headers must differ
// between them, which shows that the repeat was built from the refreshed tokens and not simply
// sent again.
TEST_F(Refresh401, OneRefreshThenTheRepeatCarriesNewTokens) {
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign({{"unauthorizedOncePerToken", true}});
  // Forgets what was recorded while signing in, so that the codes compared below come from the
  // fetch alone.
  rec.Clear();
  EXPECT_EQ(FetchDesigns(d, 1), 0);  // listed: none stored yet
  const json log = session.DesignLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0]["headers"]["authorization"], log[1]["headers"]["authorization"]);
  EXPECT_NE(log[0]["headers"]["x-id-token"], log[1]["headers"]["x-id-token"]);
  EXPECT_EQ(rec.Codes(), (std::vector<int>{61, 63}));
}

// The script holds a third reply, a 200, that would let another attempt succeed. The log stopping
// at two requests shows that it was never asked for.
TEST_F(Refresh401, SecondUnauthorizedIsFinal) {
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  session.SwitchDesign(
      {{"replies", json::array({{{"status", 401}}, {{"status", 401}}, {{"status", 200}}})}});
  rec.Clear();
  EXPECT_FALSE(Link(d).FetchDesigns());
  EXPECT_EQ(session.DesignLog().size(), 2u);
  // The same two codes as when the repeat succeeds, so they do not depend on how the repeat ends.
  EXPECT_EQ(rec.Codes(), (std::vector<int>{61, 63}));
}

// The handle still has its tokens in memory but the saved file is gone, and the refresh cannot do
// without it. It returns 0 and reports no status, just two log lines.
TEST_F(Refresh401, WithoutSavedSignInLogsTwiceAndGivesUp) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  DeleteAuthDataFile();
  LogCapture log;
  EXPECT_EQ(Link(d).HandleTokenRefreshIfNeeded(401), 0);
  EXPECT_EQ(log.countContaining("HandleTokenRefreshIfNeeded"), 2u) << log.text();
  EXPECT_TRUE(log.statuses().empty());
}

// A 403 must not start a refresh. The file is compared as text before and after, and the empty log
// shows that nothing was attempted.
TEST_F(Refresh401, OtherStatusReadsNoFile) {
  DesignHandle d;
  ASSERT_TRUE(SignInAs(d, "alice"));
  const std::string before = slurp(home.AuthFile());
  // Longer than a second, so that a stamp counted in whole seconds would come out different.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a read would re-stamp it
  LogCapture log;
  EXPECT_EQ(Link(d).HandleTokenRefreshIfNeeded(403), 0);
  EXPECT_EQ(log.count(), 0u);
  EXPECT_EQ(slurp(home.AuthFile()), before);
}

}  // namespace
