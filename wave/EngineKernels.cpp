#include "wave/EngineKernels.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "wave/DiagnosticSolver.h"
#include "wave/EngineConstants.h"

// The loop bodies are inlined into one entry point per instruction set, so
// that the compiler vectorises each copy for that set; a body left out of
// line would be compiled for the baseline only.
#define DALV_BODY __attribute__((always_inline)) inline

namespace {

// ---------------------------------------------------------------------------
// Vector lanes: W doubles a register.  The helpers are always inlined and
// local to this file, so no vector ever crosses a call (GCC's note on the
// calling convention of wide vectors does not apply).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

template <int W>
struct Lanes {
  typedef double Vector __attribute__((vector_size(W * sizeof(double))));
};
template <int W>
using Vec = typename Lanes<W>::Vector;

// X is double (one point) or Vec<W> (W points from p on, no alignment).
template <class X>
DALV_BODY void loadLanes(X& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}
template <class X>
DALV_BODY void storeLanes(double* p, const X& v) {
  std::memcpy(p, &v, sizeof v);
}
template <int W>
DALV_BODY Vec<W> broadcast(double x) {
  Vec<W> v;
  for (int lane = 0; lane < W; ++lane) v[lane] = x;
  return v;
}
template <class X>
DALV_BODY void takeMax(X& extreme, const X& v) {
  extreme = v > extreme ? v : extreme;
}
template <class X>
DALV_BODY void takeMin(X& extreme, const X& v) {
  extreme = v < extreme ? v : extreme;
}

// ---------------------------------------------------------------------------
// Diagnostic march.

template <class X>
using Extremes = LevelExtremes<X>;

// Before the first point: nothing is above the lowest or below the highest.
constexpr Extremes<double> kNoExtremes{-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};

// A copy made member by member, into a new value.  The extremes of a march
// are copied so, into and out of the locals of each run and out of the
// march: the compiler then keeps every extreme in a register of its own,
// where copies of the whole aggregate (or the running extremes built in the
// caller's result) had it keep them on the stack, at over twice the time a
// level with AVX2.
template <class X>
DALV_BODY Extremes<X> copyOf(const Extremes<X>& e) {
  Extremes<X> c;
  c.strainMax = e.strainMax;
  c.strainMin = e.strainMin;
  c.pumpLoadMax = e.pumpLoadMax;
  c.pumpLoadMin = e.pumpLoadMin;
  c.pumpPositionMin = e.pumpPositionMin;
  return c;
}

// The extremes `e` in every lane, for a march that starts from them.
template <int W>
DALV_BODY Extremes<Vec<W>> broadcast(const Extremes<double>& e) {
  Extremes<Vec<W>> v;
  v.strainMax = broadcast<W>(e.strainMax);
  v.strainMin = broadcast<W>(e.strainMin);
  v.pumpLoadMax = broadcast<W>(e.pumpLoadMax);
  v.pumpLoadMin = broadcast<W>(e.pumpLoadMin);
  v.pumpPositionMin = broadcast<W>(e.pumpPositionMin);
  return v;
}

// The stroke-half masks of X's points: int64_t for one point, a vector of
// as many int64_t as X has doubles for a vector.
template <class X>
struct HalfMaskOf {
  typedef int64_t Type __attribute__((vector_size(sizeof(X))));
};
template <>
struct HalfMaskOf<double> {
  using Type = int64_t;
};
template <class X>
using HalfMask = typename HalfMaskOf<X>::Type;

// x in every point of X.
template <class X>
DALV_BODY X splat(double x) {
  if constexpr (std::is_same_v<X, double>) {
    return x;
  } else {
    return broadcast<static_cast<int>(sizeof(X) / sizeof(double))>(x);
  }
}

// Of each point, `down` where its mask is set (the downstroke), else `up`:
// an exact choice, lane by lane.  Vectors choose by the bits of the mask
// (all set or none), which takes no comparison: one instruction with
// AVX-512, two with the narrower sets, where SSE2 has no comparison of
// 64-bit lanes at all.
template <class X>
DALV_BODY X pick(const HalfMask<X>& downstroke, const X& up, const X& down) {
  if constexpr (std::is_same_v<X, double>) {
    return downstroke ? down : up;
  } else if constexpr (sizeof(X) == 4 * sizeof(double)) {
    return downstroke < 0 ? down : up;
  } else {
    using Bits = HalfMask<X>;
    return reinterpret_cast<X>((downstroke & reinterpret_cast<Bits>(down)) |
                               (~downstroke & reinterpret_cast<Bits>(up)));
  }
}

// Which of a level's coefficients differ between the stroke halves: none
// (a level whose halves share every one, as with even damping), those that
// damping changes (now, later and the damping itself), or every one.  A
// coefficient both halves share needs no choice: any point's is the same.
enum class Split { kNone, kDamped, kEvery };

// The bits of x and y agree (so -0 and 0 differ, and a NaN may equal one).
DALV_BODY bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

DALV_BODY Split splitOf(const DiagnosticLevel& l) {
  const bool damped = !sameBits(l.up.now, l.down.now) || !sameBits(l.up.later, l.down.later) ||
                      !sameBits(l.dampUp, l.dampDown);
  const bool others =
      !sameBits(l.up.earlier, l.down.earlier) || !sameBits(l.up.above, l.down.above);
  return others ? Split::kEvery : damped ? Split::kDamped : Split::kNone;
}

// A coefficient of both stroke halves, in every point of X; kSplit: the
// halves' values differ.
template <class X, bool kSplit>
struct HalfPair {
  X up, down;
  HalfPair(double u, double d) : up(splat<X>(u)), down(splat<X>(d)) {}
};

// Where the points of X take their coefficients from: all from the
// upstroke, all from the downstroke, or each from its own half by the mask.
enum class Choice { kUp, kDown, kEach };

// The coefficient c of X's points; a pair whose halves share it needs no
// choice.  kUp and kDown give the bits kEach would give a vector all of
// whose points lie in that half.
template <Choice kChoice, class X, bool kSplit>
DALV_BODY X halfOf(const HalfPair<X, kSplit>& c, const HalfMask<X>& downstroke) {
  if constexpr (!kSplit || kChoice == Choice::kUp) {
    return c.up;
  } else if constexpr (kChoice == Choice::kDown) {
    return c.down;
  } else {
    return pick(downstroke, c.up, c.down);
  }
}

// The terms of a level, as locals of the loop that uses them (the compiler
// keeps them in registers rather than reading them again after every
// store): the recurrence and the damping of both stroke halves, the rest
// shared by both.
template <class V, Split kSplit>
struct LevelTerms {
  using X = V;
  static constexpr bool kDampedSplit = kSplit != Split::kNone;
  static constexpr bool kEverySplit = kSplit == Split::kEvery;
  HalfPair<X, kDampedSplit> now, later;         // the recurrence
  HalfPair<X, kEverySplit> earlier, above;      //
  HalfPair<X, kDampedSplit> damp, onePlusDamp;  // the position
  double wBelow, wHere, wAbove;                 // the strain
  double rwfBelow, stiffness, fluid;            // the load
  double pumpStiffness, pumpFluid;              // the pump load

  explicit LevelTerms(const DiagnosticLevel& l)
      : now(l.up.now, l.down.now),
        later(l.up.later, l.down.later),
        earlier(l.up.earlier, l.down.earlier),
        above(l.up.above, l.down.above),
        damp(l.dampUp, l.dampDown),
        onePlusDamp(1.0 + l.dampUp, 1.0 + l.dampDown),
        wBelow(l.load.wBelow),
        wHere(l.load.wHere),
        wAbove(l.load.wAbove),
        rwfBelow(l.load.rwfBelow),
        stiffness(l.load.stiffness),
        fluid(l.load.fluid),
        pumpStiffness(l.pumpStiffness),
        pumpFluid(l.pumpFluid) {}
};

// v into the card points from i on, N a card (i < N); a vector that runs
// past the card's last point goes on at its first.
template <class X>
DALV_BODY void storeCard(double* card, int i, int N, const X& v) {
  if constexpr (std::is_same_v<X, double>) {
    card[i] = v;
  } else {
    constexpr int kWidth = static_cast<int>(sizeof(X) / sizeof(double));
    if (i + kWidth <= N) {
      storeLanes(card + i, v);
      return;
    }
    double lanes[kWidth];
    storeLanes(lanes, v);
    const int toEnd = N - i;
    std::memcpy(card + i, lanes, sizeof(double) * static_cast<std::size_t>(toEnd));
    std::memcpy(card, lanes + toEnd, sizeof(double) * static_cast<std::size_t>(kWidth - toEnd));
  }
}

// The card point of the point `step` after card point i.
DALV_BODY int columnAfter(int i, int step, int N) {
  i += step;
  return i >= N ? i - N : i;
}

// Level j + 1 at time index k (one point or W from k on), and over the
// stroke (kStroke; card point i) what is taken from it, the coefficients
// of each point as kChoice takes them.
template <Choice kChoice, bool kStroke, bool kStore, bool kPump, class X, class Terms>
DALV_BODY void levelValuesBy(const DiagnosticLevel& l, const Terms& t, int k, int i,
                             const HalfMask<X>& downstroke, const X& uEarlier, const X& uHere,
                             const X& uLater, Extremes<X>& e) {
  X uAbove;  // u_{j-1} at k
  loadLanes(uAbove, l.uAbove + k);
  const X next = halfOf<kChoice>(t.now, downstroke) * uHere +
                 halfOf<kChoice>(t.later, downstroke) * uLater +
                 halfOf<kChoice>(t.earlier, downstroke) * uEarlier +
                 halfOf<kChoice>(t.above, downstroke) * uAbove;
  storeLanes(l.below + k, next);
  if constexpr (kStroke) {
    const X strain = t.wBelow * next + t.wHere * uHere + t.wAbove * uAbove;
    takeMax(e.strainMax, strain);
    takeMin(e.strainMin, strain);
    if constexpr (kStore || kPump) {
      // The card position of the new level: the march at a wave travel of
      // one node per step.
      const X damp = halfOf<kChoice>(t.damp, downstroke);
      const X position =
          -kInchesPerFoot *
          (uEarlier + halfOf<kChoice>(t.onePlusDamp, downstroke) * uLater - damp * uHere - uAbove);
      if constexpr (kStore) {
        storeCard(l.rowLoads, i, l.N, X(t.rwfBelow + t.stiffness * strain - t.fluid));
        storeCard(l.rowPositions, i, l.N, position);
      }
      if constexpr (kPump) {
        const X load = t.pumpStiffness * (1.5 * next - 2.0 * uHere + 0.5 * uAbove) - t.pumpFluid;
        storeCard(l.pumpPosition, i, l.N, position);
        storeCard(l.pumpLoad, i, l.N, load);
        takeMax(e.pumpLoadMax, load);
        takeMin(e.pumpLoadMin, load);
        takeMin(e.pumpPositionMin, position);
      }
    }
  }
}

// The mask of the points from time index k on, where kChoice needs it.
template <Choice kChoice, class X>
DALV_BODY HalfMask<X> maskFor(const DiagnosticLevel& l, int k) {
  HalfMask<X> downstroke{};
  if constexpr (kChoice == Choice::kEach)
    std::memcpy(&downstroke, l.downstroke + k, sizeof downstroke);
  return downstroke;
}

// levelValuesBy with each point's own half's coefficients.  A vector all
// of whose points lie in one stroke half (as many points of its half
// remain at its first as it has lanes) takes that half's as they are; only
// one that straddles a turn of the halves chooses lane by lane.
// levelValues takes u_j at k - 1, k and k + 1 from the caller; levelPoint
// loads them.
template <bool kStroke, bool kStore, bool kPump, class X, class Terms>
DALV_BODY void levelValues(const DiagnosticLevel& l, const Terms& t, int k, int i,
                           const X& uEarlier, const X& uHere, const X& uLater, Extremes<X>& e) {
  constexpr int kWidth = static_cast<int>(sizeof(X) / sizeof(double));
  const HalfMask<X> none{};
  if constexpr (!Terms::kDampedSplit) {
    levelValuesBy<Choice::kUp, kStroke, kStore, kPump>(l, t, k, i, none, uEarlier, uHere, uLater,
                                                       e);
  } else if (l.halfRemaining[k] < kWidth) {
    levelValuesBy<Choice::kEach, kStroke, kStore, kPump>(
        l, t, k, i, maskFor<Choice::kEach, X>(l, k), uEarlier, uHere, uLater, e);
  } else if (l.downstroke[k]) {
    levelValuesBy<Choice::kDown, kStroke, kStore, kPump>(l, t, k, i, none, uEarlier, uHere, uLater,
                                                         e);
  } else {
    levelValuesBy<Choice::kUp, kStroke, kStore, kPump>(l, t, k, i, none, uEarlier, uHere, uLater,
                                                       e);
  }
}

template <bool kStroke, bool kStore, bool kPump, class Terms, class X = typename Terms::X>
DALV_BODY void levelPoint(const DiagnosticLevel& l, const Terms& t, int k, int i, Extremes<X>& e) {
  X uEarlier, uHere, uLater;
  loadLanes(uEarlier, l.u + k - 1);
  loadLanes(uHere, l.u + k);
  loadLanes(uLater, l.u + k + 1);
  levelValues<kStroke, kStore, kPump>(l, t, k, i, uEarlier, uHere, uLater, e);
}

// The W consecutive lanes of the pair (a, b) from lane kFrom of a on: the
// neighbours of a vector one point either side.  The lane indices are
// constants, as the shuffle of both compilers needs.
template <int kFrom, int W, int... kLane>
DALV_BODY Vec<W> pairLanes(const Vec<W>& a, const Vec<W>& b, std::integer_sequence<int, kLane...>) {
  return __builtin_shufflevector(a, b, (kFrom + kLane)...);
}
template <int kFrom, int W>
DALV_BODY Vec<W> pairLanes(const Vec<W>& a, const Vec<W>& b) {
  return pairLanes<kFrom, W>(a, b, std::make_integer_sequence<int, W>());
}

// The points [begin, end) one by one into the extremes `r`; `column` is
// the card point of `begin` (kStroke).
template <bool kStroke, bool kStore, bool kPump, class Terms>
DALV_BODY void levelPoints(const DiagnosticLevel& level, const Terms& t, int begin, int end,
                           int column, Extremes<double>& r) {
  const DiagnosticLevel l = level;
  Extremes<double> e = copyOf(r);
  for (int k = begin, i = column; k < end; ++k, i = columnAfter(i, 1, l.N))
    levelPoint<kStroke, kStore, kPump>(l, t, k, i, e);
  r = copyOf(e);
}

// The whole vectors from time index k on that end by `until`, in order,
// each point's coefficients as kChoice takes them; k and its card point i
// go on past them.  `end` bounds what may be read ([k - 1, end]).
template <Choice kChoice, bool kStroke, bool kStore, bool kPump, int W, class Terms>
DALV_BODY void levelVectors(const DiagnosticLevel& l, const Terms& t, int& k, int& i, int until,
                            int end, Extremes<Vec<W>>& e) {
  // With AVX-512's 32 registers u_j is read once a vector: its neighbours
  // one point earlier and later are the lanes of this vector and the next
  // shifted by one, while the next vector lies within what may be read.
  // Narrower sets have too few registers to gain.
  if (W >= 8 && k + W <= until && k + 2 * W <= end + 1) {
    Vec<W> uEarlier, uHere;
    loadLanes(uEarlier, l.u + k - 1);
    loadLanes(uHere, l.u + k);
    for (; k + W <= until && k + 2 * W <= end + 1; k += W, i = columnAfter(i, W, l.N)) {
      Vec<W> uNext;
      loadLanes(uNext, l.u + k + W);
      const Vec<W> uLater = pairLanes<1, W>(uHere, uNext);
      levelValuesBy<kChoice, kStroke, kStore, kPump>(l, t, k, i, maskFor<kChoice, Vec<W>>(l, k),
                                                     uEarlier, uHere, uLater, e);
      uEarlier = pairLanes<W - 1, W>(uHere, uNext);
      uHere = uNext;
    }
  }
  for (; k + W <= until; k += W, i = columnAfter(i, W, l.N)) {
    Vec<W> uEarlier, uHere, uLater;
    loadLanes(uEarlier, l.u + k - 1);
    loadLanes(uHere, l.u + k);
    loadLanes(uLater, l.u + k + 1);
    levelValuesBy<kChoice, kStroke, kStore, kPump>(l, t, k, i, maskFor<kChoice, Vec<W>>(l, k),
                                                   uEarlier, uHere, uLater, e);
  }
}

// The points [begin, end), at least W of them, W at a time; `column` is
// the card point of `begin` (kStroke, where end - begin <= N).  The
// vectors that lie in one stroke half go in a run with that half's
// coefficients as they are; one that straddles a turn of the halves
// chooses lane by lane.  Where they do not end on a whole vector, a last
// vector overlaps the one before: its points are computed again from the
// same values, give the same results, and count no differently in the
// extremes.  The vector extremes `v` are reduced once a level.
template <bool kStroke, bool kStore, bool kPump, int W, class Terms>
DALV_BODY void levelStretch(const DiagnosticLevel& level, const Terms& t, int begin, int end,
                            int column, Extremes<Vec<W>>& v) {
  // A local copy, which no store of the loop can reach: its array pointers
  // stay in registers.
  const DiagnosticLevel l = level;
  // The extremes in locals of this stretch, which no store reaches.
  Extremes<Vec<W>> e = copyOf(v);
  int k = begin, i = column;
  if constexpr (!Terms::kDampedSplit) {
    levelVectors<Choice::kUp, kStroke, kStore, kPump, W>(l, t, k, i, end, end, e);
  } else {
    while (k + W <= end) {
      const int left = l.halfRemaining[k];
      if (left < W) {
        levelVectors<Choice::kEach, kStroke, kStore, kPump, W>(l, t, k, i, k + W, end, e);
        continue;
      }
      // The whole vectors from k on within its half (at least one).
      const int until = k + std::min(left, end - k) / W * W;
      if (l.downstroke[k]) {
        levelVectors<Choice::kDown, kStroke, kStore, kPump, W>(l, t, k, i, until, end, e);
      } else {
        levelVectors<Choice::kUp, kStroke, kStore, kPump, W>(l, t, k, i, until, end, e);
      }
    }
  }
  if (k < end)
    levelPoint<kStroke, kStore, kPump>(l, t, end - W, columnAfter(column, end - W - begin, l.N), e);
  if constexpr (kStroke) v = copyOf(e);
}

// A level in one vector pass over its window [lo, hi): the stretch before
// the stroke, the stroke with what is taken from it, and the stretch after
// it.  A stretch before or after narrower than a vector is widened to one
// within the window; the stroke points it takes in are computed again by
// the stroke, to the same values.  A window (or a stroke) narrower than a
// vector goes point by point.
template <bool kStore, bool kPump, Split kSplit, int W>
DALV_BODY DiagnosticLevelExtremes marchLevel(const DiagnosticLevel& l) {
  Extremes<double> r = kNoExtremes;
  const int first = std::clamp(l.strokeBegin, l.lo, l.hi);
  const int last = std::clamp(l.strokeBegin + l.N, first, l.hi);
  const int column = first % l.N;
  if constexpr (kPump) std::fill(l.pumpColor, l.pumpColor + l.N, l.pumpColorWord);
  if (l.hi - l.lo < W || last - first < W) {
    const LevelTerms<double, kSplit> s(l);
    if (l.hi - l.lo < W) {
      levelPoints<false, false, false>(l, s, l.lo, first, 0, r);
      levelPoints<false, false, false>(l, s, last, l.hi, 0, r);
    }
    levelPoints<true, kStore, kPump>(l, s, first, last, column, r);
    if (l.hi - l.lo < W) return copyOf(r);
  }
  const LevelTerms<Vec<W>, kSplit> t(l);
  Extremes<Vec<W>> v = broadcast<W>(r);
  if (l.lo < first)
    levelStretch<false, false, false, W>(l, t, l.lo, std::max(first, l.lo + W), 0, v);
  if (last - first >= W) levelStretch<true, kStore, kPump, W>(l, t, first, last, column, v);
  if (last < l.hi) levelStretch<false, false, false, W>(l, t, std::min(last, l.hi - W), l.hi, 0, v);
  // Without a pump card the pump's extremes keep their start values in
  // every lane, as in r.
  for (int lane = 0; lane < W; ++lane) {
    takeMax(r.strainMax, v.strainMax[lane]);
    takeMin(r.strainMin, v.strainMin[lane]);
    if constexpr (kPump) {
      takeMax(r.pumpLoadMax, v.pumpLoadMax[lane]);
      takeMin(r.pumpLoadMin, v.pumpLoadMin[lane]);
      takeMin(r.pumpPositionMin, v.pumpPositionMin[lane]);
    }
  }
  return copyOf(r);
}

template <bool kStore, bool kPump, int W>
DALV_BODY DiagnosticLevelExtremes marchLevelSplit(const DiagnosticLevel& l) {
  switch (splitOf(l)) {
    case Split::kNone: return marchLevel<kStore, kPump, Split::kNone, W>(l);
    case Split::kDamped: return marchLevel<kStore, kPump, Split::kDamped, W>(l);
    case Split::kEvery: break;
  }
  return marchLevel<kStore, kPump, Split::kEvery, W>(l);
}

template <int W>
DALV_BODY DiagnosticLevelExtremes marchLevelAny(const DiagnosticLevel& l) {
  const bool store = l.rowLoads && l.rowPositions;
  const bool pump = l.pumpPosition && l.pumpLoad && l.pumpColor;
  if (store) return pump ? marchLevelSplit<true, true, W>(l) : marchLevelSplit<true, false, W>(l);
  return pump ? marchLevelSplit<false, true, W>(l) : marchLevelSplit<false, false, W>(l);
}

// ---------------------------------------------------------------------------
// Predictive node update and rod loads.

// Nodes 1..M-1 in whole vectors from node 1 on, the rest one by one.  Each
// vector of the present level is read at the place its step stored it, and
// its neighbours one node either side are the lanes of it and the vectors
// beside it shifted by one: a vector read across two earlier stores (of
// the step's vectors, of the polished rod or of the pump) would wait until
// they reach the cache, and that wait would be every step's.
template <int W>
DALV_BODY void predictiveNodes(const PredictiveNodeTerms& t, int M, const double* __restrict prev,
                               const double* __restrict current, double* __restrict next) {
  using V = Vec<W>;
  const double* __restrict above = t.above;
  const double* __restrict below = t.below;
  const double* __restrict centre = t.centre;
  const double* __restrict previous = t.previous;
  const int vectors = M > 1 ? (M - 1) / W : 0;
  int r = 1;
  if (vectors > 0) {
    V before = broadcast<W>(current[0]), here;  // lane W - 1 of `before`: node r - 1
    loadLanes(here, current + r);
    for (int k = 0; k < vectors; ++k, r += W) {
      V after;  // lane 0: node r + W, the next vector's first or a node stored alone
      if (k + 1 < vectors)
        loadLanes(after, current + r + W);
      else
        after = broadcast<W>(current[r + W]);
      const V earlier = pairLanes<W - 1, W>(before, here);
      const V later = pairLanes<1, W>(here, after);
      V a, b, c, p, old;
      loadLanes(a, above + r);
      loadLanes(b, below + r);
      loadLanes(c, centre + r);
      loadLanes(p, previous + r);
      loadLanes(old, prev + r);
      storeLanes(next + r, a * earlier + b * later + c * here - p * old);
      before = here;
      here = after;
    }
  }
  for (; r < M; ++r)
    next[r] = above[r] * current[r - 1] + below[r] * current[r + 1] + centre[r] * current[r] -
              previous[r] * prev[r];
}

DALV_BODY double threePointLoad(const PredictiveLoadTerms& t, const double* u, int r) {
  const int d = t.direction[r] < 0 ? -1 : 1;
  return t.gain[r] * (1.5 * u[r] - 2.0 * u[r + d] + 0.5 * u[r + 2 * d]) + t.offset[r];
}

// Entry r of loads is v, and with kExtremes v enters the extremes of r.
template <bool kExtremes>
DALV_BODY void enterLoad(int r, double v, double* __restrict loads, double* __restrict loadMax,
                         double* __restrict loadMin) {
  loads[r] = v;
  if constexpr (kExtremes) {
    loadMax[r] = v > loadMax[r] ? v : loadMax[r];
    loadMin[r] = v < loadMin[r] ? v : loadMin[r];
  }
}

// Each load enters the extremes from the register it was computed in, in the
// same pass: read back from `loads`, a vector would span the separate stores
// of entries 0, 1, M - 1 and M, which the processor cannot forward to it.
template <bool kExtremes>
DALV_BODY void predictiveLoadsInto(const PredictiveLoadTerms& t, int M, const double* __restrict u,
                                   double* __restrict loads, double* __restrict loadMax,
                                   double* __restrict loadMin) {
  const double* __restrict gain = t.gain;
  const double* __restrict offset = t.offset;
  const double* __restrict direction = t.direction;
  if constexpr (kExtremes) enterLoad<true>(0, loads[0], loads, loadMax, loadMin);
  // Entries 1 and M - 1 would reach past the level on the side they do not
  // read; the others read both sides and keep one.
  enterLoad<kExtremes>(1, threePointLoad(t, u, 1), loads, loadMax, loadMin);
  for (int r = 2; r < M - 1; ++r) {
    const double above1 = u[r - 1], above2 = u[r - 2], below1 = u[r + 1], below2 = u[r + 2];
    const bool fromAbove = direction[r] < 0;
    const double near = fromAbove ? above1 : below1;
    const double far = fromAbove ? above2 : below2;
    // enterLoad written out: through it the compiler leaves this loop scalar.
    const double v = gain[r] * (1.5 * u[r] - 2.0 * near + 0.5 * far) + offset[r];
    loads[r] = v;
    if constexpr (kExtremes) {
      loadMax[r] = v > loadMax[r] ? v : loadMax[r];
      loadMin[r] = v < loadMin[r] ? v : loadMin[r];
    }
  }
  if (M - 1 > 1) enterLoad<kExtremes>(M - 1, threePointLoad(t, u, M - 1), loads, loadMax, loadMin);
  if constexpr (kExtremes) enterLoad<true>(M, loads[M], loads, loadMax, loadMin);
}

DALV_BODY void predictiveLoads(const PredictiveLoadTerms& t, int M, const double* u, double* loads,
                               double* loadMax, double* loadMin) {
  if (loadMax && loadMin)
    predictiveLoadsInto<true>(t, M, u, loads, loadMax, loadMin);
  else
    predictiveLoadsInto<false>(t, M, u, loads, loadMax, loadMin);
}

// ---------------------------------------------------------------------------
// Card from Fourier series: W points a block, in vector lanes.

DALV_BODY int32_t termsOf(const SeriesTerms& s) { return s.A && s.B && s.count > 0 ? s.count : 0; }

// (ck, sk) = (cos, sin) of angle k x moves on to angle (k + 1) x, given
// (c1, s1) = (cos, sin) of x.
template <class V>
DALV_BODY void turn(V& ck, V& sk, const V& c1, const V& s1) {
  const V c = ck * c1 - sk * s1;
  sk = sk * c1 + ck * s1;
  ck = c;
}

template <int W>
DALV_BODY void seriesCard(SeriesTerms p, SeriesTerms q, const double* cosTable,
                          const double* sinTable, int N, double* positions, double* loads) {
  using V = Vec<W>;
  const int half = N / 2;
  const int32_t nP = termsOf(p), nQ = termsOf(q);
  const int32_t both = std::min(nP, nQ);
  const double meanP = nP > 0 ? p.A[0] * 0.5 : 0.0;
  const double meanQ = nQ > 0 ? q.A[0] * 0.5 : 0.0;
  for (int i0 = 0; i0 <= half; i0 += W) {
    V c1, s1;
    std::memcpy(&c1, cosTable + i0, sizeof c1);
    std::memcpy(&s1, sinTable + i0, sizeof s1);
    // Sums of the cosine (even) and sine (odd) terms of both series.
    V ck = c1, sk = s1, evenP = {}, oddP = {}, evenQ = {}, oddQ = {};
    int32_t k = 1;
    for (; k < both; ++k) {
      evenP += p.A[k] * ck;
      oddP += p.B[k] * sk;
      evenQ += q.A[k] * ck;
      oddQ += q.B[k] * sk;
      turn(ck, sk, c1, s1);
    }
    for (; k < nP; ++k) {
      evenP += p.A[k] * ck;
      oddP += p.B[k] * sk;
      turn(ck, sk, c1, s1);
    }
    for (; k < nQ; ++k) {
      evenQ += q.A[k] * ck;
      oddQ += q.B[k] * sk;
      turn(ck, sk, c1, s1);
    }
    for (int lane = 0; lane < W && i0 + lane <= half; ++lane) {
      const int i = i0 + lane;
      const double cosinesP = meanP + evenP[lane], cosinesQ = meanQ + evenQ[lane];
      positions[i] = cosinesP + oddP[lane];
      loads[i] = cosinesQ + oddQ[lane];
      if (i > 0 && N - i > half) {
        positions[N - i] = cosinesP - oddP[lane];
        loads[N - i] = cosinesQ - oddQ[lane];
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Sums of the Fourier fit: a block of consecutive terms side by side, two to
// a vector, each lane with its own table index j k mod N, which moves on by
// k a sample with one compare and subtract.  The lanes' table entries are
// loaded one by one: on the processors measured, gathers into wider lanes
// fetched them slower, and the index chains of separate lanes overlap.

constexpr int kFitLanes = 2;    // terms a vector
constexpr int kFitVectors = 4;  // vectors a block: its sums stay in registers
constexpr int kFitBlockTerms = kFitLanes * kFitVectors;

// Terms [k0, k0 + kVectors * kFitLanes) over every sample; lanes from `terms`
// on run on index 0 and are not stored.
template <int kVectors>
DALV_BODY void fitBlock(const double* __restrict x, int N, int k0, int terms,
                        const double* __restrict cosTable, const double* __restrict sinTable,
                        double* __restrict A, double* __restrict B) {
  using V = Vec<kFitLanes>;
  constexpr int kTerms = kVectors * kFitLanes;
  std::int64_t m[kTerms], step[kTerms];
  for (int t = 0; t < kTerms; ++t) {
    const int k = k0 + t;
    step[t] = k < terms ? k % N : 0;  // below N, so one subtraction reduces m + step
    m[t] = 0;
  }
  V a[kVectors], b[kVectors];
  for (int v = 0; v < kVectors; ++v) a[v] = b[v] = V{};
  for (int j = 0; j < N; ++j) {
    const double xj = x[j];
    if (std::isfinite(xj)) {  // a missing sample adds nothing
#pragma GCC unroll 8
      for (int v = 0; v < kVectors; ++v) {
        V c, s;
#pragma GCC unroll 2
        for (int lane = 0; lane < kFitLanes; ++lane) {
          c[lane] = cosTable[m[v * kFitLanes + lane]];
          s[lane] = sinTable[m[v * kFitLanes + lane]];
        }
        a[v] = a[v] + xj * c;
        b[v] = b[v] + xj * s;
      }
    }
#pragma GCC unroll 16
    for (int t = 0; t < kTerms; ++t) {
      const std::int64_t next = m[t] + step[t];
      m[t] = next >= N ? next - N : next;
    }
  }
  for (int t = 0; t < kTerms && k0 + t < terms; ++t) {
    A[k0 + t] = a[t / kFitLanes][t % kFitLanes];
    B[k0 + t] = b[t / kFitLanes][t % kFitLanes];
  }
}

DALV_BODY void fitSums(const double* x, int N, int terms, const double* cosTable,
                       const double* sinTable, double* A, double* B) {
  if (terms <= 0) return;
  if (N < 1) {
    std::fill(A, A + terms, 0.0);
    std::fill(B, B + terms, 0.0);
    return;
  }
  int k0 = 0;
  for (; terms - k0 >= kFitBlockTerms; k0 += kFitBlockTerms)
    fitBlock<kFitVectors>(x, N, k0, terms, cosTable, sinTable, A, B);
  // The last terms in as few vectors as hold them.
  switch ((terms - k0 + kFitLanes - 1) / kFitLanes) {
    case 1: fitBlock<1>(x, N, k0, terms, cosTable, sinTable, A, B); break;
    case 2: fitBlock<2>(x, N, k0, terms, cosTable, sinTable, A, B); break;
    case 3: fitBlock<3>(x, N, k0, terms, cosTable, sinTable, A, B); break;
    case 4: fitBlock<4>(x, N, k0, terms, cosTable, sinTable, A, B); break;
    default: break;
  }
  static_assert(kFitVectors == 4, "the last terms take up to four vectors");
}

// ---------------------------------------------------------------------------
// The diagnostic march's surface levels and the pump velocities: divisions
// and extremes, W points at a time.

// The extremes of W-point stretches: one lane per point, reduced at the end.
template <int W>
struct LaneExtremes {
  Vec<W> max = broadcast<W>(-DBL_MAX), min = broadcast<W>(DBL_MAX);
  DALV_BODY void take(const Vec<W>& v) {
    takeMax(max, v);
    takeMin(min, v);
  }
  DALV_BODY void reduce(double& outMax, double& outMin) const {
    for (int lane = 0; lane < W; ++lane) {
      takeMax(outMax, max[lane]);
      takeMin(outMin, min[lane]);
    }
  }
};

// A scalar scan's extremes of x[0..n): the first of equal values, which
// the lanes' reduction keeps too except for a tie of +0 and -0.
DALV_BODY void scanExtremes(const double* x, int n, double offset, double& outMax, double& outMin) {
  double max = -DBL_MAX, min = DBL_MAX;
  for (int i = 0; i < n; ++i) {
    const double v = x[i] - offset;
    if (v > max) max = v;
    if (v < min) min = v;
  }
  outMax = max;
  outMin = min;
}

template <int W>
DALV_BODY DiagnosticSurfaceExtremes surfaceLevels(const DiagnosticSurface& s) {
  using V = Vec<W>;
  const double* __restrict position = s.position;
  const double* __restrict load = s.load;
  double* __restrict u0 = s.u0;
  double* __restrict u1 = s.u1;
  const int N = s.N;
  const double rwf = s.rwf, DX = s.DX, EAprev = s.EAprev, weight = s.firstNodeWeight;
  LaneExtremes<W> rod, node;
  int k = 0;
  for (; k + W <= N; k += W) {
    V p, q;
    loadLanes(p, position + k);
    loadLanes(q, load + k);
    const V top = p / -kInchesPerFoot;
    storeLanes(u0 + k, top);
    storeLanes(u1 + k, V(top + (q - rwf) * DX / EAprev));
    rod.take(q);
    node.take(q - weight);
  }
  DiagnosticSurfaceExtremes e{-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX};
  rod.reduce(e.loadMax, e.loadMin);
  node.reduce(e.nodeLoadMax, e.nodeLoadMin);
  for (; k < N; ++k) {
    u0[k] = position[k] / -kInchesPerFoot;
    u1[k] = u0[k] + (load[k] - rwf) * DX / EAprev;
    takeMax(e.loadMax, load[k]);
    takeMin(e.loadMin, load[k]);
    takeMax(e.nodeLoadMax, load[k] - weight);
    takeMin(e.nodeLoadMin, load[k] - weight);
  }
  // Only an extreme of 0 can be a tie of +0 and -0 whose zero the lanes'
  // order chose; the scan of the card keeps the first, as it always did.
  if (e.loadMax == 0 || e.loadMin == 0) scanExtremes(load, N, 0.0, e.loadMax, e.loadMin);
  if (e.nodeLoadMax == 0 || e.nodeLoadMin == 0)
    scanExtremes(load, N, weight, e.nodeLoadMax, e.nodeLoadMin);
  return e;
}

template <int W>
DALV_BODY void periodicVelocities(const double* __restrict p, int N, double dt,
                                  double* __restrict v) {
  using V = Vec<W>;
  v[0] = (p[0] - p[N - 1]) / dt;
  int i = 1;
  for (; i + W <= N; i += W) {
    V here, before;
    loadLanes(here, p + i);
    loadLanes(before, p + i - 1);
    storeLanes(v + i, V((here - before) / dt));
  }
  for (; i < N; ++i) v[i] = (p[i] - p[i - 1]) / dt;
}

// ---------------------------------------------------------------------------
// One entry point per kernel and kernel set.

// The processor features a set may need, each with the compiler's own test
// of whether the processor (and its operating system) runs it.
#define DALV_PROCESSOR_FEATURES(FEATURE) FEATURE("avx2") FEATURE("fma") FEATURE("avx512f")

constexpr bool sameName(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return b[n] == '\0';
}

// Whether feature[0, n) names one of DALV_PROCESSOR_FEATURES.
constexpr bool knownFeature(const char* feature, std::size_t n) {
#define DALV_KNOWN(name) sameName(feature, name, n) ||
  return DALV_PROCESSOR_FEATURES(DALV_KNOWN) false;
#undef DALV_KNOWN
}

// Calls `each(feature, length)` for every feature of the comma-separated
// list, until one answers false; whether none did.
template <class F>
constexpr bool everyFeature(const char* features, F each) {
  std::size_t begin = 0, end = 0;
  for (; features[begin] != '\0'; begin = end + (features[end] == ',' ? 1 : 0)) {
    end = begin;
    while (features[end] != '\0' && features[end] != ',') ++end;
    if (!each(features + begin, end - begin)) return false;
  }
  return true;
}

constexpr bool knownFeatures(const char* features) {
  return everyFeature(features, [](const char* f, std::size_t n) { return knownFeature(f, n); });
}

// Whether this processor runs every feature of the list.
bool processorRuns(const char* features) {
  if (*features == '\0') return true;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  struct Feature {
    const char* name;
    bool runs;
  };
#define DALV_CHECK(name) Feature{name, __builtin_cpu_supports(name) != 0},
  const Feature known[] = {DALV_PROCESSOR_FEATURES(DALV_CHECK)};
#undef DALV_CHECK
  return everyFeature(features, [&](const char* f, std::size_t n) {
    for (const Feature& k : known)
      if (sameName(f, k.name, n)) return k.runs;
    return false;
  });
#else
  return false;  // a set that needs features runs on x86 alone
#endif
}

struct KernelTable {
  KernelSet set;
  const char* name;
  const char* features;
  DiagnosticLevelExtremes (*march)(const DiagnosticLevel&);
  void (*nodes)(const PredictiveNodeTerms&, int, const double*, const double*, double*);
  void (*rodLoads)(const PredictiveLoadTerms&, int, const double*, double*, double*, double*);
  void (*card)(SeriesTerms, SeriesTerms, const double*, const double*, int, double*, double*);
  void (*fit)(const double*, int, int, const double*, const double*, double*, double*);
  DiagnosticSurfaceExtremes (*surface)(const DiagnosticSurface&);
  void (*velocities)(const double*, int, double, double*);
};

// The entry points of each line of wave/KernelSets.def, compiled for its
// set; the loop bodies inlined into them take the set's vector widths.
#define DALV_KERNEL_SET(SET, NAME, LANES, CARD_LANES, PROCESSORS)                                  \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  DiagnosticLevelExtremes SET##March(const DiagnosticLevel& l) { return marchLevelAny<LANES>(l); } \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  void SET##Nodes(const PredictiveNodeTerms& t, int M, const double* prev, const double* current,  \
                  double* next) {                                                                  \
    predictiveNodes<LANES>(t, M, prev, current, next);                                             \
  }                                                                                                \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  void SET##RodLoads(const PredictiveLoadTerms& t, int M, const double* u, double* out,            \
                     double* loadMax, double* loadMin) {                                           \
    predictiveLoads(t, M, u, out, loadMax, loadMin);                                               \
  }                                                                                                \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  void SET##Card(SeriesTerms p, SeriesTerms q, const double* cosTable, const double* sinTable,     \
                 int N, double* positions, double* loads) {                                        \
    seriesCard<CARD_LANES>(p, q, cosTable, sinTable, N, positions, loads);                         \
  }                                                                                                \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  void SET##Fit(const double* x, int N, int terms, const double* cosTable, const double* sinTable, \
                double* A, double* B) {                                                            \
    fitSums(x, N, terms, cosTable, sinTable, A, B);                                                \
  }                                                                                                \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  DiagnosticSurfaceExtremes SET##Surface(const DiagnosticSurface& s) {                             \
    return surfaceLevels<LANES>(s);                                                                \
  }                                                                                                \
  DALV_KERNEL_TARGET(PROCESSORS)                                                                   \
  void SET##Velocities(const double* p, int N, double dt, double* v) {                             \
    periodicVelocities<LANES>(p, N, dt, v);                                                        \
  }                                                                                                \
  static_assert(kCardTableBlock % (CARD_LANES) == 0,                                               \
                "the card lanes of " NAME " must divide the angle table's block");                 \
  static_assert(knownFeatures(DALV_KERNEL_FEATURES(PROCESSORS)),                                   \
                "the kernel set " NAME " needs a feature DALV_PROCESSOR_FEATURES lacks");
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET

// The sets' table, in the order of their values.
// clang-format off
constexpr KernelTable kTables[] = {
#define DALV_KERNEL_SET(SET, NAME, LANES, CARD_LANES, PROCESSORS) \
  {KernelSet::SET, NAME, DALV_KERNEL_FEATURES(PROCESSORS),       \
   SET##March, SET##Nodes, SET##RodLoads, SET##Card, SET##Fit, SET##Surface, SET##Velocities},
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET
};
// clang-format on
constexpr int kSetCount = static_cast<int>(sizeof kTables / sizeof kTables[0]);

// The table of `set`, or null for a value that names no set.
const KernelTable* tableOf(KernelSet set) {
  const int index = static_cast<int>(set);
  return index >= 0 && index < kSetCount ? &kTables[index] : nullptr;
}

bool runs(KernelSet set) {
  const KernelTable* table = tableOf(set);
  return table && processorRuns(table->features);
}

// The widest set the processor runs; the baseline runs on every one.
const KernelTable& detected() {
  static const KernelTable& widest = []() -> const KernelTable& {
    for (int i = kSetCount - 1; i > 0; --i)
      if (processorRuns(kTables[i].features)) return kTables[i];
    return kTables[0];
  }();
  return widest;
}

std::atomic<const KernelTable*> g_pinned{nullptr};

const KernelTable& active() {
  const KernelTable* pinned = g_pinned.load(std::memory_order_relaxed);
  return pinned ? *pinned : detected();
}

}  // namespace

const char* KernelSetName(KernelSet set) {
  const KernelTable* table = tableOf(set);
  return table ? table->name : "unknown";
}

bool KernelSetRuns(KernelSet set) { return runs(set); }

KernelSet ActiveKernelSet() { return active().set; }

bool PinKernelSet(KernelSet set) {
  if (!runs(set)) return false;
  g_pinned.store(tableOf(set), std::memory_order_relaxed);
  return true;
}

void UnpinKernelSet() { g_pinned.store(nullptr, std::memory_order_relaxed); }

DiagnosticLevelExtremes MarchDiagnosticLevel(const DiagnosticLevel& level) {
  return active().march(level);
}

PredictiveKernels ActivePredictiveKernels() {
  const KernelTable& table = active();
  return {table.nodes, table.rodLoads};
}

void EvaluateSeriesCard(SeriesTerms position, SeriesTerms load, const double* cosTable,
                        const double* sinTable, int N, double* positions, double* loads) {
  active().card(position, load, cosTable, sinTable, N, positions, loads);
}

void FitSeriesSums(const double* x, int N, int terms, const double* cosTable,
                   const double* sinTable, double* A, double* B) {
  active().fit(x, N, terms, cosTable, sinTable, A, B);
}

DiagnosticSurfaceExtremes DiagnosticSurfaceLevels(const DiagnosticSurface& surface) {
  return active().surface(surface);
}

void PeriodicVelocities(const double* position, int N, double dt, double* velocity) {
  active().velocities(position, N, dt, velocity);
}
