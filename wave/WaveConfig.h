// One run configuration of the wave-equation engine ("MEAS", "UPSC" or
// "PRED"): fluid, pump and well values, the rod string and tubing it owns,
// the time step and damping, the nodes, the card arrays of one stroke, the
// per-node load extremes and the optional intermediate cards.
//
// Setters only store and raise the two recompute flags; UpdateCalcdConfig
// (or the run driver) rebuilds the time step and the nodes before a solve.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>

#include "base/OwnedArray.h"
#include "base/ValuePtr.h"
#include "dalv/dalv.h"
#include "wave/CardArrays.h"
#include "wave/EngineKernels.h"
#include "wave/FiniteElementNode.h"
#include "wave/IntermediateCards.h"
#include "wave/PredictiveWork.h"
#include "wave/TaperObj.h"
#include "wave/TubingObj.h"

// Longest node array a configuration builds.
constexpr int kMaxFeaNodes = 100000;
// Most points a card of any configuration holds.
constexpr int32_t kMaxCardPoints = 100000;
// Most node updates of one stroke (nodes x card points) a configuration is
// prepared for: about a second of march on one core (0.2 to 0.33 ns a
// node update on AVX-512, the faster for fewer nodes).  A 20,000 ft steel
// string, deeper than any rod-pumped well, under the densest card (100,000
// points) at 20 strokes a minute needs 39,300 nodes (nodes = length x points
// x spm / (60 x wave speed), the diagnostic rule), 3.9 x 10^9 updates; the
// 7000 ft reference well at 4000 points and 10 spm needs 1.1 x 10^6.  The
// node and point bounds alone would let 10^10 through, some five seconds.
constexpr double kMaxNodeUpdatesPerStroke = 4e9;

// What a preparation rebuilds: the nodes, the point and node counts, the
// time step and the damping coefficients.  A run that prepares sets it
// aside whole (WaveConfig::BeginRun) and a failed one takes it back.
struct RunDiscretisation {
  OwnedArray<FiniteElementNode> feaNodes;  // nodeCount nodes
  int32_t pointCount = 0;
  int32_t nodeCount = 100;
  int32_t nodesPerSection = 0;
  double dt = 0;            // s
  double dampCoefUp = 0;    // 1/s
  double dampCoefDown = 0;  // 1/s
  double dampCoefUpDt = 0;
  double dampCoefDownDt = 0;
  double minNodeLength = DBL_MAX;
};

// The second set of a configuration's run outputs (WaveConfig::BeginRun),
// and during a run what a failed run hands back.  Between runs it holds
// nothing a reader sees: a copy starts empty, and a configuration given
// another's state keeps its own set (so that its next run allocates
// nothing).
struct SpareOutputs {
  SpareOutputs() = default;
  SpareOutputs(const SpareOutputs&) noexcept : SpareOutputs() {}
  SpareOutputs& operator=(const SpareOutputs&) noexcept { return *this; }

  // Makes the card arrays hold `cardPoints` values each and the load
  // extremes `rows` each, allocating only where an array has less room.
  // False when an allocation fails (everything then freed, sizes 0).
  bool Fit(int32_t cardPoints, int32_t rows);

  CardArrays cards;
  OwnedArray<double> rodLoadMax, rodLoadMin;
  IntermediateCards intermediateCards;

  // A run is open; it prepared, and this is the discretisation before it.
  bool open = false, prepared = false;
  RunDiscretisation before;
};

// A configuration is a value: the compiler copies, moves and assigns it
// whole (a copy throws std::bad_alloc when memory runs out), its card
// arrays (the CardArrays base) and the discretisation (the
// RunDiscretisation base) with it.  Two members stay with the object that
// holds them: the intermediate-card store, of which only whether it holds
// the last run's cards goes with the state (IntermediateCards), and the
// second set of run outputs (SpareOutputs).
class WaveConfig : public CardArrays, public RunDiscretisation {
 public:
  WaveConfig(const char* name, bool isDiag);

  // Stores spm; a finite spm above 0 also sets the period and both flags.
  // Returns whether it did.  These three setters raise no flag when given
  // the values already held (the rebuild would give the same nodes).
  bool SetSpm(double spm);
  int SetDampingFactors(double up, double down);
  // Stores the point count and raises both flags; the card arrays are not
  // reallocated (ClearAndReallocArrays does that).
  int SetPointCount(int n);

  // Replaces the rod string by one built from the records and finalised with
  // sgFluid (used only for the buoyant weights).  Null records or count <= 0
  // remove the rod string with a warning and return 1.  Records that
  // TaperObj::CheckRecords refuses are refused (0, the old string kept).
  int SetTaper(const TaperBase_t* tapers, int count, double sgFluid);
  // Replaces the tubing, keeping the old tubing's pump and anchor depths (or
  // the bottom of the rod string and -1 when it had no sections).  Null or
  // count <= 0 remove the tubing with a warning and return 1; records that
  // TubingObj::CheckRecords refuses are refused (0, the old tubing kept).
  int SetTubing(const TubingBase_t* tubings, int count);
  // Depths of the tubing; without one, a log line.  Nothing is recomputed.
  void SetPumpDepth(double d);
  void SetAnchorDepth(double d);

  // The tubing's pump depth, else the bottom of the last valid taper, else 0.
  double GetPumpDepth() const;
  // The tubing's anchor depth, else -1.
  double GetAnchorDepth() const;
  double GetRwf() const;
  // The rod string, or null after a warning.
  TaperObj* GetTaperObj() const;
  // The tubing; a warning when it has no sections (the pointer held is
  // returned anyway, which may be null).
  TubingObj* GetTubingObj() const;
  TaperItem* GetTaperArray() const;
  TubingItem* GetTubingArray() const;
  FiniteElementNode* GetFeaNodePump() const;
  double GetBuoyancyForceAtDepth(double depth, double area) const;
  double GetPressureAtDepth(double depth) const;

  bool HasAllFieldsSet() const;
  bool HasValidArrays() const;
  bool HasValidFeaNodes() const { return feaNodes && nodeCount > 0; }
  bool HasValidTubing() const { return tubingObj && tubingObj->count > 0; }
  bool HasValidTaper() const { return taperObj && taperObj->count > 0; }
  // Nodes and both load-extreme arrays exist: the rod-loading table can be
  // read.
  bool HasValidRodLoadingArrays() const { return HasValidFeaNodes() && rodLoadMax && rodLoadMin; }

  // Reallocates the seven card arrays for pointCount points, zero-filled;
  // with pointCount <= 0 all are null.  0 (and "MALLOC ERROR") when an
  // allocation fails: all arrays are then null and pointCount 0.
  int ClearAndReallocArrays();
  // The same without the clearing: each array keeps the values it holds
  // (entries it gains are 0), for a caller that writes or clears every one
  // of them next.
  int ReallocArrays();
  void FreeArrays();
  // Load extremes back to their start values (min DBL_MAX, max -DBL_MAX).
  void ClearRodLoading();
  // Clears every output of the last run, as when the inputs it ran on are
  // gone: the pump card, colours, velocities and chamber pressures (and on
  // a predictive configuration the surface card it simulated) read 0 at the
  // point count, the load extremes their start values, and the intermediate
  // cards are no longer read.  Sizes stay: nothing is allocated or freed.
  // The card arrays, where present, must hold pointCount values.
  void ClearRunOutputs();

  // Discretisation (the time step, the point count of a predictive run, the
  // damping coefficients, the nodes).  UpdateCDTs before BuildFeaNodes.
  int UpdateCDTs();
  double FindOptimalPredDT();
  void BuildFeaNodes();
  // Runs what the recompute flags ask for and clears them; returns 1.
  int UpdateCalcdConfig();
  // The same for a run that must know the outcome: true when the time step
  // and the nodes are usable.  The flags are cleared only then, so a failed
  // preparation (UpdateCDTs refused, or no nodes built; both logged) is
  // tried again next time.
  bool PrepareForRun();

  // A run that fails keeps the last good outputs.  BeginRun sets the
  // outputs (the seven card arrays, the load extremes, the intermediate
  // cards) aside and lets the run write a second set, which starts as a
  // copy of the card arrays and load extremes; when a preparation is due it
  // sets aside the discretisation too (time step, damping coefficients,
  // point and node counts, nodes).  EndRun(true) keeps what the run wrote;
  // EndRun(false) hands back what was set aside and, after a preparation,
  // raises both recompute flags so that the next run prepares again.  Both
  // sets of card arrays and load extremes stay allocated, so runs of an
  // unchanged shape allocate none of them here; the intermediate cards set
  // aside are freed when the run ends, so between runs a configuration holds
  // one store.  BeginRun is false (one log line, nothing changed) when the
  // second set cannot be allocated; EndRun without BeginRun does nothing.
  bool BeginRun();
  void EndRun(bool succeeded);
  // The second set, for tests.
  const SpareOutputs& Spare() const { return spare_; }
  // BeginRun and EndRun over one scope: the run ends as failed unless Keep()
  // was called, also when an exception leaves the scope.
  class RunScope {
   public:
    explicit RunScope(WaveConfig& c) : c_(c), begun_(c.BeginRun()) {}
    ~RunScope() { c_.EndRun(kept_); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    bool begun() const { return begun_; }
    void Keep() { kept_ = true; }

   private:
    WaveConfig& c_;
    const bool begun_;
    bool kept_ = false;
  };

  // Logs the configuration, one value a line, with its rod string and tubing.
  void DumpConfig() const;
  // Logs one line per node.
  void PrintFeaNodes() const;

  // Members, in the order of the configuration's data model (the card
  // arrays, pointCount each, and the nodes come from the two bases).
  OwnedArray<double> rodLoadMax;  // nodeCount + 1
  OwnedArray<double> rodLoadMin;  // nodeCount + 1
  double sgFluid = 1.0;
  double viscosity = 1.0;
  double plungerDiameter = 1.5;  // in
  double plungerLength = 48.0;   // in
  double plungerFit = 0.005;     // in, diametral clearance
  double tubingPressure = 0;     // psi
  double casingPressure = 0;     // psi
  double fluidLevel = 0;         // ft from the surface
  double srodPumpDepth = 0;      // ft, kept for the SROD files only
  IntermediateCards intermediateCards;
  // The diagnostic march's three rolling levels, kept between runs so that
  // a run of the same shape allocates nothing.
  KernelArray marchLevels[3];
  // The stroke half of each of the march's time indices (DiagnosticLevel's
  // downstroke), likewise.
  KernelMaskArray marchDownstroke;
  // The points left in each time index's stroke half (DiagnosticLevel's
  // halfRemaining), likewise.
  std::vector<int32_t> marchHalfRemaining;
  // The predictive run's arrays, likewise.
  PredictiveWork predictiveWork;
  double desiredNodeLength = 66.0;  // ft, predictive
  int32_t minNodesPerTaper = 4;     // PRED: the predNodesPerSection setting
  int32_t desiredPointCount = 200;
  double diagNodeLength = 66.0;  // ft, diagnostic
  int32_t pumpState = 0;
  char name[16];
  bool isDiag;
  ValuePtr<TaperObj> taperObj;
  ValuePtr<TubingObj> tubingObj;
  double spm = 0;
  double dampingUp = 0;
  double dampingDown = 0;
  double period = 0;  // s
  bool needsUpdateCDTs = false;
  bool needsBuildFeaNodes = false;
  int32_t algorithm = 0;  // predictive algorithm, PRED only: the predAlgorithmType setting

 private:
  void raiseRecomputeFlags() { needsUpdateCDTs = needsBuildFeaNodes = true; }
  // Drops the nodes and both load-extreme arrays together.
  void freeFeaNodes();
  // The node count of every taper, the phase of BuildFeaNodes before any
  // node is allocated.
  double countTaperNodes(TaperObj& rods, double* counts);
  // Takes the predictive time step `step` and the point count it gives
  // (computed in double) and reallocates the card arrays.  A count that is
  // not a number in 0..kMaxCardPoints is refused before anything is
  // allocated: false, one line, dt, the count and the arrays unchanged.
  bool storePredStep(double step, double points);
  // The outputs of this configuration and of `other` trade places: the card
  // arrays, the load extremes and the intermediate-card rows (not whether
  // the store is enabled).
  void swapOutputs(SpareOutputs& other);
  RunDiscretisation& discretisation() { return *this; }
  // ClearAndReallocArrays (clear) or ReallocArrays.
  int reallocArrays(bool clear);
  // Fills node j from tapers a (above) and b (holding it), its upper end at z.
  void fillNode(int j, int a, int b, double z);
  // Time-marching terms of nodes 1..M-1.
  void fillTimeMarchingTerms();

  SpareOutputs spare_;
};
