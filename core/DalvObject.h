// The design object: one well design with everything it owns.  The C
// interface hands it to the host as an opaque dalv_opaque*.
#pragma once

#include <array>
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/ValuePtr.h"
#include "catalog/PumpingUnitData.h"
#include "catalog/RodData.h"
#include "dalv/dalv.h"
#include "wave/Fourier.h"
#include "wave/PredictiveSolver.h"
#include "wave/PuObj.h"
#include "wave/PumpModel.h"
#include "wave/WaveConfig.h"

class awslink;

// Longest deviation survey a design holds.
constexpr int kMaxDeviationSurveyPoints = 20000;
// What a new design starts with, and a design document gives when it names
// none: the upscaled card's points and the Fourier terms it is built from.
constexpr int32_t kDefaultUpscaledPoints = 4000;
constexpr int32_t kDefaultPositionTerms = 23;
constexpr int32_t kDefaultLoadTerms = 50;

// The solver settings a design holds besides PRED's algorithm and nodes
// per section: the flags of a WaveSettings_t record.
struct SolverSwitches {
  dalv_bool subtractBuoyancyForce = 0;
  dalv_bool shiftPositionsToZero = 0;
  dalv_bool skipMeas = 0, skipUpsc = 0, skipPred = 0;
};

// A flag the state holds and threads read without the design mutex; a copy
// of the state copies its value.
class CopyableFlag {
 public:
  CopyableFlag() = default;
  CopyableFlag(const CopyableFlag& o) noexcept : v_(o.load()) {}
  CopyableFlag& operator=(const CopyableFlag& o) noexcept {
    store(o.load());
    return *this;
  }
  bool load(std::memory_order order = std::memory_order_seq_cst) const { return v_.load(order); }
  void store(bool v, std::memory_order order = std::memory_order_seq_cst) { v_.store(v, order); }

 private:
  std::atomic<bool> v_{false};
};

// The state of a design: everything a read may change and a run produces,
// and the calls that work on it alone.  It is a value: the compiler copies,
// moves and assigns it whole (each configuration with it), so a read works
// on a copy and the design takes the copy over by a move
// (dalv::ReadAllOrNothing) without any list of members.  The readers and
// writers of the file formats work on it through the calls below.  A copy throws
// std::bad_alloc when memory runs out.  What is not state lives in dalv:
// the cloud link and the design mutex; the intermediate-card stores stay
// with their configurations (IntermediateCards).
class DesignState {
 public:
  DesignState();

  // Texts.  Setters copy with a bound and cut at a UTF-8 character boundary;
  // they refuse a null text (one log line, old text kept, 0).
  int32_t SetDesignTitle(const char* title);
  const char* GetDesignTitle() const { return designTitle; }
  int32_t SetComment(const char* text);
  const char* GetComment() const { return comment; }
  int32_t SetDesignID(const char* id);
  const char* GetDesignID() const { return designId; }
  int32_t SetClientVersion(const char* platform, int32_t major, int32_t minor, int32_t revision,
                           int32_t build);

  // Logs the design summary, one line at a time.
  void print() const;
  // Marks all three configurations for a full new run (time step, nodes and
  // solve) and clears the outputs of their last runs, as after the whole
  // design was replaced by a reader.
  void MarkAllForRecompute();
  // Clears every output that the last run of `config` (one of the three)
  // left, as when the inputs it ran on are gone: its own
  // (WaveConfig::ClearRunOutputs) and what the design keeps of it, for MEAS
  // the card extremes, for PRED its pump-card extremes and the pump events.
  // Every action that puts other inputs in their place calls it: a new
  // measured card (all three), a read of a design (all three), a new point
  // count, a refit of the upscaled card (UPSC).  Allocates nothing.
  void ClearRunOutputs(WaveConfig& config);
  void ClearAllRunOutputs();
  // Logs the node count and the depth span of each node.
  void PrintFeaNodes(int count, const FiniteElementNode* nodes) const;

  // Run parameters and solver settings.  The Diag values of a parameter
  // record belong to MEAS and UPSC, the Pred values to PRED.  The setters
  // store only what differs from the values in force and mark what must run
  // again; a record holding a value that is not a finite number is refused
  // (one log line, 0, nothing changed).
  WaveParams_t GetWaveParams() const;
  int32_t SetWaveParams(WaveParams_t params);
  WaveParamsReadOnly_t GetWaveParamsReadOnly() const;
  WaveSettings_t GetWaveSettings() const;
  int32_t SetWaveSettings(WaveSettings_t s);

  // Rod strings, tubings and casings.  The Diag calls serve MEAS and UPSC
  // together, the Pred calls PRED.
  int32_t SetDiagTapers(const TaperBase_t* tapers, int32_t count, double sgFluid);
  int32_t SetPredTapers(const TaperBase_t* tapers, int32_t count, double sgFluid);
  int32_t SetDiagApiTaperByNumber(int32_t apiNumber, double plungerDiameter, double totalLength);
  int32_t SetPredApiTaperByNumber(int32_t apiNumber, double plungerDiameter, double totalLength);
  int32_t GetDiagTaperCount() const { return taperCount(measConfig); }
  int32_t GetPredTaperCount() const { return taperCount(predConfig); }
  int32_t GetDiagTapers(TaperBase_t* out) const {
    return copyTapers(measConfig, out, "GetDiagTapers");
  }
  int32_t GetPredTapers(TaperBase_t* out) const {
    return copyTapers(predConfig, out, "GetPredTapers");
  }
  int32_t SetDiagTubings(const TubingBase_t* tubings, int32_t count);
  int32_t SetPredTubings(const TubingBase_t* tubings, int32_t count);
  int32_t GetDiagTubingCount() const { return tubingCount(measConfig); }
  int32_t GetPredTubingCount() const { return tubingCount(predConfig); }
  int32_t GetDiagTubings(TubingBase_t* out) const {
    return copyTubings(measConfig, out, "GetDiagTubings");
  }
  int32_t GetPredTubings(TubingBase_t* out) const {
    return copyTubings(predConfig, out, "GetPredTubings");
  }
  int32_t SetCasings(const CasingBase_t* records, int32_t count);
  int32_t GetCasingCount() const { return static_cast<int32_t>(casings.size()); }
  int32_t GetCasings(CasingBase_t* out) const;

  // Deviation survey: at most kMaxDeviationSurveyPoints points, kept in the
  // order given.
  using SurveyTriple = std::array<double, 3>;  // md, inclination, azimuth
  int32_t GetDeviationSurveyCount() const { return static_cast<int32_t>(deviationSurvey.size()); }
  int32_t GetDeviationSurvey(DeviationSurveyPoint_t* out) const;
  int32_t SetDeviationSurvey(int32_t count, const double* md, const double* inclination,
                             const double* azimuth);
  int32_t SetDeviationSurveyWithMIA(int32_t count, const double* mia);
  int32_t SetDeviationSurveyWithVec(const std::vector<SurveyTriple>& triples);
  std::vector<SurveyTriple> GetDeviationSurveyVec() const;

  // Pumping unit and permissible loads.  A new description clears the
  // belt and hydraulic inputs, derives the geometry anew and marks PRED for
  // a new run; the PRED spm drives the belt unit's curve.
  PuInfo_t GetPuInfo() const { return pumpingUnit.GetInfo(); }
  int32_t SetPuInfo(const PuInfo_t& info);
  int32_t SetPuApi(const PuApi_t& info) { return SetPuInfo(info); }
  int32_t SetPuByName(const char* name);
  // n <= 0 writes nothing and returns 1; null buffers with n > 0: one line, 0.
  int32_t GetPermissibleLoads(double* positions, double* loads, int32_t n) const;
  // The same, then every written load outside [minLoad, maxLoad] becomes a
  // quiet NaN, unless a bound is not finite.
  int32_t GetPermissibleLoads(double* positions, double* loads, int32_t n, double minLoad,
                              double maxLoad) const;

  // Predictive runs of PRED (`pred`).  The Fourier argument is not read: the
  // design's own fit moves the polished rod unless the pumping unit does.
  // The standard solver (with the experimental pump model when
  // PRED's algorithm is 2) and the older one; 1 after a run, 0 (logged)
  // when PRED is not ready or the run failed.
  int CalcWavePredNew(WaveConfig* pred, Fourier* = nullptr);
  int CalcWavePredExperimental(WaveConfig* pred, Fourier* = nullptr);
  int CalcWavePredOld(WaveConfig* pred, Fourier* = nullptr);
  // One global step of the older solver on the caller's levels (`levels`
  // = M + 1 displacements each).
  int CalcOldPredPoint(WaveConfig* pred, int i, double* next, double* current, double* previous,
                       int levels);
  // One step of a pump state machine: the bottom-node displacement of the
  // level `next` (nodes 0..M-1 filled) after `current`.
  double DeterminePumpStateChangeNew(WaveConfig* pred, int step, double* next, double* current,
                                     double* previous);
  double DeterminePumpStateExperimental(WaveConfig* pred, int step, double* next, double* current,
                                        double* previous);
  // The older machine on PRED: writes next[M]; `last` is the last taper
  // longer than 0, dx the length of node M - 1.
  void DeterminePumpStateChangeOld(int i, double dx, double* previous, double* current,
                                   double* next, int levels, const TaperItem* last);
  // The solver PRED's algorithm selects, as it is prepared: 1 the
  // older, 2 the experimental pump model (after its line), an unknown value
  // the standard (after a warning), else the standard.  Its result.
  int SolvePred();
  // SolvePred for the run driver: a run that fails leaves the pump state
  // and events of the last good one.  A run that succeeds with nothing to
  // move the polished rod (no measured card, the unit's motion not asked
  // for) logs one warning.
  int SolvePredKeepingPumpMemory();
  // Selects `algorithm` (PRED's, the one the settings report) and
  // prepares PRED's time step and nodes as a run does.  For tests and
  // benchmarks, which then call SolvePred.
  void PreparePredForAlgorithm(int32_t algorithm);
  // The pump values the design gives its pump model.
  PumpFluid pumpFluid() const { return PumpFluid{fo, fillage, compression}; }

  // Cards, point counts and Fourier terms.  Every getter copies exactly the
  // point count its configuration reports into the caller's buffers; a null
  // buffer, or arrays missing while the count is positive, give 0 with one
  // log line and nothing copied.  Counts of 0 or less copy nothing and give
  // 1, but the three upscaled card getters answer 0 without a card.
  //
  // Loads a measured card of 1..kMaxCardPoints points at spm (a finite
  // number above 0), under the design mutex on a dalv: the MEAS card, a refit of both
  // series with their term counts, the upscaled card due for a rebuild; the
  // outputs of all three configurations' last runs are cleared
  // (ClearRunOutputs) and all three must run again.
  // Refused (0, one line, nothing changed) for a bad spm, count or buffer;
  // 0 with MEAS left without points when its arrays cannot be allocated.
  int32_t LoadDyn(double spm, const double* positions, const double* loads, int32_t count);
  int32_t GetMeasuredDynoPointCount() const { return measConfig.pointCount; }
  int32_t GetUpscaledDynoPointCount() const { return upscConfig.pointCount; }
  int32_t GetPredDynoPointCount() const { return predConfig.pointCount; }
  // New point counts, 0 (no card) .. kMaxCardPoints, under the design mutex
  // on a dalv;
  // the configuration's run outputs are cleared, and UPSC rebuilds its card
  // from the fit.  0 (one line, nothing changed) for a count out of range; 0
  // with no points when allocation fails.
  int32_t SetUpscaledDynoPointCount(int32_t n);
  int32_t SetPredDynoPointCount(int32_t n);
  // Refit one series on the MEAS card with n terms (1..Fourier::kMaxTerms),
  // then rebuild the upscaled card.  1 when both succeed; 0 when the count is
  // refused (nothing changed) or the fit or the rebuild fails.
  int32_t SetFourierCoeffCountPos(int32_t n);
  int32_t SetFourierCoeffCountLoad(int32_t n);
  // Refits both series with their current term counts and rebuilds.
  int32_t RecalculateFourierCoeffs();
  // The upscaled card follows the fit at its own point count: this marks it
  // for a rebuild (the UPSC run outputs cleared at once, UPSC and PRED
  // marked to run), which is made once, when something first reads the
  // card: a run with UPSC due (CalcWaveDiag of UPSC), or one of the three
  // upscaled card getters.  What they see is what an immediate rebuild would
  // have given; the loads, refits and point-count changes in between cost
  // no rebuild.  0, nothing marked, without an upscaled card.
  int32_t RecalculateUpscaledPoints();
  // The upscaled card from the fit, made now when a rebuild is due; the
  // caller holds the design mutex (or has the design to itself).
  void BuildUpscaledCardIfDue();
  // Whether the next runs of MEAS and PRED keep the card at every node.
  int32_t SetSaveIntermediateCards(bool meas, bool pred);

  int32_t GetMeasuredDyno(double* positions, double* loads) const;
  int32_t GetMeasuredPump(double* positions, double* loads) const;
  int32_t GetMeasuredPumpColors(int32_t* colors) const;
  int32_t GetMeasuredPumpVelocity(double* out) const;
  int32_t GetMeasuredPumpChamberPressure(double* out) const;
  int32_t GetUpscaledPumpVelocity(double* out) const;
  int32_t GetUpscaledPumpChamberPressure(double* out) const;
  int32_t GetPredDyno(double* positions, double* loads) const;
  int32_t GetPredPump(double* positions, double* loads) const;
  int32_t GetPredPumpColors(int32_t* colors) const;
  int32_t GetPredPumpVelocity(double* out) const;
  int32_t GetPredPumpChamberPressure(double* out) const;

  // Maps n values onto 0..100 with 0 at 50, negatives and positives scaled
  // apart: the smallest negative value gives 0, the largest positive 100.
  // 0 for n <= 0 or null arrays (these with one line), out untouched; else 1.
  static int32_t NormalizePumpArray(const double* src, int32_t n, double* out);
  int32_t GetMeasuredPumpVelocityNormalized(double* out) const;
  int32_t GetUpscaledPumpVelocityNormalized(double* out) const;
  int32_t GetPredPumpVelocityNormalized(double* out) const;
  int32_t GetMeasuredPumpChamberPressureNormalized(double* out) const;
  int32_t GetUpscaledPumpChamberPressureNormalized(double* out) const;
  int32_t GetPredPumpChamberPressureNormalized(double* out) const;

  // Intermediate cards of configuration dynoType (1 MEAS, 2 UPSC, 3 PRED),
  // read only when its store holds the rows of its current node and point
  // counts.  The card at node 0..M (0 the surface, M the pump) into
  // pointCount positions and loads; a bad node or a store without those
  // rows zero-fills both and gives 0.  The time slice: the M + 1 node values
  // at one step; 0 and nothing written when refused.
  int32_t GetIntermediateCard(int32_t node, int32_t dynoType, double* positions,
                              double* loads) const;
  int32_t GetIntermediateTimeSlice(int32_t step, int32_t dynoType, double* positions,
                                   double* loads) const;
  // The measured card replaced by `count` points (1 .. kMaxCardPoints), both
  // series refitted with their term counts and the upscaled card rebuilt;
  // the run outputs of all three cleared, all three marked to run.  The
  // speeds are the caller's; so is the design mutex (a staged design of a
  // read needs none).  0 when the MEAS arrays cannot be allocated (MEAS then
  // holds no points; the outputs are cleared all the same).
  int32_t ReplaceMeasuredCard(const double* positions, const double* loads, int32_t count);
  // The MEAS surface card as (position, load) pairs, for the file writers.
  std::vector<std::pair<double, double>> GetDynoVec() const;

  // Diagnostic solve of MEAS or UPSC with the design's settings (see
  // SolveDiagnostic), UPSC after a rebuild of its card that is due; the
  // caller holds the design mutex.
  int CalcWaveDiag(WaveConfig* config);
  // Extremes of the MEAS surface and pump cards, and of the PRED pump card;
  // each starts at its start value and stays there without points.  The run
  // takes them after a solve; GetWaveResults takes those of the MEAS surface
  // card (its input) again, and keeps the pump cards' of the last run.
  void UpdateMeasDynoMaxMin();
  void UpdatePredDynoMaxMin();

  // Run results.  GetWaveResults reads the last run and the values in
  // force; it refreshes the MEAS surface card extremes and the predictive Fo
  // and pump pressures (resultFo ...), and runs nothing.
  WaveResult_t GetWaveResults();
  // Fo, intake and discharge pressure of the PRED values.
  double CalculateFo() const;
  double CalculatePumpIntakePressure() const;
  double CalculatePumpDischargePressure() const;
  // Kr of the MEAS rods down to depth, kept as their kr; 0 and one line for
  // a depth that is NaN or below 0 (kr unchanged) or without a rod string.
  double CalculateKrToDepth(double depth);
  // Plain calculators (psi, lb, in, bbl/day, gal).
  static double CalculateFo(double pumpDepth, double fluidLevel, double sg, double tubingPressure,
                            double casingPressure, double plungerDia);
  static double CalculatePumpIntakePressure(double pumpDepth, double fluidLevel, double sg,
                                            double casingPressure);
  static double CalculatePumpDischargePressure(double pumpDepth, double sg, double tubingPressure);
  static double CalcDailyProduction(double stroke, double plungerDia, double spm);
  static double CalcGallonsPerStroke(double unused, double plungerDia, double stroke);
  // Rod-string slots of a result block (weights, round trip, velocity, Kr,
  // N/No); nothing when either pointer is null.
  static void GetWaveResultFromTaper(WaveResultBlock_t* block, const TaperObj* rods, double spm);

  // Rod loading of each configuration's last run: nodeCount + 1 rows.
  int32_t GetMeasuredRodLoadingCount() const { return measConfig.nodeCount + 1; }
  int32_t GetUpscaledRodLoadingCount() const { return upscConfig.nodeCount + 1; }
  int32_t GetPredRodLoadingCount() const { return predConfig.nodeCount + 1; }
  int32_t GetMeasuredRodLoading(double* depth, double* maxLoad, double* minLoad, double* maxPercent,
                                double* minPercent) const;
  int32_t GetUpscaledRodLoading(double* depth, double* maxLoad, double* minLoad, double* maxPercent,
                                double* minPercent) const;
  int32_t GetPredRodLoading(double* depth, double* maxLoad, double* minLoad, double* maxPercent,
                            double* minPercent) const;

  // Members, in construction order.
  char clientPlatform[16];
  int32_t clientVersion[4] = {0, 0, 0, 0};
  int32_t libVersion[4] = {DALV_VERSION_MAJOR, DALV_VERSION_MINOR, DALV_VERSION_PATCH,
                           DALV_VERSION_BUILD};
  char designId[512];
  char designTitle[64];
  char comment[8192];
  double wellDepth = 10000.0;
  RodData rodData;                  // rod-grade catalogue (holds no data)
  PumpingUnitData pumpingUnitData;  // pumping-unit catalogue (holds no data)
  std::vector<CasingBase_t> casings;
  std::vector<DeviationSurveyPoint_t> deviationSurvey;
  WaveConfig measConfig{"MEAS", true};   // diagnostic, measured card
  WaveConfig upscConfig{"UPSC", true};   // diagnostic, upscaled card
  WaveConfig predConfig{"PRED", false};  // predictive
  // The solver switches.  The predictive algorithm and the nodes per rod
  // section are PRED's own (predConfig.algorithm, minNodesPerTaper);
  // GetWaveSettings reports them from there.
  SolverSwitches settings;
  // Fourier fit of the measured card, made fresh by the constructor; the
  // upscaled card and the predictive motion are evaluated from it.
  ValuePtr<Fourier> fourier;

  // Extremes of the MEAS cards and the PRED pump card of the last run.
  double measSurfacePosMax = -DBL_MAX, measSurfacePosMin = DBL_MAX;
  double measSurfaceLoadMax = -DBL_MAX, measSurfaceLoadMin = DBL_MAX;
  double measPumpPosMax = -DBL_MAX, measPumpPosMin = DBL_MAX;
  double measPumpLoadMax = -DBL_MAX, measPumpLoadMin = DBL_MAX;
  double predPumpPosMax = -DBL_MAX, predPumpPosMin = DBL_MAX;
  double predPumpLoadMax = -DBL_MAX, predPumpLoadMin = DBL_MAX;

  int32_t predStrokeCount = 5;
  double fo = 1000.0;        // fluid load on the plunger, lbf
  double fillage = 1.0;      // pump fillage, 0..1
  double compression = 0.0;  // gas-compression exponent of the pump model
  int32_t oldPumpState = 0;
  double pumpEventPosition[4] = {0, 0, 0, 0};
  int32_t pumpEventStep[4] = {0, 0, 0, 0};
  double lastDispNoLoad = 0, lastDispPickup = 0, lastDispFullLoad = 0, lastDispUnloading = 0;
  bool measDirty = false, upscDirty = false, predDirty = false;
  bool usePumpingUnitForPosition = false;
  int32_t lastRunMs = 0;
  double resultFo = 0, resultIntakePressure = 0, resultDischargePressure = 0;
  PuObj pumpingUnit;  // the unit's defaults, geometry derived
 private:
  friend class dalv;  // its locking calls run the bodies below

  int32_t taperCount(const WaveConfig& c) const;
  int32_t copyTapers(const WaveConfig& c, TaperBase_t* out, const char* fn) const;
  int32_t tubingCount(const WaveConfig& c) const;
  int32_t copyTubings(const WaveConfig& c, TubingBase_t* out, const char* fn) const;
  // Shared bodies of the Diag and Pred setters: `configs` are MEAS and
  // UPSC, or PRED alone; `dirty` their dirty flags.
  int32_t setTapers(std::initializer_list<WaveConfig*> configs, std::initializer_list<bool*> dirty,
                    const TaperBase_t* tapers, int32_t count, double sgFluid, const char* fn);
  int32_t setTubings(std::initializer_list<WaveConfig*> configs, std::initializer_list<bool*> dirty,
                     const TubingBase_t* tubings, int32_t count);
  int32_t setApiTaper(std::initializer_list<WaveConfig*> configs,
                      std::initializer_list<bool*> dirty, int32_t apiNumber, double plungerDiameter,
                      double totalLength, const char* fn);
  int32_t replaceSurvey(std::vector<DeviationSurveyPoint_t> points);
  // The design's side of a predictive run and of its pump model.
  PredictiveRun predictiveRun(bool experimentalPump) const;
  // The events and reference displacements with `state`, and back.
  PumpMemory loadPumpMemory(int32_t state) const;
  void keepPumpMemory(const PumpMemory& memory);
  int runStandardPred(WaveConfig* pred, bool experimentalPump);
  double runPumpMachine(WaveConfig* pred, int step, const double* next, const double* current,
                        bool experimentalPump, const char* fn);

  // Shared bodies of the card family.
  // The configuration of dynoType 1..3, else null after "Invalid dyno type".
  const WaveConfig* configOfDynoType(int32_t dynoType) const;
  int32_t setFourierCoeffCount(FourierCoeffs_t* set, const double* samples, int32_t n);
  // The extremes of the MEAS surface card alone.
  void updateMeasSurfaceMaxMin();
  // RecalculateUpscaledPoints without clearing the UPSC outputs, for a
  // caller that has just cleared them: the rebuild marked due, UPSC and
  // PRED to run; 0, nothing marked, without an upscaled card.
  int32_t markUpscaledRebuildDue();

  // Set by RecalculateUpscaledPoints, cleared by the rebuild; read without
  // the mutex by the getters, which take it only when a rebuild is due.
  CopyableFlag upscaledRebuildDue_;
};

// The design a host holds (the C interface's dalv_opaque): its state, the
// cloud link and the design mutex.
class dalv : public DesignState {
 public:
  dalv();
  ~dalv();
  dalv(const dalv&) = delete;
  dalv& operator=(const dalv&) = delete;

  // Cloud link: sign-in, design listing and deletion, access log.  Each checks
  // its arguments (one log line and the neutral answer for a bad one).
  int32_t Login(const char* user, const char* password);
  int32_t Logout();
  int32_t FetchDesigns(bool refresh);
  int32_t GetDesigns(DesignInfo_t* out);
  int32_t DeleteDesign(const char* id);
  void Test();
  // Whether the calling thread is this design's refresh thread, where the
  // host's callbacks run while a resumed sign-in is refreshed.
  bool OnOwnRefreshThread() const;

  // The state's calls of the same names under the design mutex.
  int32_t LoadDyn(double spm, const double* positions, const double* loads, int32_t count);
  int32_t SetUpscaledDynoPointCount(int32_t n);
  int32_t SetPredDynoPointCount(int32_t n);
  // The three upscaled getters first make a rebuild that is due (under the
  // design mutex, which the caller must not hold).
  int32_t GetUpscaledDyno(double* positions, double* loads);
  int32_t GetUpscaledPump(double* positions, double* loads);
  int32_t GetUpscaledPumpColors(int32_t* colors);

  // Run driver: MEAS, UPSC and PRED, each when due (marked, not skipped and
  // with something to solve: MEAS and UPSC a card of points), prepared and
  // solved under the design mutex.  1 when all that were due ran; 0 when a
  // preparation or a solver failed: that one keeps the outputs of its last
  // good run and stays due.
  int RunDesign();

  // Every read of a design (the file formats' readers, design documents
  // from the design service, card texts) runs
  // `read` (int32_t(DesignState& staged)) on a copy of this design's state
  // and, when it answers nonzero, takes the staged state over by a move;
  // otherwise the design is exactly as it was.  The design mutex is held
  // throughout, so a read never overlaps a run.  The staged state has no
  // cloud link (its type holds none); the intermediate-card stores, which
  // no reader touches, stay with the design.  `read` answers; 0 after one
  // log line when the copy cannot be made.
  template <class Read>
  int32_t ReadAllOrNothing(Read&& read);

  // The cloud link, held behind a pointer so that only the files that talk
  // to the services see its headers; destroyed right after the design
  // mutex, so its refresh thread has ended before the state goes.
  std::unique_ptr<awslink> cloud;

  // Serialises a run against card loading and point-count changes.
  std::mutex designMutex;

 private:
  // The upscaled card rebuild that is due (BuildUpscaledCardIfDue) under the
  // design mutex, for a getter that does not hold it.
  void buildUpscaledCardIfDueLocking();
  // A copy of this design's state for ReadAllOrNothing; null after one log
  // line when memory runs out.
  std::unique_ptr<DesignState> stagedCopy() const;
};

template <class Read>
int32_t dalv::ReadAllOrNothing(Read&& read) {
  std::lock_guard<std::mutex> lock(designMutex);
  const std::unique_ptr<DesignState> staged = stagedCopy();
  if (!staged) return 0;
  const int32_t result = read(*staged);
  if (result) static_cast<DesignState&>(*this) = std::move(*staged);
  return result;
}
