// The engine's inner loops: one level of the diagnostic march, the
// predictive node update and its rod loads, and the rebuild of a card from
// its Fourier series.  Each is compiled for every kernel set (an instruction
// set, listed once in wave/KernelSets.def) and the widest one the processor
// runs is chosen once, at first use.  The sets run the same operations in
// the same order (nothing is contracted into fused multiply-adds, and
// min/max reductions are exact), so their results agree to the last bit; a
// wider set only handles more points at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// The processors column of a line of wave/KernelSets.def, as the pair
// (attribute that compiles a function for the set, processor features the
// set needs); DALV_KERNEL_TARGET and DALV_KERNEL_FEATURES take it apart.
// The baseline (x86-64's SSE2, or whatever the compiler targets elsewhere)
// runs on every processor.  On a processor other than x86 a set that needs
// features is compiled for the baseline and never runs, since no feature of
// it is checked there.
#define DALV_EVERY_PROCESSOR (, "")
#if defined(__x86_64__) || defined(__i386__)
#define DALV_PROCESSORS_WITH(features, tuning) (__attribute__((target(features tuning))), features)
// GCC would vectorise AVX-512 code 256 bits wide unless told otherwise;
// clang takes no such option in the attribute and vectorises 512 bits wide.
#if defined(__clang__)
#define DALV_TUNE_512_BITS ""
#else
#define DALV_TUNE_512_BITS ",prefer-vector-width=512"
#endif
#else
#define DALV_PROCESSORS_WITH(features, tuning) (, features)
#define DALV_TUNE_512_BITS ""
#endif
// The function attribute of a set (empty for the baseline): the kernels'
// own, also for code measured against them.
#define DALV_KERNEL_TARGET(processors) DALV_KERNEL_TARGET_OF_ processors
#define DALV_KERNEL_TARGET_OF_(target, features) target
// The features a set needs, comma-separated as the target attribute names
// them; "" for the baseline.
#define DALV_KERNEL_FEATURES(processors) DALV_KERNEL_FEATURES_OF_ processors
#define DALV_KERNEL_FEATURES_OF_(target, features) features

// The sets in the order of wave/KernelSets.def, narrowest first, valued
// from 0 on.
enum class KernelSet : int32_t {
#define DALV_KERNEL_SET(enumerator, ...) enumerator,
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET
};

// Every set, narrowest first: what tests and benchmarks walk.
constexpr KernelSet kKernelSets[] = {
#define DALV_KERNEL_SET(enumerator, ...) KernelSet::enumerator,
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET
};

// The set's name in wave/KernelSets.def ("baseline", "avx2", ...); "unknown"
// for a value that names no set.
const char* KernelSetName(KernelSet set);
// Whether this processor (and its operating system) runs `set`.
bool KernelSetRuns(KernelSet set);
// The set the engine uses now.
KernelSet ActiveKernelSet();
// Test and benchmark seam: the engine uses `set` from now on, for every
// design in the process, until UnpinKernelSet.  false, changing nothing,
// when the processor does not run it.
bool PinKernelSet(KernelSet set);
// Back to the widest set the processor runs.
void UnpinKernelSet();

// Allocator of the arrays the kernels run over: 64 bytes aligned, so that
// arrays allocated alike line up and a vector register's load splits no
// cache line it need not.
template <class T>
struct KernelAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};
  KernelAllocator() = default;
  template <class U>
  KernelAllocator(const KernelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, kAlignment); }
  template <class U>
  bool operator==(const KernelAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const KernelAllocator<U>&) const noexcept {
    return false;
  }
};
using KernelArray = std::vector<double, KernelAllocator<double>>;
using KernelMaskArray = std::vector<int64_t, KernelAllocator<int64_t>>;

// ---------------------------------------------------------------------------
// Diagnostic march (see DiagnosticSolver.h for the levels and time indices).

// The recurrence of one node in one stroke half, every coefficient divided
// by the node's stiffness below:
//   u_{j+1}[k] = now u_j[k] + later u_j[k+1] + earlier u_j[k-1] + above u_{j-1}[k].
struct DiagnosticStep {
  double now, later, earlier, above;
};

// Rod load at the upper end of node j + 1 from the strain of node j:
//   strain = wBelow u_{j+1} + wHere u_j + wAbove u_{j-1},
//   load = rwfBelow + stiffness strain - fluid.
struct DiagnosticNodeLoad {
  double rwfBelow, stiffness, wBelow, wHere, wAbove, fluid;
};

// Level j + 1 from levels j and j - 1, with what the same pass takes from it
// over the stroke [strokeBegin, strokeBegin + N) that the pump level covers.
struct DiagnosticLevel {
  const double* u;       // level j
  const double* uAbove;  // level j - 1
  double* below;         // level j + 1, written over [lo, hi)
  int lo, hi;            // time indices; lo >= 1, and u covers [lo - 1, hi + 1)
  int strokeBegin, N;    // N points a stroke; point k mod N at time index k
  // At each time index of [lo, hi): all bits set in the downstroke, 0 in
  // the upstroke; each point takes its half's coefficients by it.
  const int64_t* downstroke;
  // At each time index of [lo, hi): a count (at least 1) of the points
  // from it on, itself included, that all lie in its stroke half; a vector
  // of no more points from it takes that half's coefficients alone.
  const int32_t* halfRemaining;
  DiagnosticStep up, down;
  double dampUp, dampDown;  // damping times dt of each stroke half
  DiagnosticNodeLoad load;
  // Row j + 1 of the intermediate cards, or null: the load and the card
  // position (in) of level j + 1 at each point of the stroke.
  double* rowLoads = nullptr;
  double* rowPositions = nullptr;
  // The pump card, or null when level j + 1 is not the pump's: position,
  // load = pumpStiffness (1.5 u_{j+1} - 2 u_j + 0.5 u_{j-1}) - pumpFluid,
  // and the colour word of every point.
  double* pumpPosition = nullptr;
  double* pumpLoad = nullptr;
  int32_t* pumpColor = nullptr;
  double pumpStiffness = 0, pumpFluid = 0;
  int32_t pumpColorWord = 0;
};

// Over the stroke: the extreme strains of the level, and with a pump card
// its extreme loads and its lowest position (start values +-DBL_MAX).  X is
// double, or inside the kernels a vector register's points.
template <class X>
struct LevelExtremes {
  X strainMax, strainMin;
  X pumpLoadMax, pumpLoadMin, pumpPositionMin;
};
using DiagnosticLevelExtremes = LevelExtremes<double>;

DiagnosticLevelExtremes MarchDiagnosticLevel(const DiagnosticLevel& level);

// The diagnostic march's first two levels from the N points of the card:
//   u0[k] = position[k] / -12,
//   u1[k] = u0[k] + (load[k] - rwf) DX / EAprev   (in this order),
// and over the card the extremes of the polished-rod load, load[k], and of
// the load at the upper end of node 1, load[k] - firstNodeWeight.  The
// extremes are those of a scalar scan (the first of equal values), also
// where +0 and -0 both occur.
struct DiagnosticSurface {
  const double* position;
  const double* load;
  int N;
  double rwf, DX, EAprev, firstNodeWeight;
  double* u0;
  double* u1;
};
struct DiagnosticSurfaceExtremes {
  double loadMax, loadMin, nodeLoadMax, nodeLoadMin;
};

DiagnosticSurfaceExtremes DiagnosticSurfaceLevels(const DiagnosticSurface& surface);

// Backward differences over the periodic card of N >= 1 points:
//   velocity[i] = (position[i] - position[i - 1]) / dt, position[-1] = position[N - 1].
void PeriodicVelocities(const double* position, int N, double dt, double* velocity);

// ---------------------------------------------------------------------------
// Predictive node update and rod loads (see PredictiveSolver.h).

// The explicit update of nodes 1..M-1 for one damping choice, one array of
// M entries per term (entry 0 unused):
//   next[r] = above[r] current[r-1] + below[r] current[r+1] + centre[r] current[r]
//             - previous[r] prev[r].
struct PredictiveNodeTerms {
  const double* above;
  const double* below;
  const double* centre;
  const double* previous;
};

// Rod loads of entries 1..M-1 of level u (M >= 3):
//   loads[r] = gain[r] (1.5 u[r] - 2 u[r+d] + 0.5 u[r+2d]) + offset[r],
// with d = direction[r], -1 (the points above) or +1 (the points below).
// Then every entry 0..M of loads (the caller sets 0 and M) enters loadMax
// and loadMin, when both are given.
struct PredictiveLoadTerms {
  const double* gain;
  const double* offset;
  const double* direction;
};

// Both predictive kernels of the set the engine uses now, for a run that
// calls them every step: taken once a run, a step calls them through these
// pointers without looking the set up again.
struct PredictiveKernels {
  // The node update above: next from prev and current.
  void (*nodes)(const PredictiveNodeTerms& terms, int M, const double* prev, const double* current,
                double* next);
  // The rod loads above, with their extremes.
  void (*rodLoads)(const PredictiveLoadTerms& terms, int M, const double* u, double* loads,
                   double* loadMax, double* loadMin);
};

PredictiveKernels ActivePredictiveKernels();

// ---------------------------------------------------------------------------
// Card from Fourier series.

// One series: value(t) = A[0] / 2 + sum over k = 1 .. count-1 of
// A[k] cos(2 pi k t) + B[k] sin(2 pi k t); no terms gives 0.
struct SeriesTerms {
  int32_t count;
  const double* A;
  const double* B;
};

// Entries of a cosine or sine table for N points: cos or sin of 2 pi m / N
// for m = 0 .. N/2, the table padded to a whole number of this many entries.
constexpr int kCardTableBlock = 32;
constexpr int CardTableEntries(int N) {
  return (N / 2 + kCardTableBlock) / kCardTableBlock * kCardTableBlock;
}

// Both series at t = i / N for i = 0 .. N-1 into positions[i] and loads[i].
// Point i and point N - i share their cosines and have opposite sines; the
// k-th multiples of each point's angle come from turning its table entry k
// times, which costs a few ulps over the at most 100 terms.
void EvaluateSeriesCard(SeriesTerms position, SeriesTerms load, const double* cosTable,
                        const double* sinTable, int N, double* positions, double* loads);

// ---------------------------------------------------------------------------
// Sums of the Fourier fit.

// The sums of the fit of the N samples x[0..N-1] with `terms` terms, into
// A[k] and B[k] for k = 0 .. terms-1:
//   A[k] = sum over j of x[j] cosTable[j k mod N],
//   B[k] = sum over j of x[j] sinTable[j k mod N],
// each term's sums from +0 over j in increasing order, one product and then
// one addition a sample, so every set gives the bits of that scalar loop.  A
// non-finite sample adds nothing.  The tables hold N entries; N < 1 gives
// zero sums.
void FitSeriesSums(const double* x, int N, int terms, const double* cosTable,
                   const double* sinTable, double* A, double* B);
