// Many links at once: eight sign-ins, each on its own link and thread, that
// save, list, fetch and sign out; and host calls on a link while its refresh
// thread runs.  Run under ThreadSanitizer in CI.
#include <atomic>
#include <nlohmann/json.hpp>

#include "core/DalvObject.h"
#include "tests/cloud/CloudFixture.h"

namespace {

using json = nlohmann::json;

class Load : public CloudTest {};

TEST_F(Load, EightSignInsInParallelKeepTheirOwnTokens) {
  constexpr int kLinks = 8;
  std::vector<std::unique_ptr<DesignHandle>> designs;
  for (int i = 0; i < kLinks; ++i) designs.push_back(std::make_unique<DesignHandle>());
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kLinks; ++i) {
    threads.emplace_back([&, i] {
      dalv_opaque* h = designs[i]->h;
      const std::string user = "load" + std::to_string(i);
      const std::string title = "design of " + user;
      if (!SignInAs(h, user)) return;
      if (!Link(h).SaveDesign(false, {{"designtitle", title}, {"diag", {{"spm", i}}}})) return;
      if (FetchDesigns(h, 1) != 1) return;
      DesignInfo_t listed[1];
      if (GetDesigns(h, listed) != 1) return;
      const json back = Link(h).GetDesign(listed[0].designId);
      if (back.value("designtitle", "") != title || back["diag"]["spm"] != i) return;
      if (Logout(h) != 0 || Link(h).HasValidTokens()) return;
      ++done;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), kLinks);

  const json log = session.DesignLog();
  EXPECT_EQ(log.size(), static_cast<std::size_t>(kLinks * 3));
  for (const json& e : log) {
    // The fake refuses tokens of two sign-ins in one request; a design saved
    // by one user is only ever seen by that user.
    ASSERT_TRUE(e.contains("user")) << e.dump();
    if (e["method"] == "POST") {
      EXPECT_EQ(json::parse(e["body"].get<std::string>())["designTitle"],
                "design of " + e["user"].get<std::string>());
    }
  }
}

TEST_F(Load, HostCallsWhileTheRefreshThreadRuns) {
  setenv("DALV_REFRESH_RETRY_SECONDS", "1", 1);
  {
    DesignHandle first;
    ASSERT_TRUE(SignInAs(first, "alice"));
  }
  json saved = json::parse(slurp(home.AuthFile()));
  saved["lastAuthTest"] = saved["lastAuthTest"].get<int64_t>() - 10;
  spit(home.AuthFile(), saved.dump(4));
  // The user pool goes through the fake, cut off until the host has called
  // in for a while.
  session.SwitchDesign({{"proxyTo", Peers()->cognito}, {"drop", true}});
  setenv("DALV_COGNITO_IDP_ENDPOINT", (session.DesignUrl() + "/").c_str(), 1);
  ChannelRecorder rec;
  DesignHandle d;
  ASSERT_EQ(Login(d, "alice", ""), 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    ::Test(d);                          // the access-log export
    EXPECT_EQ(FetchDesigns(d, 1), -1);  // signed out until the refresh succeeds
    EXPECT_FALSE(Link(d).HasValidTokens());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  session.SwitchDesign({{"drop", false}});
  bool signedIn = false;
  for (int i = 0; i < 500 && !signedIn; ++i) {
    ::Test(d);  // the access-log export
    FetchDesigns(d, 1);
    signedIn = Link(d).HasValidTokens();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(rec.WaitFor(63));
  EXPECT_EQ(Logout(d), 0);
  EXPECT_FALSE(Link(d).HasValidTokens());
}

}  // namespace
