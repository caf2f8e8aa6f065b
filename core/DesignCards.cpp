// Cards of the design: loading the measured card, the point counts, the
// Fourier term counts and the upscaled card rebuilt from them, the copies of
// every card into the caller's buffers, and the intermediate cards.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

#include "base/Log.h"
#include "core/DalvObject.h"

namespace {

bool acceptPointCount(int32_t n, int32_t lowest, const char* fn) {
  if (n >= lowest && n <= kMaxCardPoints) return true;
  Logme("ERROR: %s: %d points refused (%d..%d); nothing changed", fn, n, lowest, kMaxCardPoints);
  return false;
}

// Term counts the fit takes; outside them the fit's own messages.
bool acceptTermCount(int32_t n) {
  if (n < 1)
    Logme("Invalid Fourier coefficent value");
  else if (n > Fourier::kMaxTerms)
    Logme("Coefficient array too large");
  else
    return true;
  return false;
}

template <class T>
using CardArray = std::pair<const T*, T*>;  // the configuration's array, the caller's buffer

// Copies pointCount values of each array.  needsCard: without points (or
// with an array missing) the answer is 0 rather than 1.
template <class T>
int32_t copyCard(const WaveConfig& c, std::initializer_list<CardArray<T>> arrays, bool needsCard,
                 const char* fn) {
  const int32_t n = c.pointCount;
  if (n <= 0) return needsCard ? 0 : 1;
  for (const CardArray<T>& a : arrays) {
    if (!a.second) {
      Logme("ERROR: %s: null output buffer for %d points", fn, n);
      return 0;
    }
  }
  bool present = !needsCard || c.HasValidArrays();
  for (const CardArray<T>& a : arrays) present = present && a.first;
  if (!present) {
    Logme("ERROR: %s: the %s card has no arrays for its %d points", fn, c.name, n);
    return 0;
  }
  for (const CardArray<T>& a : arrays) std::copy(a.first, a.first + n, a.second);
  return 1;
}

int32_t surfaceCard(const WaveConfig& c, double* positions, double* loads, bool needsCard,
                    const char* fn) {
  return copyCard<double>(c, {{c.surfacePosition, positions}, {c.surfaceLoad, loads}}, needsCard,
                          fn);
}

int32_t pumpCard(const WaveConfig& c, double* positions, double* loads, bool needsCard,
                 const char* fn) {
  return copyCard<double>(c, {{c.pumpPosition, positions}, {c.pumpLoad, loads}}, needsCard, fn);
}

int32_t pumpColors(const WaveConfig& c, int32_t* out, bool needsCard, const char* fn) {
  return copyCard<int32_t>(c, {{c.pumpColor, out}}, needsCard, fn);
}

int32_t values(const WaveConfig& c, const double* src, double* out, const char* fn) {
  return copyCard<double>(c, {{src, out}}, false, fn);
}

constexpr bool kNeedsCard = true;  // the upscaled card getters
constexpr bool kAnyCount = false;

int32_t normalizeArray(const double* src, int32_t n, double* out, const char* fn) {
  if (n <= 0) return 0;
  if (!src || !out) {
    Logme("ERROR: %s: %s for %d points", fn, out ? "no values" : "null output buffer", n);
    return 0;
  }
  // Comparisons skip NaN, so a NaN first value keeps both bounds NaN.
  double lowest = src[0], highest = src[0];
  for (int32_t i = 1; i < n; ++i) {
    if (src[i] < lowest) lowest = src[i];
    if (src[i] > highest) highest = src[i];
  }
  if (!(lowest < 0) && !(highest > 0)) {  // all zero, or NaN bounds
    std::fill(out, out + n, 50.0);
    return 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double v = src[i];
    double scaled = 50.0;
    if (v > 0 && highest > 0)
      scaled = 100.0 * (0.5 + 0.5 * v / highest);
    else if (v < 0 && lowest < 0)
      scaled = 100.0 * (0.5 - 0.5 * v / lowest);
    out[i] = std::isnan(scaled) ? 50.0 : std::min(std::max(scaled, 0.0), 100.0);
  }
  return 1;
}

}  // namespace

int32_t dalv::LoadDyn(double spm, const double* positions, const double* loads, int32_t count) {
  std::lock_guard<std::mutex> lock(designMutex);
  return DesignState::LoadDyn(spm, positions, loads, count);
}

int32_t dalv::SetUpscaledDynoPointCount(int32_t n) {
  std::lock_guard<std::mutex> lock(designMutex);
  return DesignState::SetUpscaledDynoPointCount(n);
}

int32_t dalv::SetPredDynoPointCount(int32_t n) {
  std::lock_guard<std::mutex> lock(designMutex);
  return DesignState::SetPredDynoPointCount(n);
}

int32_t DesignState::LoadDyn(double spm, const double* positions, const double* loads,
                             int32_t count) {
  if (!(std::isfinite(spm) && spm > 0)) {
    Logme("ERROR: LoadDyn: spm %g refused (a finite number above 0); nothing loaded", spm);
    return 0;
  }
  if (!acceptPointCount(count, 1, "LoadDyn")) return 0;
  if (!positions || !loads) {
    Logme("ERROR: LoadDyn: null %s for %d points; nothing loaded",
          positions ? "loads" : "positions", count);
    return 0;
  }
  measConfig.SetSpm(spm);
  upscConfig.SetSpm(spm);
  return ReplaceMeasuredCard(positions, loads, count);
}

int32_t DesignState::ReplaceMeasuredCard(const double* positions, const double* loads,
                                         int32_t count) {
  measConfig.SetPointCount(count);
  measDirty = upscDirty = predDirty = true;
  // Each array is written once: the measured card is copied in, the
  // upscaled one reads 0 until its rebuild, and ClearAllRunOutputs clears
  // every run output (the predictive surface card among them).
  if (measConfig.ReallocArrays() != 1) {
    // The old card is gone all the same, and with it what was run on it.
    ClearAllRunOutputs();
    return 0;
  }
  std::copy(positions, positions + count, measConfig.surfacePosition.get());
  std::copy(loads, loads + count, measConfig.surfaceLoad.get());
  if (upscConfig.ReallocArrays() == 1 && upscConfig.HasValidArrays()) {
    const int32_t n = upscConfig.pointCount;
    std::fill(upscConfig.surfacePosition.get(), upscConfig.surfacePosition.get() + n, 0.0);
    std::fill(upscConfig.surfaceLoad.get(), upscConfig.surfaceLoad.get() + n, 0.0);
  }
  predConfig.ReallocArrays();
  // Every run output was made on the old card (the predictive one too: its
  // polished rod may follow the fit, and it is due again either way).
  ClearAllRunOutputs();

  Fourier& f = *fourier;
  f.CalculateCoefficients(&f.positionCoeffs, measConfig.surfacePosition, count,
                          f.positionCoeffs.count);
  f.CalculateCoefficients(&f.loadCoeffs, measConfig.surfaceLoad, count, f.loadCoeffs.count);
  // The upscaled outputs were cleared with the others just above.
  markUpscaledRebuildDue();
  return 1;
}

int32_t DesignState::SetUpscaledDynoPointCount(int32_t n) {
  if (!acceptPointCount(n, 0, "SetUpscaledDynoPointCount")) return 0;
  upscConfig.SetPointCount(n);
  upscDirty = true;
  const int reallocated = upscConfig.ClearAndReallocArrays();
  ClearRunOutputs(upscConfig);  // also without a card to rebuild
  if (reallocated != 1) return 0;
  RecalculateUpscaledPoints();
  return 1;
}

int32_t DesignState::SetPredDynoPointCount(int32_t n) {
  if (!acceptPointCount(n, 0, "SetPredDynoPointCount")) return 0;
  predConfig.SetPointCount(n);
  predDirty = true;
  const int reallocated = predConfig.ClearAndReallocArrays();
  ClearRunOutputs(predConfig);
  return reallocated;
}

int32_t DesignState::setFourierCoeffCount(FourierCoeffs_t* set, const double* samples, int32_t n) {
  if (!acceptTermCount(n)) return 0;
  const int fitted = fourier->CalculateCoefficients(set, samples, measConfig.pointCount, n);
  // A failed fit has still replaced the series (zero or no terms): the
  // upscaled card follows it either way.
  const int rebuilt = RecalculateUpscaledPoints();
  return fitted == 1 && rebuilt == 1 ? 1 : 0;
}

int32_t DesignState::SetFourierCoeffCountPos(int32_t n) {
  return setFourierCoeffCount(&fourier->positionCoeffs, measConfig.surfacePosition, n);
}

int32_t DesignState::SetFourierCoeffCountLoad(int32_t n) {
  return setFourierCoeffCount(&fourier->loadCoeffs, measConfig.surfaceLoad, n);
}

int32_t DesignState::RecalculateFourierCoeffs() {
  Fourier& f = *fourier;
  const int32_t N = measConfig.pointCount;
  const int position = f.CalculateCoefficients(&f.positionCoeffs, measConfig.surfacePosition, N,
                                               f.positionCoeffs.count);
  const int load =
      f.CalculateCoefficients(&f.loadCoeffs, measConfig.surfaceLoad, N, f.loadCoeffs.count);
  const int rebuilt = RecalculateUpscaledPoints();
  return position == 1 && load == 1 && rebuilt == 1 ? 1 : 0;
}

int32_t DesignState::RecalculateUpscaledPoints() {
  if (markUpscaledRebuildDue() != 1) return 0;
  // The upscaled run's outputs were made on the card being replaced.
  ClearRunOutputs(upscConfig);
  return 1;
}

int32_t DesignState::markUpscaledRebuildDue() {
  const WaveConfig& u = upscConfig;
  if (u.pointCount <= 0 || !u.HasValidArrays()) return 0;
  upscaledRebuildDue_.store(true, std::memory_order_release);
  // The predictive run may take its motion from the fit.
  upscDirty = predDirty = true;
  return 1;
}

void DesignState::BuildUpscaledCardIfDue() {
  if (!upscaledRebuildDue_.load(std::memory_order_acquire)) return;
  WaveConfig& u = upscConfig;
  const int32_t N = u.pointCount;
  if (N > 0 && u.HasValidArrays()) {
    Fourier& f = *fourier;
    // Point by point when the evaluation of the whole card has no memory
    // for its angle table: the same values, slower.
    if (f.EvaluateCard(N, u.surfacePosition, u.surfaceLoad) != 1) {
      for (int32_t i = 0; i < N; ++i) {
        u.surfacePosition[i] = f.CalculateValueFromTimeAndPointCountPos(i, N);
        u.surfaceLoad[i] = f.CalculateValueFromTimeAndPointCountLoad(i, N);
      }
    }
    // The run outputs were cleared when the rebuild fell due.
  }
  upscaledRebuildDue_.store(false, std::memory_order_release);
}

void dalv::buildUpscaledCardIfDueLocking() {
  if (!upscaledRebuildDue_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(designMutex);
  BuildUpscaledCardIfDue();
}

int32_t DesignState::SetSaveIntermediateCards(bool meas, bool pred) {
  measConfig.intermediateCards.enabled = meas;
  predConfig.intermediateCards.enabled = pred;
  return 1;
}

// The card getters of one configuration; CHECK says whether a missing
// card answers 0 (the upscaled card) or 1; OWNER, QUAL and BEFORE, whose
// the three getters of the cards the upscaled rebuild writes are (the
// upscaled ones the design's, which takes the mutex for a rebuild), what
// they are and what they do first, given whether their buffers are there
// (a refused call changes nothing).
#define DALV_CONFIG_CARD_GETTERS(NAME, CONFIG, CHECK, OWNER, QUAL, BEFORE)               \
  int32_t OWNER::Get##NAME##Dyno(double* positions, double* loads) QUAL {                \
    BEFORE(positions&& loads);                                                           \
    return surfaceCard(CONFIG, positions, loads, CHECK, __func__);                       \
  }                                                                                      \
  int32_t OWNER::Get##NAME##Pump(double* positions, double* loads) QUAL {                \
    BEFORE(positions&& loads);                                                           \
    return pumpCard(CONFIG, positions, loads, CHECK, __func__);                          \
  }                                                                                      \
  int32_t OWNER::Get##NAME##PumpColors(int32_t* colors) QUAL {                           \
    BEFORE(colors);                                                                      \
    return pumpColors(CONFIG, colors, CHECK, __func__);                                  \
  }                                                                                      \
  int32_t DesignState::Get##NAME##PumpVelocity(double* out) const {                      \
    return values(CONFIG, CONFIG.pumpVelocity, out, __func__);                           \
  }                                                                                      \
  int32_t DesignState::Get##NAME##PumpChamberPressure(double* out) const {               \
    return values(CONFIG, CONFIG.pumpChamberPressure, out, __func__);                    \
  }                                                                                      \
  int32_t DesignState::Get##NAME##PumpVelocityNormalized(double* out) const {            \
    return normalizeArray(CONFIG.pumpVelocity, CONFIG.pointCount, out, __func__);        \
  }                                                                                      \
  int32_t DesignState::Get##NAME##PumpChamberPressureNormalized(double* out) const {     \
    return normalizeArray(CONFIG.pumpChamberPressure, CONFIG.pointCount, out, __func__); \
  }

#define DALV_NOTHING_FIRST(buffers) (void)0
#define DALV_UPSCALED_CARD_FIRST(buffers) \
  if (buffers) buildUpscaledCardIfDueLocking()
DALV_CONFIG_CARD_GETTERS(Measured, measConfig, kAnyCount, DesignState, const, DALV_NOTHING_FIRST)
DALV_CONFIG_CARD_GETTERS(Upscaled, upscConfig, kNeedsCard, dalv, , DALV_UPSCALED_CARD_FIRST)
DALV_CONFIG_CARD_GETTERS(Pred, predConfig, kAnyCount, DesignState, const, DALV_NOTHING_FIRST)
#undef DALV_CONFIG_CARD_GETTERS
#undef DALV_NOTHING_FIRST
#undef DALV_UPSCALED_CARD_FIRST

int32_t DesignState::NormalizePumpArray(const double* src, int32_t n, double* out) {
  return normalizeArray(src, n, out, __func__);
}

const WaveConfig* DesignState::configOfDynoType(int32_t dynoType) const {
  switch (dynoType) {
    case 1: return &measConfig;
    case 2: return &upscConfig;
    case 3: return &predConfig;
    default: Logme("Invalid dyno type"); return nullptr;
  }
}

int32_t DesignState::GetIntermediateCard(int32_t node, int32_t dynoType, double* positions,
                                         double* loads) const {
  const WaveConfig* c = configOfDynoType(dynoType);
  if (!c) return 0;
  const int32_t P = c->pointCount;
  if (P > 0 && (!positions || !loads)) {
    Logme("ERROR: GetIntermediateCard: null output buffer for %d points", P);
    return 0;
  }
  const IntermediateCards& store = c->intermediateCards;
  const bool nodeInRange = node >= 0 && node <= c->nodeCount;
  if (nodeInRange && P <= 0) return 1;
  if (!nodeInRange || !store.Holds(c->nodeCount, P)) {
    Logme("ERROR: GetIntermediateCard: %s node %d: %s", c->name, node,
          nodeInRange ? "no intermediate cards of the last run" : "out of range");
    if (P > 0) {
      std::fill(positions, positions + P, 0.0);
      std::fill(loads, loads + P, 0.0);
    }
    return 0;
  }
  std::copy(store.positions[node], store.positions[node] + P, positions);
  std::copy(store.loads[node], store.loads[node] + P, loads);
  return 1;
}

int32_t DesignState::GetIntermediateTimeSlice(int32_t step, int32_t dynoType, double* positions,
                                              double* loads) const {
  const WaveConfig* c = configOfDynoType(dynoType);
  if (!c) return 0;
  const int32_t M = c->nodeCount;
  const IntermediateCards& store = c->intermediateCards;
  const char* refused = nullptr;
  if (step < 0 || step >= c->pointCount)
    refused = "step out of range";
  else if (!positions || !loads)
    refused = "null output buffer";
  else if (!store.Holds(M, c->pointCount))
    refused = "no intermediate cards of the last run";
  if (refused) {
    Logme("ERROR: GetIntermediateTimeSlice: %s step %d of %d points: %s", c->name, step,
          c->pointCount, refused);
    return 0;
  }
  for (int32_t j = 0; j <= M; ++j) {
    positions[j] = store.positions[j][step];
    loads[j] = store.loads[j][step];
  }
  return 1;
}

std::vector<std::pair<double, double>> DesignState::GetDynoVec() const {
  std::vector<std::pair<double, double>> card;
  const WaveConfig& m = measConfig;
  if (m.pointCount <= 0 || !m.surfacePosition || !m.surfaceLoad) return card;
  card.reserve(static_cast<std::size_t>(m.pointCount));
  for (int32_t i = 0; i < m.pointCount; ++i)
    card.emplace_back(m.surfacePosition[i], m.surfaceLoad[i]);
  return card;
}
