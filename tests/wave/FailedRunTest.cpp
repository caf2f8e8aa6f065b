// A run that fails keeps the outputs of the last good one: every card, the
// rod loading, the intermediate cards and the run results read the same
// before and after it, whether the preparation or the solver failed; and the
// two sets of outputs a configuration keeps are reused run after run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/JsonText.h"
#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// One taper of 0.88 in rods at the placeholder weight of 999,999 lb/ft over
// the reference length: a string the engine takes, whose predictive solve
// diverges.
TaperBase_t divergingTaper() {
  TaperBase_t t = MakeTaper(reference_well::kLength, 0.88);
  t.W = 999999;
  return t;
}

// Everything a host reads of a design's runs, by name: each getter's answer
// and what it wrote.
using HostView = std::map<std::string, std::vector<double>>;

template <class T>
std::vector<double> AsDoubles(const std::vector<T>& x) {
  return std::vector<double>(x.begin(), x.end());
}

struct CardGetters {
  const char* name;
  int32_t (*count)(dalv_opaque*);
  int32_t (*dyno)(dalv_opaque*, double*, double*);
  int32_t (*pump)(dalv_opaque*, double*, double*);
  int32_t (*colors)(dalv_opaque*, int32_t*);
  int32_t (*velocity)(dalv_opaque*, double*);
  int32_t (*pressure)(dalv_opaque*, double*);
  int32_t (*velocityNormalized)(dalv_opaque*, double*);
  int32_t (*pressureNormalized)(dalv_opaque*, double*);
  int32_t (*loadingCount)(dalv_opaque*);
  int32_t (*loading)(dalv_opaque*, double*, double*, double*, double*, double*);
  int32_t dynoType;
};

const CardGetters kConfigurations[] = {
    {"Measured", GetMeasuredDynoPointCount, GetMeasuredDyno, GetMeasuredPump, GetMeasuredPumpColors,
     GetMeasuredPumpVelocity, GetMeasuredPumpChamberPressure, GetMeasuredPumpVelocityNormalized,
     GetMeasuredPumpChamberPressureNormalized, GetMeasuredRodLoadingCount, GetMeasuredRodLoading,
     1},
    {"Upscaled", GetUpscaledDynoPointCount, GetUpscaledDyno, GetUpscaledPump, GetUpscaledPumpColors,
     GetUpscaledPumpVelocity, GetUpscaledPumpChamberPressure, GetUpscaledPumpVelocityNormalized,
     GetUpscaledPumpChamberPressureNormalized, GetUpscaledRodLoadingCount, GetUpscaledRodLoading,
     2},
    {"Pred", GetPredDynoPointCount, GetPredDyno, GetPredPump, GetPredPumpColors,
     GetPredPumpVelocity, GetPredPumpChamberPressure, GetPredPumpVelocityNormalized,
     GetPredPumpChamberPressureNormalized, GetPredRodLoadingCount, GetPredRodLoading, 3},
};

void AddBlock(HostView& v, const std::string& key, const WaveResultBlock_t& b) {
  std::vector<double> x(sizeof b / sizeof(double));
  std::memcpy(x.data(), &b, sizeof b);
  v[key] = x;
}

HostView View(dalv_opaque* h) {
  HostView v;
  for (const CardGetters& g : kConfigurations) {
    const std::string p = g.name;
    const int32_t n = g.count(h);
    v[p + "Count"] = {double(n)};
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    std::vector<double> a(size), b(size);
    std::vector<int32_t> colors(size);
    v[p + "DynoResult"] = {double(g.dyno(h, a.data(), b.data()))};
    v[p + "DynoPositions"] = a;
    v[p + "DynoLoads"] = b;
    v[p + "PumpResult"] = {double(g.pump(h, a.data(), b.data()))};
    v[p + "PumpPositions"] = a;
    v[p + "PumpLoads"] = b;
    v[p + "ColorsResult"] = {double(g.colors(h, colors.data()))};
    v[p + "Colors"] = AsDoubles(colors);
    for (auto [key, getter] : {std::pair{"Velocity", g.velocity}, std::pair{"Pressure", g.pressure},
                               std::pair{"VelocityNormalized", g.velocityNormalized},
                               std::pair{"PressureNormalized", g.pressureNormalized}}) {
      std::fill(a.begin(), a.end(), -1.0);
      v[p + key + "Result"] = {double(getter(h, a.data()))};
      v[p + key] = a;
    }
    const int32_t rows = g.loadingCount(h);
    v[p + "LoadingCount"] = {double(rows)};
    std::vector<std::vector<double>> columns(5, std::vector<double>(std::max(rows, 0)));
    v[p + "LoadingResult"] = {
        double(g.loading(h, columns[0].data(), columns[1].data(), columns[2].data(),
                         columns[3].data(), columns[4].data()))};
    for (int c = 0; c < 5; ++c) v[p + "Loading" + std::to_string(c)] = columns[c];
    for (int32_t node = 0; node < rows; ++node) {
      const std::string key = p + "Node" + std::to_string(node);
      v[key + "Result"] = {double(GetIntermediateCard(h, node, g.dynoType, a.data(), b.data()))};
      v[key + "Positions"] = a;
      v[key + "Loads"] = b;
    }
  }
  // The run results but for the wall time of the last call, which a
  // failed call has too.
  const WaveResult_t r = GetWaveResults(h);
  AddBlock(v, "ResultsDiag", r.diag);
  AddBlock(v, "ResultsPred", r.pred);
  v["ResultsEvents"] = {double(r.pumpEventStep[0]), double(r.pumpEventStep[1]),
                        double(r.pumpEventStep[2]), double(r.pumpEventStep[3])};
  v["ResultsPressures"] = {r.fo, r.pumpIntakePressure, r.pumpDischargePressure};
  const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
  v["Discretisation"] = {double(ro.nodeCountMeas),
                         double(ro.nodeCountUpsc),
                         double(ro.nodeCountPred),
                         ro.dtMeas,
                         ro.dtUpsc,
                         ro.dtPred,
                         double(ro.pointCountMeas),
                         double(ro.pointCountUpsc),
                         double(ro.pointCountPred),
                         ro.fluidForceMeas,
                         ro.fluidForcePred};
  return v;
}

// The names under which two views differ.
std::string Differences(const HostView& a, const HostView& b) {
  std::string out;
  for (const auto& [key, values] : a) {
    const auto it = b.find(key);
    if (it == b.end() || it->second != values) out += key + " ";
  }
  return out;
}

// ---------------------------------------------------------------------------
// Each row breaks a run of the reference well after a good one, with every
// store of intermediate cards on.

struct FailureCase {
  const char* name;
  std::function<void(dalv_opaque*)> breakIt;
  const char* line;  // the failure's log line
  bool measDue, predDue;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailures[] = {
    // One taper of 999,999 lb/ft.  New nodes, a new point count, then a
    // solve that diverges.
    {"PredictiveUnknownTaperDiverges",
     [](dalv_opaque* h) {
       TaperBase_t t = divergingTaper();
       ASSERT_EQ(SetPredTapers(h, &t, 1, reference_well::kSg), 1);
     },
     "PRED predictive run diverged", false, true},
    // The solve alone fails: a stroke of about 604 in.
    {"PredictiveStrokeBeyondFiveHundredInches",
     [](dalv_opaque* h) {
       PuInfo_t unit = GetPuInfo(h);
       unit.A = 774;
       ASSERT_EQ(SetPuInfo(h, unit), 1);
     },
     "PRED predictive run diverged", false, true},
    // The preparation alone fails: 236,000 points a stroke at 0.02 spm.
    {"PredictivePointCountRefused",
     [](dalv_opaque* h) {
       WaveParams_t p = GetWaveParams(h);
       p.spmPred = 0.02;
       ASSERT_EQ(SetWaveParams(h, p), 1);
     },
     "PRED predictive point count", false, true},
    // 140,000 measured nodes, beyond the limit.
    {"MeasuredNodeLimit",
     [](dalv_opaque* h) {
       dalv& d = Design(h);
       d.measConfig.diagNodeLength = 0.05;
       d.measConfig.needsBuildFeaNodes = true;
       d.measDirty = true;
     },
     "MEAS BuildFeaNodes() needs", true, false},
};

class FailedRun : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedRun, KeepsTheLastGoodOutputs) {
  const FailureCase& c = GetParam();
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(SetSaveIntermediateCards(h, 1, 1), 1);
  ASSERT_EQ(RunDesign(h), 1);
  const HostView good = View(h);
  c.breakIt(h);
  const HostView before = View(h);
  ASSERT_EQ(before.at("PredNode0Result"), std::vector<double>{1.0});  // the store is read
  {
    LogCapture log;
    EXPECT_EQ(RunDesign(h), 0);
    EXPECT_EQ(log.countContaining(c.line), 1u) << log.text();
  }
  const HostView after = View(h);
  EXPECT_TRUE(after == before) << Differences(before, after);
  EXPECT_EQ(Design(h).measDirty, c.measDue);
  EXPECT_EQ(Design(h).predDirty, c.predDue);
  // The cards themselves are those of the good run.
  for (const char* key : {"PredDynoLoads", "PredPumpLoads", "MeasuredPumpLoads", "PredLoading1"})
    EXPECT_EQ(after.at(key), good.at(key)) << key;
  // Tried again, it fails again the same way.
  {
    LogCapture log;
    EXPECT_EQ(RunDesign(h), 0);
    EXPECT_EQ(log.countContaining(c.line), 1u) << log.text();
  }
  EXPECT_TRUE(View(h) == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedRun, ::testing::ValuesIn(kFailures),
                         [](const auto& i) { return std::string(i.param.name); });

// Mended, the configuration prepares anew and runs.
TEST(FailedRun, MendedInputRunsAgain) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  const std::vector<double> good = View(h).at("PredPumpLoads");
  TaperBase_t t = divergingTaper();
  ASSERT_EQ(SetPredTapers(h, &t, 1, reference_well::kSg), 1);
  ASSERT_EQ(RunDesign(h), 0);
  const dalv& d = Design(h);
  EXPECT_TRUE(d.predConfig.needsUpdateCDTs && d.predConfig.needsBuildFeaNodes);
  ASSERT_EQ(SetPredApiTaperByNumber(h, reference_well::kRodNumber, reference_well::kPlunger,
                                    reference_well::kLength),
            1);
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(View(h).at("PredPumpLoads"), good);
  EXPECT_FALSE(d.predDirty || d.predConfig.needsUpdateCDTs);
}

// A read takes a staging copy's cards over and leaves the second set of
// run outputs where it was: a run after it that fails hands back what the
// read left, and a good one then runs in the sets as they are.
TEST(FailedRun, AfterAReadKeepsWhatTheReadLeft) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(SetSaveIntermediateCards(h, 1, 1), 1);
  ASSERT_EQ(RunDesign(h), 1);
  const std::string text = DumpJson(BuildDesignJson(Design(h)));
  {
    LogCapture quiet;
    ASSERT_EQ(ParseDesignFileContents(h, text.c_str(), 'Z'), 1);
  }
  ASSERT_TRUE(Design(h).predDirty);
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipUpsc = 1;  // those two would run, on unchanged inputs
  ASSERT_EQ(SetWaveSettings(h, s), 1);
  TaperBase_t t = divergingTaper();
  ASSERT_EQ(SetPredTapers(h, &t, 1, reference_well::kSg), 1);
  const HostView before = View(h);
  {
    LogCapture log;
    EXPECT_EQ(RunDesign(h), 0);
    EXPECT_EQ(log.countContaining("PRED predictive run diverged"), 1u) << log.text();
  }
  const HostView after = View(h);
  EXPECT_TRUE(after == before) << Differences(before, after);
  ASSERT_EQ(SetPredApiTaperByNumber(h, reference_well::kRodNumber, reference_well::kPlunger,
                                    reference_well::kLength),
            1);
  EXPECT_EQ(RunDesign(h), 1);
}

// Without memory for the second set, the configuration is not run: one
// line, its outputs as they were, still due; with memory it runs.
TEST(FailedRun, NoMemoryForTheSecondSetLeavesTheConfigurationAsItWas) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  // A measured card of 30,000 points: seven arrays of 240 kB to set aside.
  const int n = 30000;
  std::vector<double> pos(n), load(n);
  for (int i = 0; i < n; ++i) {
    pos[i] = 43 - 43 * std::cos(2 * M_PI * i / n);
    load[i] = 12000 - 4000 * std::cos(2 * M_PI * i / n);
  }
  ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), n, reference_well::kSpm), 1);
  WaveSettings_t s = GetWaveSettings(h);
  s.skipUpsc = s.skipPred = 1;
  ASSERT_EQ(SetWaveSettings(h, s), 1);
  HostView before;
  {
    LogCapture quiet;  // no intermediate cards to read
    before = View(h);
  }
  LogCapture log;
  {
    AddressSpaceCap cap(1 << 20);
    ASSERT_TRUE(cap.ok());
    EXPECT_EQ(RunDesign(h), 0);
  }
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.countContaining("MEAS no memory for a second set of run outputs"), 1u)
      << log.text();
  EXPECT_TRUE(Design(h).measDirty);
  log.clear();
  const HostView after = View(h);
  EXPECT_TRUE(after == before) << Differences(before, after);
  log.clear();
  EXPECT_EQ(RunDesign(h), 1);  // with the stability warnings of so fine a card
  EXPECT_EQ(log.countContaining("no memory"), 0u) << log.text();
  EXPECT_FALSE(Design(h).measDirty);
}

// ---------------------------------------------------------------------------
// Runs of an unchanged shape write into the two sets in turn: the arrays a
// host reads come from two blocks, whatever the number of runs.  The
// intermediate cards are the exception: between runs a configuration holds
// the store of its last good run and no second one.

std::set<const void*> Blocks(const WaveConfig& c) {
  return {c.surfacePosition, c.pumpLoad, c.pumpColor, c.rodLoadMax.get()};
}

TEST(FailedRun, SteadyRunsReuseTheirTwoSets) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(SetSaveIntermediateCards(h, 1, 1), 1);
  dalv& d = Design(h);
  ASSERT_EQ(RunDesign(h), 1);
  std::set<const void*> seen;
  for (int run = 0; run < 4; ++run) {
    d.measDirty = d.predDirty = true;
    ASSERT_EQ(RunDesign(h), 1);
    for (const WaveConfig* c : {&d.measConfig, &d.predConfig}) {
      const std::set<const void*> b = Blocks(*c);
      seen.insert(b.begin(), b.end());
      EXPECT_TRUE(c->intermediateCards.Holds(c->nodeCount, c->pointCount)) << c->name;
      EXPECT_EQ(c->Spare().intermediateCards.rows, 0) << c->name;
      EXPECT_FALSE(c->Spare().intermediateCards.loads || c->Spare().intermediateCards.positions);
    }
  }
  EXPECT_EQ(seen.size(), 2u * 2u * 4u);
}

// A failed run hands back the store of the good one and keeps no second.
TEST(FailedRun, KeepsOneStoreOfIntermediateCards) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(SetSaveIntermediateCards(h, 1, 1), 1);
  ASSERT_EQ(RunDesign(h), 1);
  const WaveConfig& pred = Design(h).predConfig;
  TaperBase_t t = divergingTaper();
  ASSERT_EQ(SetPredTapers(h, &t, 1, reference_well::kSg), 1);
  {
    LogCapture quiet;
    ASSERT_EQ(RunDesign(h), 0);
  }
  EXPECT_TRUE(pred.intermediateCards.Holds(pred.nodeCount, pred.pointCount));
  EXPECT_EQ(pred.Spare().intermediateCards.rows, 0);
  EXPECT_FALSE(pred.Spare().intermediateCards.loads || pred.Spare().intermediateCards.positions);
}

}  // namespace
