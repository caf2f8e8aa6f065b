// Fixtures of the cloud tests: a test's own fake session and HOME, and a
// recorder of both channels that also notes the thread of each status.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/awslink.h"
#include "dalv/dalv.h"
#include "tests/support/CloudPeers.h"
#include "tests/support/DesignHandle.h"

// The cloud link of the design behind h.
awslink& Link(dalv_opaque* h);

struct RecordedStatus {
  int code;
  std::string text;
  std::thread::id thread;
};

// Records every log line and status while it lives.  A hook set by OnStatus
// runs inside the status callback (on the thread that sent the status).
class ChannelRecorder {
 public:
  ChannelRecorder();
  ~ChannelRecorder();
  std::vector<RecordedStatus> Statuses() const;
  std::vector<int> Codes() const;
  std::vector<std::string> Lines() const;
  std::size_t LinesContaining(const std::string& needle) const;
  // Waits until `count` statuses with code have come; false after timeout.
  bool WaitFor(int code, std::size_t count = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void Clear();
  void OnStatus(std::function<void(int code)> hook);

  static ChannelRecorder* active;
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<RecordedStatus> statuses;
  std::vector<std::string> lines;
  std::function<void(int code)> hook;
};

// A test that talks to the peers through its own session, in its own HOME.
class CloudTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!Peers()) GTEST_SKIP() << "DALV_PEERS_FILE is not set: the loopback peers are not running";
    session.UseAll();
  }
  const std::string& Password(const std::string& user) const { return Peers()->users.at(user); }
  // Signs h in with the user's password; true on 1.
  bool SignInAs(dalv_opaque* h, const std::string& user) {
    return Login(h, user.c_str(), Password(user).c_str()) == 1;
  }

  TempHome home;
  FakeSession session{TestSessionName()};
};
