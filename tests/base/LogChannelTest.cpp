// The log and status channels: routing, line limits, concurrency, re-entry.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "dalv/dalv.h"
#include "tests/support/LogCapture.h"

namespace {

// Sends lines through Logme and LogStatus and checks where they arrive, with a callback installed
// and with none. LogCapture acts as the callback for as long as it lives and leaves null behind,
// so a check on standard error has to run with no capture alive. The callback is shared by the
// whole process: a test that installs its own function has to end with none installed, or later
// tests would lose their standard-error output.
struct RouteCase {
  const char* name;
  bool withCallback;
  std::size_t length;  // characters of the formatted line
  // Characters left after the cut: 1500 formatted give 1023, while 1023 pass whole. The newline
  // added on standard error is not counted.
  std::size_t delivered;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class LogRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LogRouting, DeliversOneLineCutAt1023) {
  const RouteCase& c = GetParam();
  const std::string payload(c.length, 'x');
  std::vector<std::string> got;
  std::string err;
  if (c.withCallback) {
    LogCapture log;
    ::testing::internal::CaptureStderr();
    // The payload goes in through %s, so the limit is met by the formatted line and not by the
    // format string, which is two characters long.
    Logme("%s", payload.c_str());
    err = ::testing::internal::GetCapturedStderr();
    got = log.lines();
    // An assertion that ends the test, because the next check reads got[0].
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], payload.substr(0, c.delivered));
    // Standard error is captured here as well, to show that a line given to the callback is not
    // written a second time.
    EXPECT_EQ(err, "");
  } else {
    ::testing::internal::CaptureStderr();
    Logme("%s", payload.c_str());
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, payload.substr(0, c.delivered) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LogRouting,
                         ::testing::Values(RouteCase{"StderrShort", false, 10, 10},
                                           RouteCase{"Stderr1023", false, 1023, 1023},
                                           RouteCase{"Stderr1500", false, 1500, 1023},
                                           RouteCase{"CallbackShort", true, 10, 10},
                                           RouteCase{"Callback1023", true, 1023, 1023},
                                           RouteCase{"Callback1500", true, 1500, 1023}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(LogChannel, FormatsLikePrintf) {
  ::testing::internal::CaptureStderr();
  Logme("Fo: %0.2f", 1000.0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Fo: 1000.00\n");
  LogCapture log;
  Logme("Fo: %0.2f", 1000.0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Fo: 1000.00"});
}

TEST(LogChannel, NullCallbackRestoresStderr) {
  {
    LogCapture log;
    Logme("to the callback");
    EXPECT_EQ(log.count(), 1u);
  }  // the capture installs null on the way out
  ::testing::internal::CaptureStderr();
  Logme("to stderr");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
}

TEST(StatusChannel, CallbackGetsCodeAndText) {
  LogCapture log;
  LogStatus(53, "Login Success");
  const auto s = log.statuses();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].first, 53);
  EXPECT_EQ(s[0].second, "Login Success");
  EXPECT_EQ(log.count(), 0u);  // the channels are independent
}

TEST(StatusChannel, StderrGetsTextOnly) {
  ::testing::internal::CaptureStderr();
  LogStatus(53, "Login Success");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Login Success\n");
}

TEST(LogChannel, TwoThreadsDeliverWholeLines) {
  LogCapture log;
  // A compile-time constant, so the lambda below can use it without a capture. Up to 10000 the
  // index fits the four digits of %04d, which keeps every line the same length.
  constexpr int kLines = 2000;
  auto writer = [](char c) {
    const std::string body(200, c);
    for (int i = 0; i < kLines; ++i) Logme("%c%04d%s", c, i, body.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  // Both writers must be done before the lines are counted and before the capture goes out of
  // scope.
  a.join();
  b.join();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u * kLines);
  std::set<std::string> seen;
  for (const auto& l : lines) {
    // One letter, four digits and 200 body characters make 205.
    ASSERT_EQ(l.size(), 205u);
    // The search starts at 5, past the letter and the index. A piece of the other thread's line
    // would bring in a foreign letter or a digit.
    EXPECT_EQ(l.find_first_not_of(l[0], 5), std::string::npos) << l;
    seen.insert(l);
  }
  // With the count already right, no repeats means that none of the 4000 lines was lost or
  // delivered twice.
  EXPECT_EQ(seen.size(), lines.size());
}

// A callback that logs on its own channel: the nested line goes to standard
// error instead of deadlocking on the channel's lock.
std::atomic<int> nestedCalls{0};
void loggingCallback(const char* line) {
  ++nestedCalls;
  Logme("nested: %s", line);
}

TEST(LogChannel, CallbackThatLogsDoesNotDeadlock) {
  // The counter outlives the test, so a repeated run in the same process would otherwise start at
  // 1.
  nestedCalls = 0;
  SetLoggingCallback(loggingCallback);
  ::testing::internal::CaptureStderr();
  Logme("outer");
  const std::string err = ::testing::internal::GetCapturedStderr();
  SetLoggingCallback(nullptr);
  // Exactly one call: had the nested line come back to the callback, it would have logged again
  // and again without end.
  EXPECT_EQ(nestedCalls, 1);
  EXPECT_EQ(err, "nested: outer\n");
}

void replacingCallback(const char*) { SetLoggingCallback(nullptr); }

TEST(LogChannel, CallbackMayReplaceItself) {
  SetLoggingCallback(replacingCallback);
  Logme("first");  // the callback uninstalls itself under the held lock
  ::testing::internal::CaptureStderr();
  // Arrives on standard error only if the change made in the middle of the first delivery took
  // effect.
  Logme("second");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "second\n");
}

void throwingCallback(const char*) { throw std::runtime_error("host failure"); }

TEST(LogChannel, ThrowingCallbackReleasesTheLock) {
  SetLoggingCallback(throwingCallback);
  // The exception has to pass out through Logme to the caller, not be swallowed on the way.
  EXPECT_THROW(Logme("boom"), std::runtime_error);
  SetLoggingCallback(nullptr);  // would deadlock if the lock were still held
  ::testing::internal::CaptureStderr();
  Logme("after");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
}

}  // namespace
