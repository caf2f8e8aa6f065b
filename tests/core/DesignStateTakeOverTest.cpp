// The design's state is one value: a read changes a copy of it and the
// design takes the copy over, a run writes a second set of outputs that
// replaces the first only when it succeeds.  Each row sets one member on
// the staged state (or in the run's second set) to a value the design does
// not hold, and reads it back from the design afterwards.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// The staged state of a read has no cloud link: its type holds none.
template <class T, class = void>
struct HasCloudLink : std::false_type {};
// Chosen when &T::cloud is a valid expression; otherwise substitution fails quietly and the
// false_type above remains. This lets the check ask about a missing member without a compile
// error.
template <class T>
struct HasCloudLink<T, std::void_t<decltype(&T::cloud)>> : std::true_type {};
static_assert(!HasCloudLink<DesignState>::value && HasCloudLink<dalv>::value,
              "only the design holds the cloud link");
// Copying may throw, but that happens before the design is touched. Moving the finished copy in
// must not throw, or the design could be left with part of the new state.
static_assert(std::is_copy_constructible_v<DesignState> &&
                  std::is_nothrow_move_assignable_v<DesignState>,
              "a read copies the state and takes it over without failing");

// The reference well with its measured card, run once with the
// intermediate cards of MEAS and PRED kept: every configuration holds a
// rod string, nodes, load extremes and cards.
class RunDesignFixture {
 public:
  // The && chain stops at the first step that fails, and saving is switched on before RunDesign so
  // that the run has somewhere to keep its cards. ASSERT macros cannot be used in a constructor,
  // so the outcome goes into ok and the tests assert that first.
  RunDesignFixture() {
    ok = reference_well::Build(h) && SetSaveIntermediateCards(h, 1, 1) == 1 && RunDesign(h) == 1;
  }
  dalv& d() { return Design(h); }
  DesignHandle h;
  bool ok = false;
};

// A new design, for the values a row flips.
const dalv& Design0() {
  // Built on first use and shared afterwards. Rows reach it by a call because their lambdas must
  // not capture anything if they are to convert to function pointers.
  static const dalv d;
  return d;
}

// Setter and check are plain function pointers that work on different types: one writes to the
// staged DesignState, the other reads from the finished design. A state member without a row is
// not covered by StagedRead.
struct StateMember {
  const char* name;
  void (*set)(DesignState& staged);  // gives the member a value the design does not hold
  bool (*held)(const dalv& d);       // whether the design holds that value
};
void PrintTo(const StateMember& m, std::ostream* os) { *os << m.name; }

// The value is pasted into both lambdas, so it is evaluated once when set and again when compared,
// and has to give the same result both times. The member's text doubles as the row's name.
#define DALV_VALUE(member, value)                                                                  \
  StateMember {                                                                                    \
#member,                                                                                       \
        [](DesignState & s) { s.member = value; }, [](const dalv& d) { return d.member == value; } \
  }
// strcpy copies the terminating zero as well, so the text plus one character must fit the member's
// array.
#define DALV_TEXT(member, text)                                                                     \
  StateMember {                                                                                     \
#member,                                                                                        \
        [](DesignState &                                                                            \
           s) { std::strcpy(s.member, text); },                                                     \
                                             [](const dalv&                                         \
                                                    d) { return std::strcmp(d.member, text) == 0; } \
  }
// One cell of an array member, the first unless said.
#define DALV_CELL(member, index, value)                                                            \
  StateMember {                                                                                    \
#member "[" #index "]",                                                                        \
        [](DesignState &                                                                           \
           s) { s.member[index] = value; }, [](const dalv& d) { return d.member[index] == value; } \
  }
// The rows every configuration has.
#define DALV_CONFIG_ROWS(c)                                                                       \
  DALV_VALUE(c.sgFluid, 1.25), DALV_VALUE(c.viscosity, 2.5), DALV_VALUE(c.plungerDiameter, 1.75), \
      DALV_VALUE(c.plungerLength, 60.0), DALV_VALUE(c.plungerFit, 0.007),                         \
      DALV_VALUE(c.tubingPressure, 55.0), DALV_VALUE(c.casingPressure, 35.0),                     \
      DALV_VALUE(c.fluidLevel, 4321.0), DALV_VALUE(c.srodPumpDepth, 6999.0),                      \
      DALV_VALUE(c.desiredNodeLength, 77.0), DALV_VALUE(c.minNodesPerTaper, 7),                   \
      DALV_VALUE(c.nodesPerSection, 987), DALV_VALUE(c.desiredPointCount, 333),                   \
      DALV_VALUE(c.diagNodeLength, 31.0), DALV_VALUE(c.pumpState, 7),                             \
      DALV_VALUE(c.isDiag, !Design0().c.isDiag), DALV_VALUE(c.spm, 7.25),                         \
      DALV_VALUE(c.dampingUp, 0.11), DALV_VALUE(c.dampingDown, 0.13), DALV_VALUE(c.period, 8.5),  \
      DALV_VALUE(c.pointCount, 123), DALV_VALUE(c.dt, 0.0125), DALV_VALUE(c.dampCoefUp, 0.21),    \
      DALV_VALUE(c.dampCoefDown, 0.23), DALV_VALUE(c.dampCoefUpDt, 0.31),                         \
      DALV_VALUE(c.dampCoefDownDt, 0.33), DALV_VALUE(c.nodeCount, 12),                            \
      DALV_VALUE(c.minNodeLength, 5.5), DALV_VALUE(c.needsUpdateCDTs, true),                      \
      DALV_VALUE(c.needsBuildFeaNodes, true), DALV_VALUE(c.algorithm, 2),                         \
      DALV_TEXT(c.name, "OTHER"), DALV_CELL(c.surfacePosition, 0, -1.5),                          \
      DALV_CELL(c.surfaceLoad, 0, -2.5), DALV_CELL(c.pumpPosition, 0, -3.5),                      \
      DALV_CELL(c.pumpLoad, 0, -4.5), DALV_CELL(c.pumpColor, 0, 0x0badf00d),                      \
      DALV_CELL(c.pumpVelocity, 0, -5.5), DALV_CELL(c.pumpChamberPressure, 0, -6.5),              \
      DALV_CELL(c.rodLoadMax, 0, -7.5), DALV_CELL(c.rodLoadMin, 0, -8.5),                         \
      DALV_VALUE(c.feaNodes[0].DX, 0.75), DALV_VALUE(c.taperObj->items[0].L, 1234.5),             \
      DALV_VALUE(c.taperObj->rwf, 999.0), StateMember {                                           \
#c ".tubingObj", [](DesignState& s) {                                              \
      const TubingBase_t t = MakeTubing(6000, 2.875, 2.441, 30.5e6);                   \
      s.c.SetTubing(&t, 1);                                                            \
    },                                                                                 \
        [](const dalv& d) { return d.c.tubingObj && d.c.tubingObj->items[0].L == 6000; }              \
  }

// Values are picked against a design that has just run: the dirty and rebuild rows use true
// because a finished run leaves those flags false, and the card rows invert what the run left
// behind. PRED's algorithm and nodes per section are covered by the configuration rows, so the
// settings rows leave them out.
const StateMember kStateMembers[] = {
    DALV_TEXT(clientPlatform, "HOST-X"),
    DALV_CELL(clientVersion, 2, 77),
    DALV_CELL(libVersion, 3, 4242),
    DALV_TEXT(designId, "staged-id"),
    DALV_TEXT(designTitle, "Staged title"),
    DALV_TEXT(comment, "staged comment"),
    DALV_VALUE(wellDepth, 8765.0),
    {"casings",
     [](DesignState& s) {
       // Value-initialised, so the fields other than L are zero when the casing is added to the
       // staged list.
       CasingBase_t c{};
       c.L = 1500;
       s.casings.push_back(c);
     },
     [](const dalv& d) { return d.casings.size() == 1 && d.casings[0].L == 1500; }},
    {"deviationSurvey",
     [](DesignState& s) {
       DeviationSurveyPoint_t p{};
       p.md = 10;
       s.deviationSurvey.push_back(p);
     },
     [](const dalv& d) { return d.deviationSurvey.size() == 1 && d.deviationSurvey[0].md == 10; }},
    DALV_CONFIG_ROWS(measConfig),
    DALV_CONFIG_ROWS(upscConfig),
    DALV_CONFIG_ROWS(predConfig),
    // Whether a store holds the last run's cards goes with the state (MEAS
    // and PRED keep theirs, UPSC none).
    DALV_VALUE(measConfig.intermediateCards.current, false),
    DALV_VALUE(upscConfig.intermediateCards.current, true),
    DALV_VALUE(predConfig.intermediateCards.current, false),
    DALV_VALUE(settings.subtractBuoyancyForce, 1),
    DALV_VALUE(settings.shiftPositionsToZero, 1),
    DALV_VALUE(settings.skipMeas, 1),
    DALV_VALUE(settings.skipUpsc, 1),
    DALV_VALUE(settings.skipPred, 1),
    DALV_CELL(fourier->positionCoeffs.A, 1, 42.5),
    DALV_CELL(fourier->loadCoeffs.B, 2, -42.5),
    DALV_VALUE(fourier->fitPointCount, 17),
    DALV_VALUE(measSurfacePosMax, 1e6),
    DALV_VALUE(measSurfacePosMin, -1e6),
    DALV_VALUE(measSurfaceLoadMax, 2e6),
    DALV_VALUE(measSurfaceLoadMin, -2e6),
    DALV_VALUE(measPumpPosMax, 3e6),
    DALV_VALUE(measPumpPosMin, -3e6),
    DALV_VALUE(measPumpLoadMax, 4e6),
    DALV_VALUE(measPumpLoadMin, -4e6),
    DALV_VALUE(predPumpPosMax, 5e6),
    DALV_VALUE(predPumpPosMin, -5e6),
    DALV_VALUE(predPumpLoadMax, 6e6),
    DALV_VALUE(predPumpLoadMin, -6e6),
    DALV_VALUE(predStrokeCount, 9),
    DALV_VALUE(fo, 2345.0),
    DALV_VALUE(fillage, 0.5),
    DALV_VALUE(compression, 1.5),
    DALV_VALUE(oldPumpState, 9),
    DALV_CELL(pumpEventPosition, 3, 12.5),
    DALV_CELL(pumpEventStep, 2, 77),
    DALV_VALUE(lastDispNoLoad, 1.5),
    DALV_VALUE(lastDispPickup, 2.5),
    DALV_VALUE(lastDispFullLoad, 3.5),
    DALV_VALUE(lastDispUnloading, 4.5),
    DALV_VALUE(measDirty, true),
    DALV_VALUE(upscDirty, true),
    DALV_VALUE(predDirty, true),
    DALV_VALUE(usePumpingUnitForPosition, false),  // the reference well moves by its unit
    DALV_VALUE(lastRunMs, 123456),
    DALV_VALUE(resultFo, 11.0),
    DALV_VALUE(resultIntakePressure, 12.0),
    DALV_VALUE(resultDischargePressure, 13.0),
    DALV_VALUE(pumpingUnit.Rotate, -Design0().pumpingUnit.Rotate),
};

#undef DALV_CONFIG_ROWS
#undef DALV_CELL
#undef DALV_TEXT
#undef DALV_VALUE

// gtest accepts only letters, digits and underscores in a parameter name, so "pumpEventStep[2]"
// becomes "pumpEventStep2". Names must still differ once the punctuation is gone. The cast matters
// because isalnum is undefined for negative char values.
std::string RowName(const char* name) {
  std::string s;
  for (const char* p = name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
  return s;
}

// gtest builds a new fixture for each row, so a design is built and run again and no row sees the
// value another one planted.
class StagedRead : public ::testing::TestWithParam<StateMember> {
 protected:
  RunDesignFixture f;
};

TEST_P(StagedRead, CarriesTheMemberOnlyWhenItSucceeds) {
  ASSERT_TRUE(f.ok);
  // Without this check a row whose value the design already holds would prove nothing, since the
  // last check would pass even if nothing was taken over.
  ASSERT_FALSE(GetParam().held(f.d())) << "the row's value is already the design's";
  // Makes a read callback that sets the member and then reports success or failure as 1 or 0. The
  // inner lambda captures the flag by value because it outlives this call.
  const auto read = [](bool succeeds) {
    return [succeeds](DesignState& staged) {
      GetParam().set(staged);
      return succeeds ? 1 : 0;
    };
  };
  // The failing read goes first, on the same design: it has already changed the staged copy when
  // it returns 0, so the member must still be missing from the design afterwards. The second read
  // makes the same change and returns 1, which brings it in.
  EXPECT_EQ(f.d().ReadAllOrNothing(read(false)), 0);
  EXPECT_FALSE(GetParam().held(f.d()));
  EXPECT_EQ(f.d().ReadAllOrNothing(read(true)), 1);
  EXPECT_TRUE(GetParam().held(f.d()));
}

INSTANTIATE_TEST_SUITE_P(Members, StagedRead, ::testing::ValuesIn(kStateMembers),
                         [](const auto& i) { return RowName(i.param.name); });

// The intermediate-card rows stay with the design, and a staged read gets
// none of them.
TEST(StagedReadStore, RowsStayWithTheDesign) {
  RunDesignFixture f;
  ASSERT_TRUE(f.ok);
  // The reference stays valid across the read because the design takes the new state over in
  // place; it is not replaced by another object.
  IntermediateCards& store = f.d().measConfig.intermediateCards;
  double** const rows = store.loads;
  // With a null pointer here the comparison after the read would hold without showing that the
  // rows were kept.
  ASSERT_NE(rows, nullptr);
  // The callback itself inspects the staged store: it returns 1 only if both row pointers are null
  // and the row count is 0, so a store that came along shows up as a failed read.
  EXPECT_EQ(f.d().ReadAllOrNothing([](DesignState& staged) {
    const IntermediateCards& s = staged.measConfig.intermediateCards;
    return s.loads == nullptr && s.positions == nullptr && s.rows == 0 ? 1 : 0;
  }),
            1);
  EXPECT_EQ(store.loads, rows);
  EXPECT_TRUE(store.enabled);
}

// A run writes the second set of outputs: a run that succeeds keeps what it
// wrote, one that fails hands the first set back.
struct RunOutput {
  // Values travel as double whatever the element type, so one test body can serve loads, positions
  // and colours alike.
  const char* name;
  void (*write)(WaveConfig& c, double v);
  double (*read)(const WaveConfig& c);
};
void PrintTo(const RunOutput& o, std::ostream* os) { *os << o.name; }

// Works on cell 1 of the array. Indexing yields a reference, so the reference is stripped to get
// the element type that the double is converted to when written.
#define DALV_OUTPUT(member)                                                      \
  RunOutput {                                                                    \
#member,                                                                       \
        [](WaveConfig& c, double v) {                                              \
          c.member[1] = static_cast<std::remove_reference_t<decltype(c.member[1])>>(v); \
        },                                                                         \
        [](const WaveConfig& c) { return static_cast<double>(c.member[1]); } \
  }
const RunOutput kRunOutputs[] = {
    DALV_OUTPUT(surfacePosition),     DALV_OUTPUT(surfaceLoad),
    DALV_OUTPUT(pumpPosition),        DALV_OUTPUT(pumpLoad),
    DALV_OUTPUT(pumpColor),           DALV_OUTPUT(pumpVelocity),
    DALV_OUTPUT(pumpChamberPressure), DALV_OUTPUT(rodLoadMax),
    DALV_OUTPUT(rodLoadMin),
};
#undef DALV_OUTPUT

class RunTakeOver : public ::testing::TestWithParam<RunOutput> {
 protected:
  RunDesignFixture f;
};

TEST_P(RunTakeOver, KeptOnlyWhenTheRunSucceeds) {
  ASSERT_TRUE(f.ok);
  for (WaveConfig* c : {&f.d().measConfig, &f.d().upscConfig, &f.d().predConfig}) {
    // Read before a run begins, so it comes from the first set. Adding 17 guarantees that the
    // written value differs from it.
    const double before = GetParam().read(*c);
    const double written = before + 17;
    {
      // This scope closes without Keep, which is what makes it a failed run: its end puts the
      // first set back. The assertion on begun comes before the write, as the second set has to be
      // in place by then.
      WaveConfig::RunScope run(*c);
      ASSERT_TRUE(run.begun()) << c->name;
      GetParam().write(*c, written);
    }
    EXPECT_EQ(GetParam().read(*c), before) << c->name << ": a failed run keeps the first set";
    {
      WaveConfig::RunScope run(*c);
      ASSERT_TRUE(run.begun()) << c->name;
      GetParam().write(*c, written);
      // Keep has to be called before the closing brace, because the scope's end decides which set
      // stays. It follows the failed run on the same configuration, so a new run can also begin
      // after one was dropped.
      run.Keep();
    }
    EXPECT_EQ(GetParam().read(*c), written) << c->name << ": a run that succeeds keeps its set";
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, RunTakeOver, ::testing::ValuesIn(kRunOutputs),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
