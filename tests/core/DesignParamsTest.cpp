// Run parameters and solver settings of a design: what each setter stores,
// what it marks for a new run, what it refuses, and the derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Tolerance for a figure quoted to that many decimals: half(2) is 0.5 * 0.01 = 0.005, so a
// computed value has to round to the quoted one.
double half(int decimals) { return 0.5 * std::pow(10.0, -decimals); }

// The member order is the brace order in the tables below, so {0, 0, 1} stands for PRED alone.
// EXPECT_EQ needs the comparison operator.
struct Flags {
  bool meas, upsc, pred;
  bool operator==(const Flags& o) const {
    return meas == o.meas && upsc == o.upsc && pred == o.pred;
  }
};

Flags dirty(const dalv& d) { return {d.measDirty, d.upscDirty, d.predDirty}; }
// Resets both layers of marks: the design's three dirty flags and the two rebuild requests inside
// each configuration. Call it once a design is prepared, because the preparing setters can raise
// the same marks that the test then checks.
void clearDirty(dalv& d) {
  d.measDirty = d.upscDirty = d.predDirty = false;
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
    c->needsUpdateCDTs = c->needsBuildFeaNodes = false;
}

// Compares raw bytes from the start of the record through usePumpingUnitForPosition and stops
// there, so tail padding, whose content is unspecified, cannot make equal records differ. Whatever
// lies behind that byte is not compared.
bool sameParams(const WaveParams_t& a, const WaveParams_t& b) {
  return std::memcmp(&a, &b, offsetof(WaveParams_t, usePumpingUnitForPosition) + 1) == 0;
}

// A design with rods on both sides at 10 spm, optionally with tubing.
class Params : public ::testing::Test {
 protected:
  // The record is read after the reference well is in place, so sending it back alters just the
  // speeds and dampings. 10 spm gives a period of 60 / 10 = 6 s, which later tests count on.
  // Clearing the marks has to come last.
  void SetUp() override {
    reference_well::SetOn(h);
    WaveParams_t p = GetWaveParams(h);
    p.spmDiag = p.spmPred = 10;
    p.dampingUpDiag = p.dampingDownDiag = p.dampingUpPred = p.dampingDownPred = 0.2;
    ASSERT_EQ(SetWaveParams(h, p), 1);
    clearDirty(Design(h));
  }
  // The tubing goes in before the depths, since an anchor depth sent without tubing is dropped
  // with a warning. Pump at 8000 and anchor at 5000 leave 3000 ft between them, the length behind
  // the spring constant checked further down.
  void addTubing() {
    TubingBase_t t = MakeTubing(10000, 2.875, 2.441, 30e6);
    SetDiagTubings(h, &t, 1);
    SetPredTubings(h, &t, 1);
    WaveParams_t p = GetWaveParams(h);
    p.pumpDepthDiag = p.pumpDepthPred = 8000;
    p.anchorDepthDiag = p.anchorDepthPred = 5000;
    SetWaveParams(h, p);
    clearDirty(Design(h));
  }
  DesignHandle h;
};

// A record that was just read must compare equal to what the design holds. Without tubing the
// anchor reads as -1, meaning none, and sending that -1 back must not bring up the missing-tubing
// warning, hence the empty log.
TEST_F(Params, OwnRecordChangesNothingWithoutTubing) {
  LogCapture log;
  const WaveParams_t p = GetWaveParams(h);
  EXPECT_EQ(p.pumpDepthDiag, 7000.0);
  EXPECT_EQ(p.anchorDepthPred, -1.0);
  EXPECT_EQ(SetWaveParams(h, p), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(dirty(Design(h)), (Flags{false, false, false}));
  EXPECT_FALSE(Design(h).measConfig.needsBuildFeaNodes || Design(h).predConfig.needsUpdateCDTs);
}

TEST_F(Params, OwnRecordChangesNothingWithTubing) {
  addTubing();
  LogCapture log;
  const WaveParams_t p = GetWaveParams(h);
  EXPECT_EQ(p.pumpDepthDiag, 8000.0);
  EXPECT_EQ(p.anchorDepthPred, 5000.0);
  EXPECT_EQ(SetWaveParams(h, p), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(dirty(Design(h)), (Flags{false, false, false}));
}

// Runs without the fixture, so there are no rods, no tubing and no clearDirty call: the setter
// must stay silent about the missing strings when nothing differs, and a new design must start
// unmarked.
TEST(ParamsNew, OwnRecordOnANewDesign) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(SetWaveParams(h, GetWaveParams(h)), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(dirty(Design(h)), (Flags{false, false, false}));
}

TEST_F(Params, FillageIsClamped) {
  WaveParams_t p = GetWaveParams(h);
  p.fillage = 1.7;
  SetWaveParams(h, p);
  EXPECT_EQ(GetWaveParams(h).fillage, 1.0);
  p.fillage = -0.2;
  SetWaveParams(h, p);
  EXPECT_EQ(GetWaveParams(h).fillage, 0.0);
  EXPECT_TRUE(Design(h).predDirty);
  EXPECT_FALSE(Design(h).measDirty);
}

// PRED: fluid level 5000 ft, pump at 4000 ft (the bottom of its rods), SG 1,
// no pressures, a 2 in plunger.
TEST_F(Params, FoAndPumpPressures) {
  const TaperBase_t rods = MakeTaper(4000, 0.75);
  SetPredTapers(h, const_cast<TaperBase_t*>(&rods), 1, 1.0);
  WaveParams_t p = GetWaveParams(h);
  p.fluidLevelPred = 5000;
  p.plungerDiameterPred = 2.0;
  SetWaveParams(h, p);
  const dalv& d = Design(h);
  // Fo is the pressure of the lifted column on the plunger area: 5000 ft * 0.433 psi/ft = 2165
  // psi, times pi/4 * 2^2 = 3.1416 in2, gives 6801.55 lb. The second check repeats this from the
  // formula with a far tighter tolerance.
  EXPECT_NEAR(d.resultFo, 6801.55, half(2));
  EXPECT_NEAR(d.resultFo, 5000 * 0.433 * M_PI, 1e-9);
  // The pump at 4000 ft sits above the fluid level at 5000 ft, so no fluid stands over the intake
  // and the pressure is 0, not negative. Discharge pressure goes by pump depth, not fluid level:
  // 4000 * 0.433 = 1732.
  EXPECT_EQ(d.resultIntakePressure, 0.0);
  EXPECT_NEAR(d.resultDischargePressure, 1732.0, 1e-9);
}

// The column of 7000 ft gives 7000 * 0.433 = 3031 psi, and a 1.25 in plunger has 1.2272 in2, hence
// 3719.60 lb. The rule of thumb rounds 0.433 * pi/4 = 0.34008 to 0.340, which explains a ratio of
// about 1.0002, inside the 3e-4 allowed.
TEST_F(Params, FoOfTheReferenceWell) {
  WaveParams_t p = GetWaveParams(h);
  p.fluidLevelPred = 7000;
  p.plungerDiameterPred = reference_well::kPlunger;
  LogCapture log;
  SetWaveParams(h, p);
  EXPECT_EQ(log.count(), 0u) << log.text();
  const dalv& d = Design(h);
  EXPECT_NEAR(d.resultFo, 3719.60, half(2));
  // The rule of thumb 0.340 G D^2 H gives 3718.75 lb.
  EXPECT_NEAR(d.resultFo / (0.340 * 1.0 * 1.25 * 1.25 * 7000), 1.0, 3e-4);
  EXPECT_NEAR(d.resultDischargePressure, 3031.0, half(1));
  EXPECT_EQ(d.resultIntakePressure, 0.0);
}

// The diagnostic depth goes to both MEAS and UPSC and the predictive one to PRED, so two changed
// fields produce messages under three names. The call still returns 1 and marks all three
// configurations, yet the depth is not kept: it reads back as -1.
TEST_F(Params, AnchorWithoutTubingWarnsAndGoesOn) {
  WaveParams_t p = GetWaveParams(h);
  p.anchorDepthDiag = p.anchorDepthPred = 3000;
  LogCapture log;
  EXPECT_EQ(SetWaveParams(h, p), 1);
  for (const char* name : {"MEAS", "UPSC", "PRED"}) {
    EXPECT_EQ(log.countContaining(std::string("WARNING: ") + name +
                                  " trying to set anchor depth before the tubing was defined"),
              1u)
        << log.text();
    EXPECT_EQ(log.countContaining(std::string("Warning: ") + name +
                                  " Trying to get a Tubing before it was set"),
              1u)
        << log.text();
  }
  EXPECT_EQ(dirty(Design(h)), (Flags{true, true, true}));
  EXPECT_EQ(GetWaveParams(h).anchorDepthDiag, -1.0);
}

TEST_F(Params, PumpAndAnchorMoveTheTubingSprings) {
  addTubing();
  // Kt is E * A / L in lb per inch over the free length. The wall area pi/4 * (2.875^2 - 2.441^2)
  // = 1.8120 in2 times 30e6, divided by (8000 - 5000) * 12 = 36000 in, gives 1510.02.
  EXPECT_NEAR(Design(h).upscConfig.tubingObj->Kt, 1510.02, 0.005);
  WaveParams_t p = GetWaveParams(h);
  // With no anchor the whole length down to the pump stretches, so the same product is divided by
  // 8000 * 12 = 96000 in and Kt falls to 566.26.
  p.anchorDepthPred = -1;
  SetWaveParams(h, p);
  EXPECT_NEAR(Design(h).predConfig.tubingObj->Kt, 566.26, 0.005);
  EXPECT_EQ(dirty(Design(h)), (Flags{false, false, true}));
}

// The member pointer lets one test body write a field and read the same field back. The marks are
// the complete expected set, so a row also fails when a configuration is marked needlessly.
struct PumpValueCase {
  const char* name;
  double WaveParams_t::*field;
  double value;
  Flags marked;
};
// gtest finds this overload through the argument's namespace and prints the name in reports
// instead of the object's bytes.
void PrintTo(const PumpValueCase& c, std::ostream* os) { *os << c.name; }

// Params already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class PumpValues : public Params, public ::testing::WithParamInterface<PumpValueCase> {};

TEST_P(PumpValues, PredictivePumpModelValuesRunPredAgain) {
  WaveParams_t p = GetWaveParams(h);
  p.*GetParam().field = GetParam().value;
  LogCapture log;
  EXPECT_EQ(SetWaveParams(h, p), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(dirty(Design(h)), GetParam().marked);
  EXPECT_EQ(GetWaveParams(h).*GetParam().field, GetParam().value);
}

// A row's value has to differ from what the fixture holds if it expects a mark, because a repeated
// value marks nothing. Being stored does not imply a new run: PRED's fluid level, the diagnostic
// plunger length and viscosity, and the well depth are kept without a mark, while spmDiag marks
// MEAS and UPSC together.
INSTANTIATE_TEST_SUITE_P(
    Cases, PumpValues,
    ::testing::Values(
        PumpValueCase{"PredPlungerLength", &WaveParams_t::plungerLengthPred, 96, {0, 0, 1}},
        PumpValueCase{"PredPlungerDiameter", &WaveParams_t::plungerDiameterPred, 1.75, {0, 0, 1}},
        PumpValueCase{"PredPlungerFit", &WaveParams_t::plungerFitPred, 0.003, {0, 0, 1}},
        PumpValueCase{"PredViscosity", &WaveParams_t::viscosityPred, 3, {0, 0, 1}},
        PumpValueCase{"PredTubingPressure", &WaveParams_t::tubingPressurePred, 100, {0, 0, 1}},
        PumpValueCase{"PredCasingPressure", &WaveParams_t::casingPressurePred, 50, {0, 0, 1}},
        PumpValueCase{"PredFluidLevel", &WaveParams_t::fluidLevelPred, 3000, {0, 0, 0}},
        PumpValueCase{"DiagPlungerLength", &WaveParams_t::plungerLengthDiag, 96, {0, 0, 0}},
        PumpValueCase{"DiagViscosity", &WaveParams_t::viscosityDiag, 3, {0, 0, 0}},
        PumpValueCase{"Fo", &WaveParams_t::fo, 2500, {0, 0, 1}},
        PumpValueCase{"Compression", &WaveParams_t::compression, 1.2, {0, 0, 1}},
        PumpValueCase{"SpmDiag", &WaveParams_t::spmDiag, 8, {1, 1, 0}},
        PumpValueCase{"DampingPred", &WaveParams_t::dampingUpPred, 0.3, {0, 0, 1}},
        PumpValueCase{"WellDepth", &WaveParams_t::wellDepth, 8000, {0, 0, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Params, SpeedSetsPeriodAndFlagsOnlyAboveZero) {
  WaveParams_t p = GetWaveParams(h);
  p.spmDiag = 8;
  SetWaveParams(h, p);
  const dalv& d = Design(h);
  EXPECT_DOUBLE_EQ(d.upscConfig.period, 7.5);
  EXPECT_TRUE(d.upscConfig.needsUpdateCDTs && d.upscConfig.needsBuildFeaNodes);
  clearDirty(Design(h));
  // Zero is stored as the speed, but the period keeps its 7.5 s from 60 / 8 instead of being
  // worked out as 60 / 0, and no rebuild is requested. MEAS is still marked, because the stored
  // speed did change.
  p.spmDiag = 0;
  SetWaveParams(h, p);
  EXPECT_EQ(d.measConfig.spm, 0.0);
  EXPECT_DOUBLE_EQ(d.measConfig.period, 7.5);
  EXPECT_FALSE(d.measConfig.needsUpdateCDTs);
  EXPECT_TRUE(d.measDirty);
}

// A measured card keeps a speed above 0: SetWaveParams refuses another
// while one is held, the whole record with it.  Without a card, 0 is stored.
TEST_F(Params, SpeedZeroRefusedWhileACardIsHeld) {
  double positions[] = {0, 10, 20, 10}, loads[] = {1000, 3000, 2000, 500};
  ASSERT_EQ(LoadDyn(h, positions, loads, 4, 10.0), 1);
  clearDirty(Design(h));
  const dalv& d = Design(h);
  for (double spm : {0.0, -3.0}) {
    SCOPED_TRACE(spm);
    WaveParams_t p = GetWaveParams(h);
    const WaveParams_t before = p;
    p.spmDiag = spm;
    // The well depth would be accepted by itself; sending it along shows that no part of a refused
    // record is stored.
    p.wellDepth = 5000;
    LogCapture log;
    EXPECT_EQ(SetWaveParams(h, p), 0);
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.countContaining("spmDiag " + std::string(spm == 0 ? "0" : "-3") +
                                  " refused while the design holds a measured card of 4 points"),
              1u)
        << log.text();
    const WaveParams_t after = GetWaveParams(h);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
    EXPECT_EQ(d.upscConfig.spm, 10.0);
    EXPECT_EQ(d.measConfig.period, 6.0);
    EXPECT_FALSE(d.measDirty || d.upscDirty);
  }
  WaveParams_t p = GetWaveParams(h);
  p.spmDiag = 12;
  EXPECT_EQ(SetWaveParams(h, p), 1);
  EXPECT_EQ(d.upscConfig.period, 5.0);
}

TEST_F(Params, UsePumpingUnitByteIsTrueWhenNotZero) {
  WaveParams_t p = GetWaveParams(h);
  // A nonzero byte is normalised when stored, so 2 reads back as 1 and comparisons with 1 hold.
  p.usePumpingUnitForPosition = 2;
  SetWaveParams(h, p);
  EXPECT_EQ(GetWaveParams(h).usePumpingUnitForPosition, 1);
  EXPECT_TRUE(Design(h).predDirty);
}

// Every double of the record refuses NaN and infinity, by name.
struct FieldCase {
  // Field name plus "NaN" or "Inf". The test cuts off the last three characters to get the name it
  // looks for in the log, so a suffix has to be three characters long.
  std::string name;
  std::size_t offset;
  double value;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// The names stand in the order of the doubles at the start of WaveParams_t, because index i
// becomes byte offset i * 8: wellDepth is at 0, compression at 29 * 8 = 232. A double added or
// moved in the record must be added or moved here, and the loop bound must match the list.
std::vector<FieldCase> everyField() {
  const char* names[] = {"wellDepth",
                         "spmDiag",
                         "spmPred",
                         "dampingUpDiag",
                         "dampingDownDiag",
                         "dampingUpPred",
                         "dampingDownPred",
                         "sgFluidDiag",
                         "sgFluidPred",
                         "viscosityDiag",
                         "viscosityPred",
                         "plungerDiameterDiag",
                         "plungerLengthDiag",
                         "plungerFitDiag",
                         "plungerDiameterPred",
                         "plungerLengthPred",
                         "plungerFitPred",
                         "tubingPressureDiag",
                         "casingPressureDiag",
                         "tubingPressurePred",
                         "casingPressurePred",
                         "fluidLevelDiag",
                         "fluidLevelPred",
                         "pumpDepthDiag",
                         "pumpDepthPred",
                         "anchorDepthDiag",
                         "anchorDepthPred",
                         "fo",
                         "fillage",
                         "compression"};
  std::vector<FieldCase> cases;
  for (std::size_t i = 0; i < 30; ++i) {
    cases.push_back({std::string(names[i]) + "NaN", i * sizeof(double), NAN});
    cases.push_back({std::string(names[i]) + "Inf", i * sizeof(double), -INFINITY});
  }
  return cases;
}

class NonFiniteParam : public Params, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(NonFiniteParam, RefusedWithOneLineAndNothingChanged) {
  const WaveParams_t before = GetWaveParams(h);
  WaveParams_t p = before;
  p.spmDiag = 5;  // a change that must not happen
  // Written after spmDiag = 5, so the rows for spmDiag itself replace the 5 with their non-finite
  // value. In the other order those rows would send a valid record and the refusal would not
  // happen.
  std::memcpy(reinterpret_cast<char*>(&p) + GetParam().offset, &GetParam().value, sizeof(double));
  LogCapture log;
  EXPECT_EQ(SetWaveParams(h, p), 0);
  // Fatal on purpose of the next lines: lines()[0] may be read only if a line was logged.
  ASSERT_EQ(log.count(), 1u);
  const std::string field = GetParam().name.substr(0, GetParam().name.size() - 3);
  EXPECT_NE(log.lines()[0].find(field + " is not a finite number"), std::string::npos)
      << log.lines()[0];
  EXPECT_TRUE(sameParams(GetWaveParams(h), before));
  EXPECT_EQ(dirty(Design(h)), (Flags{false, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Fields, NonFiniteParam, ::testing::ValuesIn(everyField()),
                         [](const auto& i) { return i.param.name; });

// A new SG changes the rods' buoyant weight and with it the nodes' weights
// below and fluid forces, so the nodes are rebuilt.
TEST(ParamsSg, NewSgRebuildsTheNodes) {
  DesignHandle h;
  dalv& d = Design(h);
  const TaperBase_t rods = MakeTaper(5000, 0.75);
  SetDiagTapers(h, const_cast<TaperBase_t*>(&rods), 1, 1.0);
  WaveParams_t p = GetWaveParams(h);
  p.spmDiag = 10;
  SetWaveParams(h, p);
  // The speed was set first, so there is a period to divide among the 200 points.
  // UpdateCalcdConfig then builds the nodes, and nodeCount is read after it because the build
  // changes the count.
  d.measConfig.SetPointCount(200);
  d.measConfig.UpdateCalcdConfig();
  const int last = d.measConfig.nodeCount - 1;
  EXPECT_NEAR(d.measConfig.GetRwf(), 7116.34, half(2));
  // Node 0 has 99.5 % of the string's weight below it: 7116.34 * 0.995 = 7080.76. The bottom
  // node's force is rod area times fluid pressure at 5000 ft: 0.44179 in2 * 5000 * 0.433 = 956.468
  // lb.
  EXPECT_NEAR(d.measConfig.feaNodes[0].RwfBelow, 7080.76, half(2));
  EXPECT_NEAR(d.measConfig.feaNodes[last].fluidForce, 956.468, half(3));

  clearDirty(d);
  p.sgFluidDiag = 0.8;
  SetWaveParams(h, p);
  EXPECT_EQ(dirty(d), (Flags{true, true, false}));
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig}) {
    EXPECT_TRUE(c->needsUpdateCDTs && c->needsBuildFeaNodes) << c->name;
    EXPECT_EQ(c->sgFluid, 0.8);
    // GetRwf follows the new SG before the nodes are rebuilt: 0.2 less SG takes away 206.73 lb of
    // buoyancy, and 7116.34 + 206.73 = 7323.07.
    EXPECT_NEAR(c->GetRwf(), 7323.07, half(2)) << c->name;
  }
  // The node values catch up here: 7323.07 * 0.995 = 7286.46, and the bottom force scales with SG,
  // 956.468 * 0.8 = 765.174.
  d.measConfig.UpdateCalcdConfig();
  EXPECT_NEAR(d.measConfig.feaNodes[0].RwfBelow, 7286.46, half(2));
  EXPECT_NEAR(d.measConfig.feaNodes[last].fluidForce, 765.174, half(3));
}

// Changing SG looks up the rods, so each configuration warns once when there are none. The call
// still succeeds, stores the values and requests a node rebuild.
TEST(ParamsSg, PredSgWithoutRodsWarns) {
  DesignHandle h;
  WaveParams_t p = GetWaveParams(h);
  p.sgFluidPred = 0.9;
  p.sgFluidDiag = 0.95;
  LogCapture log;
  EXPECT_EQ(SetWaveParams(h, p), 1);
  for (const char* name : {"MEAS", "UPSC", "PRED"})
    EXPECT_EQ(log.countContaining(std::string("Warning: ") + name +
                                  " Trying to get a taper before it was set"),
              1u);
  EXPECT_EQ(GetWaveParams(h).sgFluidPred, 0.9);
  EXPECT_TRUE(Design(h).predConfig.needsBuildFeaNodes);
}

TEST(ReadOnly, NewDesign) {
  DesignHandle h;
  const WaveParamsReadOnly_t r = GetWaveParamsReadOnly(h);
  EXPECT_EQ(r.nodeCountMeas, 100);
  EXPECT_EQ(r.nodeCountUpsc, 100);
  EXPECT_EQ(r.nodeCountPred, 100);
  EXPECT_EQ(r.dtMeas, 0.0);
  EXPECT_EQ(r.dtPred, 0.0);
  EXPECT_EQ(r.pointCountMeas, 0);
  EXPECT_EQ(r.pointCountPred, 0);
  EXPECT_EQ(r.periodMeas, 0.0);
  EXPECT_EQ(r.fluidForceMeas, 0.0);
  EXPECT_EQ(r.fluidForcePred, 0.0);
}

TEST_F(Params, ReadOnlyAfterPreparation) {
  dalv& d = Design(h);
  d.measConfig.SetPointCount(200);
  d.measConfig.UpdateCalcdConfig();
  // SetUp cleared the rebuild requests, so PRED's is raised by hand before its nodes are prepared.
  d.predConfig.needsBuildFeaNodes = true;
  d.predConfig.UpdateCalcdConfig();
  const WaveParamsReadOnly_t r = GetWaveParamsReadOnly(h);
  // MEAS spreads 7000 ft over 280 nodes, 25 ft each on average, and its time step is the period
  // over the points, 6 s / 200 = 0.03 s. PRED gets far fewer nodes, and its point count is checked
  // only for being set.
  EXPECT_EQ(r.nodeCountMeas, 280);
  EXPECT_DOUBLE_EQ(r.dtMeas, 0.03);
  EXPECT_EQ(r.pointCountMeas, 200);
  EXPECT_DOUBLE_EQ(r.periodMeas, 6.0);
  EXPECT_EQ(r.nodeCountPred, 20);
  EXPECT_GT(r.pointCountPred, 0);
  // The bottom node's own area (ft2) times the pump pressure.
  const double areaFt2 = M_PI / 4 * 0.75 * 0.75 / 144;
  EXPECT_NEAR(r.fluidForceMeas, areaFt2 * 7000 * 1.0 * 0.433, 1e-9);
  EXPECT_NEAR(r.fluidForcePred, areaFt2 * 7000 * 1.0 * 0.433, 1e-9);
}

// Settings.
TEST(Settings, NewDesign) {
  DesignHandle h;
  const WaveSettings_t s = GetWaveSettings(h);
  EXPECT_EQ(s.predAlgorithmType, 0);
  EXPECT_EQ(s.predNodesPerSection, 10);
  EXPECT_EQ(s.subtractBuoyancyForce, 0);
  EXPECT_EQ(s.skipPred, 0);
  EXPECT_EQ(s.extraParams, 0);
  EXPECT_EQ(Design(h).predConfig.minNodesPerTaper, 10);
}

// Solver settings as a new design holds them, changed field by field.
struct Settings {
  // clang-format off
  Settings& algorithm(int32_t v) { s.predAlgorithmType = v; return *this; }
  Settings& nodesPerSection(int32_t v) { s.predNodesPerSection = v; return *this; }
  Settings& subtractBuoyancy(dalv_bool v) { s.subtractBuoyancyForce = v; return *this; }
  Settings& shiftPositions(dalv_bool v) { s.shiftPositionsToZero = v; return *this; }
  Settings& extraParams(int32_t v) { s.extraParams = v; return *this; }
  Settings& skipMeas(dalv_bool v) { s.skipMeas = v; return *this; }
  Settings& skipUpsc(dalv_bool v) { s.skipUpsc = v; return *this; }
  Settings& skipPred(dalv_bool v) { s.skipPred = v; return *this; }
  // clang-format on
  WaveSettings_t s{0, 10, 0, 0, 0, 0, 0, 0};
};

// Which configurations a call marks for a new run.
const Flags kNoneMarked{false, false, false};
const Flags kPredMarked{false, false, true};
const Flags kAllMarked{true, true, true};

// Settings sent, settings stored, the one line logged (if any), the marks.
struct SettingsCase {
  // The chained calls take a temporary Settings by reference and copy its plain record at once, so
  // no row refers to it afterwards.
  explicit SettingsCase(const char* n) : name(n) {}
  // clang-format off
  SettingsCase& sends(const Settings& v) { in = v.s; return *this; }
  SettingsCase& stores(const Settings& v) { stored = v.s; return *this; }
  SettingsCase& logs(const char* l) { line = l; return *this; }
  SettingsCase& marks(const Flags& f) { marked = f; return *this; }
  // clang-format on

  const char* name;
  // Both records start as a new design's settings, so a row names just the fields that differ.
  WaveSettings_t in = Settings().s;
  WaveSettings_t stored = Settings().s;
  const char* line = nullptr;  // logged, or null for none
  Flags marked = kNoneMarked;
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsCases : public ::testing::TestWithParam<SettingsCase> {};

// Invalid numbers are replaced, not refused: algorithm 7 becomes 0, and nodes per section of 0 or
// 1001 become 10 while 1000 is accepted. The call returns 1 and PRED is marked even though the
// stored value ends up as it was. Nonzero bytes such as 2 or 255 read back as 1.
TEST_P(SettingsCases, StoredLoggedAndMarked) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(SetWaveSettings(h, GetParam().in), 1);
  const WaveSettings_t s = GetWaveSettings(h);
  const WaveSettings_t& e = GetParam().stored;
  EXPECT_EQ(s.predAlgorithmType, e.predAlgorithmType);
  EXPECT_EQ(s.predNodesPerSection, e.predNodesPerSection);
  EXPECT_EQ(s.subtractBuoyancyForce, e.subtractBuoyancyForce);
  EXPECT_EQ(s.shiftPositionsToZero, e.shiftPositionsToZero);
  // Checked against 0 instead of the row's record, because extraParams is logged when sent but not
  // kept.
  EXPECT_EQ(s.extraParams, 0);
  EXPECT_EQ(s.skipMeas, e.skipMeas);
  EXPECT_EQ(s.skipUpsc, e.skipUpsc);
  EXPECT_EQ(s.skipPred, e.skipPred);
  EXPECT_EQ(Design(h).predConfig.algorithm, e.predAlgorithmType);
  EXPECT_EQ(Design(h).predConfig.minNodesPerTaper, e.predNodesPerSection);
  if (GetParam().line) {
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0], GetParam().line);
  } else {
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
  EXPECT_EQ(dirty(Design(h)), GetParam().marked);
}

// clang-format off
const SettingsCase kSettingsCases[] = {
    SettingsCase("Unchanged")
        .sends(Settings()).stores(Settings()).marks(kNoneMarked),
    SettingsCase("OlderAlgorithm")
        .sends(Settings().algorithm(1)).stores(Settings().algorithm(1)).marks(kPredMarked),
    SettingsCase("AlgorithmSeven")
        .sends(Settings().algorithm(7)).stores(Settings())
        .logs("Invalid predAlgorithmType 7, using STANDARD").marks(kPredMarked),
    SettingsCase("AlgorithmMinusOne")
        .sends(Settings().algorithm(-1)).stores(Settings())
        .logs("Invalid predAlgorithmType -1, using STANDARD").marks(kPredMarked),
    SettingsCase("NodesPerSection1000")
        .sends(Settings().nodesPerSection(1000)).stores(Settings().nodesPerSection(1000))
        .marks(kPredMarked),
    SettingsCase("NodesPerSection0")
        .sends(Settings().nodesPerSection(0)).stores(Settings())
        .logs("Invalid predNodesPerSection").marks(kPredMarked),
    SettingsCase("NodesPerSection1001")
        .sends(Settings().nodesPerSection(1001)).stores(Settings())
        .logs("Invalid predNodesPerSection").marks(kPredMarked),
    SettingsCase("ExtraParams")
        .sends(Settings().extraParams(5)).stores(Settings())
        .logs("extraParams: 5").marks(kNoneMarked),
    SettingsCase("SubtractBuoyancyByteTwo")
        .sends(Settings().subtractBuoyancy(2)).stores(Settings().subtractBuoyancy(1))
        .marks(kAllMarked),
    SettingsCase("ShiftPositions")
        .sends(Settings().shiftPositions(1)).stores(Settings().shiftPositions(1))
        .marks(kAllMarked),
    SettingsCase("SkipsMarkNothing")
        .sends(Settings().skipMeas(1).skipUpsc(255).skipPred(1))
        .stores(Settings().skipMeas(1).skipUpsc(1).skipPred(1))
        .marks(kNoneMarked),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, SettingsCases, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Settings, AlgorithmRaisesPredRecomputeFlags) {
  DesignHandle h;
  WaveSettings_t s = GetWaveSettings(h);
  s.predAlgorithmType = 2;
  SetWaveSettings(h, s);
  EXPECT_TRUE(Design(h).predConfig.needsUpdateCDTs && Design(h).predConfig.needsBuildFeaNodes);
  EXPECT_FALSE(Design(h).measConfig.needsUpdateCDTs);
}

// PRED's algorithm and nodes per section are held once, by PRED: whatever
// changes them there is what the settings report and the next set compares
// with, so a record repeating the value read back changes and marks nothing.
struct PredOwnedSetting {
  const char* name;
  void (*onPred)(WaveConfig& pred);  // changes PRED's own value
  int32_t (*reported)(const WaveSettings_t& s);
  int32_t expected;
};
void PrintTo(const PredOwnedSetting& c, std::ostream* os) { *os << c.name; }

class PredOwnsTheSetting : public ::testing::TestWithParam<PredOwnedSetting> {};

// The value is written straight into PRED, past SetWaveSettings. If the settings held a copy of
// their own, the read would report the old value, or sending it back would look like a change and
// raise marks. Marks are cleared in between, so those found at the end come from the second call.
TEST_P(PredOwnsTheSetting, ReportedFromPredAndSentBackUnchanged) {
  DesignHandle h;
  GetParam().onPred(Design(h).predConfig);
  const WaveSettings_t s = GetWaveSettings(h);
  EXPECT_EQ(GetParam().reported(s), GetParam().expected);
  clearDirty(Design(h));
  LogCapture log;
  EXPECT_EQ(SetWaveSettings(h, s), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_TRUE(dirty(Design(h)) == kNoneMarked);
  EXPECT_FALSE(Design(h).predConfig.needsUpdateCDTs || Design(h).predConfig.needsBuildFeaNodes);
  EXPECT_EQ(GetParam().reported(GetWaveSettings(h)), GetParam().expected);
}

// The values 1 and 37 differ from a new design's 0 and 10, so a stale default cannot pass for the
// value PRED holds.
const PredOwnedSetting kPredOwnedSettings[] = {
    {"Algorithm", [](WaveConfig& pred) { pred.algorithm = 1; },
     [](const WaveSettings_t& s) { return s.predAlgorithmType; }, 1},
    {"NodesPerSection", [](WaveConfig& pred) { pred.minNodesPerTaper = 37; },
     [](const WaveSettings_t& s) { return s.predNodesPerSection; }, 37},
};
INSTANTIATE_TEST_SUITE_P(Settings, PredOwnsTheSetting, ::testing::ValuesIn(kPredOwnedSettings),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
