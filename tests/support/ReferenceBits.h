// Every output of a run of the reference well, as bits: one line per array
// with its length and a 64-bit FNV-1a hash of its values' bit patterns, so
// that two builds' runs compare exactly without storing every value.  The
// cases vary what the engine's code paths depend on: the upscaled point
// count, the predictive algorithm and the two output switches.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dalv/dalv.h"
#include "tests/support/ReferenceWell.h"

namespace reference_bits {

struct Case {
  const char* name;
  int upscaledPoints;
  int predAlgorithm;  // 0 standard, 1 older, 2 experimental pump model
  bool subtractBuoyancy, shiftToZero;
};

// Built on the first call and kept for the whole program. The name opens each line Run writes for
// the case, so two cases sharing a name could not be told apart in the output.
inline const std::vector<Case>& Cases() {
  static const std::vector<Case> kCases = {
      {"upsc200", 200, 0, true, true},           {"upsc1000", 1000, 0, true, true},
      {"upsc4000", 4000, 0, true, true},         {"older1000", 1000, 1, true, true},
      {"experimental1000", 1000, 2, true, true}, {"unshifted1000", 1000, 0, false, false},
  };
  return kCases;
}

// Keeps a reference to the line list and the bare prefix pointer, so both must outlive the hasher;
// callers hold the prefix string in a local declared before it.
class Hasher {
 public:
  explicit Hasher(std::vector<std::string>& lines, const char* prefix)
      : lines_(lines), prefix_(prefix) {}

  // Hashes the bytes as they lie in memory, so 0.0 and -0.0 give different lines although they
  // compare equal, and the result depends on the machine's byte order. With a count of 0 nothing
  // is read, values may be null, and the hash stays at its starting value.
  template <class T>
  void Line(const char* name, const T* values, std::size_t count) {
    std::uint64_t h = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (std::size_t i = 0; i < count * sizeof(T); ++i) {
      // FNV-1a takes the xor before the multiplication; swapping them gives other hashes. The
      // product wraps modulo 2^64, which unsigned arithmetic defines.
      h ^= bytes[i];
      h *= 1099511628211ull;
    }
    char line[160];
    // snprintf keeps at most 159 characters here, and the hash stands last, so an overlong prefix
    // or name would cost hash digits first.
    std::snprintf(line, sizeof line, "%s %s %zu %016" PRIx64, prefix_, name, count, h);
    lines_.push_back(line);
  }
  template <class T>
  void Line(const char* name, const std::vector<T>& v) {
    Line(name, v.data(), v.size());
  }

 private:
  std::vector<std::string>& lines_;
  const char* prefix_;
};

using Count = int32_t (*)(dalv_opaque*);
using Pair = int32_t (*)(dalv_opaque*, double*, double*);
using One = int32_t (*)(dalv_opaque*, double*);
using Colors = int32_t (*)(dalv_opaque*, int32_t*);
using Loading = int32_t (*)(dalv_opaque*, double*, double*, double*, double*, double*);

// One side's getters as a table, which lets DumpSide treat the measured, upscaled and predicted
// sides alike.
struct Side {
  const char* name;
  Count points;
  Pair surface, pump;
  Colors colors;
  One velocity, chamber, velocityNormalized, chamberNormalized;
  Count loadingCount;
  Loading loading;
  int intermediateType;  // 0: none kept
  int nodes;
};

inline void DumpSide(dalv_opaque* h, const Side& s, std::vector<std::string>& out,
                     const char* caseName) {
  const std::string prefix = std::string(caseName) + " " + s.name;
  Hasher hash(out, prefix.c_str());
  // A negative count becomes 0 before it can turn into a huge size; the arrays are then hashed as
  // empty. The buffers a and b are reused by the getters below, so each result has to be hashed
  // before the next call overwrites it.
  const std::size_t n = static_cast<std::size_t>(s.points(h) > 0 ? s.points(h) : 0);
  std::vector<double> a(n), b(n);
  s.surface(h, a.data(), b.data());
  hash.Line("surface.position", a);
  hash.Line("surface.load", b);
  s.pump(h, a.data(), b.data());
  hash.Line("pump.position", a);
  hash.Line("pump.load", b);
  std::vector<int32_t> colors(n);
  s.colors(h, colors.data());
  hash.Line("pump.colors", colors);
  const std::pair<const char*, One> ones[] = {{"pump.velocity", s.velocity},
                                              {"pump.chamber", s.chamber},
                                              {"pump.velocity.normalized", s.velocityNormalized},
                                              {"pump.chamber.normalized", s.chamberNormalized}};
  for (const auto& [name, get] : ones) {
    get(h, a.data());
    hash.Line(name, a);
  }
  // Rod loading has a count of its own, independent of the card's point count n.
  const std::size_t rows = static_cast<std::size_t>(s.loadingCount(h) > 0 ? s.loadingCount(h) : 0);
  std::vector<double> depth(rows), mx(rows), mn(rows), mxp(rows), mnp(rows);
  s.loading(h, depth.data(), mx.data(), mn.data(), mxp.data(), mnp.data());
  hash.Line("rods.depth", depth);
  hash.Line("rods.max", mx);
  hash.Line("rods.min", mn);
  hash.Line("rods.maxPercent", mxp);
  hash.Line("rods.minPercent", mnp);
  // A side without kept cards ends here with 14 lines; the others add a fifteenth.
  if (s.intermediateType == 0) return;
  std::vector<double> all;
  // Nodes run from 0 to s.nodes inclusive, each giving n positions and then n loads: 200 points
  // and 279 nodes make 2 x 200 x 280 = 112000 values under a single hash.
  all.reserve(2 * n * static_cast<std::size_t>(s.nodes + 1));
  for (int node = 0; node <= s.nodes; ++node) {
    GetIntermediateCard(h, node, s.intermediateType, a.data(), b.data());
    all.insert(all.end(), a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
  }
  hash.Line("intermediate", all);
}

inline void DumpResults(const WaveResult_t& r, std::vector<std::string>& out, const char* c) {
  const std::string prefix = std::string(c) + " results";
  Hasher hash(out, prefix.c_str());
  // Reads the record as a run of doubles, its length taken from sizeof, so a double added to it
  // enters the hash and raises the printed count without a change here.
  hash.Line("diag", reinterpret_cast<const double*>(&r.diag), sizeof r.diag / sizeof(double));
  hash.Line("pred", reinterpret_cast<const double*>(&r.pred), sizeof r.pred / sizeof(double));
  hash.Line("pumpEvents", r.pumpEventStep, 4);
  const double rest[] = {r.fo, r.pumpIntakePressure, r.pumpDischargePressure};
  hash.Line("pressures", rest, 3);
}

// The lines of one case; empty when the well could not be built or run.
inline std::vector<std::string> Run(const Case& c) {
  std::vector<std::string> out;
  dalv_opaque* h = CreateDalvObj();
  // Starts from the design's current settings so that the fields a case does not vary keep their
  // values.
  WaveSettings_t s = GetWaveSettings(h);
  s.predAlgorithmType = c.predAlgorithm;
  s.subtractBuoyancyForce = c.subtractBuoyancy;
  s.shiftPositionsToZero = c.shiftToZero;
  // The order matters. Build makes a predictive run for the measured card, so the case's settings
  // must already be in place, and it sets 1000 upscaled points itself, so the case's count has to
  // follow it: upsc200 would otherwise run with 1000. The first step that fails skips the rest.
  const bool ok = SetWaveSettings(h, s) == 1 && reference_well::Build(h) &&
                  SetUpscaledDynoPointCount(h, c.upscaledPoints) == 1 &&
                  SetSaveIntermediateCards(h, 1, 1) == 1 && RunDesign(h) == 1;
  if (ok) {
    const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
    const Side sides[] = {
        {"meas", GetMeasuredDynoPointCount, GetMeasuredDyno, GetMeasuredPump, GetMeasuredPumpColors,
         GetMeasuredPumpVelocity, GetMeasuredPumpChamberPressure, GetMeasuredPumpVelocityNormalized,
         GetMeasuredPumpChamberPressureNormalized, GetMeasuredRodLoadingCount,
         GetMeasuredRodLoading, 1, ro.nodeCountMeas},
        {"upsc", GetUpscaledDynoPointCount, GetUpscaledDyno, GetUpscaledPump, GetUpscaledPumpColors,
         GetUpscaledPumpVelocity, GetUpscaledPumpChamberPressure, GetUpscaledPumpVelocityNormalized,
         GetUpscaledPumpChamberPressureNormalized, GetUpscaledRodLoadingCount,
         GetUpscaledRodLoading, 0, ro.nodeCountUpsc},
        {"pred", GetPredDynoPointCount, GetPredDyno, GetPredPump, GetPredPumpColors,
         GetPredPumpVelocity, GetPredPumpChamberPressure, GetPredPumpVelocityNormalized,
         GetPredPumpChamberPressureNormalized, GetPredRodLoadingCount, GetPredRodLoading, 3,
         ro.nodeCountPred},
    };
    // The sides and then the results go out in a fixed order, so two runs can be compared line by
    // line: 15 + 14 + 15 + 4 = 48 lines a case.
    for (const Side& side : sides) DumpSide(h, side, out, c.name);
    DumpResults(GetWaveResults(h), out, c.name);
  }
  // Reached after a failed setup or run too, so the handle is released either way.
  DeleteDalvObj(h);
  return out;
}

}  // namespace reference_bits
