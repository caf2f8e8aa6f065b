// Design-service round trips on one cloud link against the loopback fake:
// store a design over its identifier, then fetch it back.  Uses the running
// peers named by DALV_PEERS_FILE, or starts them for the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cloud/awslink.h"
#include "core/DalvObject.h"
#include "tests/support/CloudPeers.h"
#include "tests/support/DesignHandle.h"

namespace {

// Starts the peers into a folder of the build when none are running.
class BenchPeers {
 public:
  BenchPeers() {
    if (std::getenv("DALV_PEERS_FILE")) return;
    dir_ = (std::filesystem::temp_directory_path() /
            ("dalv-bench-peers-" + std::to_string(::getpid())))
               .string();
    const std::string script = std::string(DALV_SOURCE_DIR) + "/tests/peers/peers.py";
    const std::string start = "python3 " + script + " start " + dir_ + " --client-id '" +
                              AWS_CLIENT_ID + "' --user-pool '" + AWS_USER_POOL_REGION_ID +
                              "' --identity-pool '" + AWS_IDENTITY_POOL_REGION_ID +
                              "' --provider '" + AWS_LOGIN_USER_POOL_URL + "'";
    if (std::system(start.c_str()) != 0) return;
    setenv("DALV_PEERS_FILE", (dir_ + "/peers.json").c_str(), 1);
  }
  ~BenchPeers() {
    if (dir_.empty()) return;
    const std::string stop =
        "python3 " + std::string(DALV_SOURCE_DIR) + "/tests/peers/peers.py stop " + dir_;
    if (std::system(stop.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::string dir_;
};

// A typical design: the API rod string 76 for a 1.25 in plunger at 7000 ft
// on both sides and a 100-point measured card.
void FillBenchDesign(dalv_opaque* h) {
  SetDesignTitle(h, "Benchmark well");
  SetComment(h, "round trips");
  SetDiagApiTaperByNumber(h, 76, 1.25, 7000);
  SetPredApiTaperByNumber(h, 76, 1.25, 7000);
  std::vector<double> position(100), load(100);
  for (int i = 0; i < 100; ++i) {
    position[i] = 50.0 * (1.0 - std::cos(2 * M_PI * i / 100));
    load[i] = 12000.0 + 3000.0 * std::sin(2 * M_PI * i / 100);
  }
  LoadDyn(h, position.data(), load.data(), 100, 8.5);
  reinterpret_cast<dalv*>(h)->SetDesignID("bench-design");
}

void BM_DesignServiceRoundTrip(benchmark::State& state) {
  static BenchPeers peers;
  if (!Peers()) {
    state.SkipWithError("the loopback peers could not be started");
    return;
  }
  SetLoggingCallback([](const char*) {});
  SetStatusCallback([](int, const char*) {});
  TempHome home;
  FakeSession session("bench." + std::to_string(::getpid()));
  session.UseAll();
  {
    DesignHandle d;
    if (Login(d, "alice", Peers()->users.at("alice").c_str()) != 1) {
      state.SkipWithError("sign-in failed");
      return;
    }
    awslink& link = *reinterpret_cast<dalv*>(d.h)->cloud;
    FillBenchDesign(d);
    std::vector<double> us;
    us.reserve(1000);
    bool ok = true;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      ok = SaveCurrentDesign(d, 1) == 1 && GetDesign(d, "bench-design") == 1 && ok;
      us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!ok) state.SkipWithError("a round trip failed");
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters["mean_us"] = sum / static_cast<double>(us.size());
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["connections"] = static_cast<double>(link.DesignServiceConnections());
  }
  SetLoggingCallback(nullptr);
  SetStatusCallback(nullptr);
}
BENCHMARK(BM_DesignServiceRoundTrip)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
