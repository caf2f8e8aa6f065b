#include "catalog/RodData.h"

#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "base/Text.h"

namespace {

constexpr double kDefaultRodLength = 25.0;  // ft
constexpr double kPsiPerMpsi = 1000000.0;

// The grade's material values: E in psi, tensile strength, density.
void takeMaterial(TaperBase_t& rod, const RodSpec& g) {
  rod.E = g.E * kPsiPerMpsi;
  rod.T = g.tensile;
  rod.R = g.R;
}

// D and W of the grade's size of that diameter; false, leaving them, when it
// has none.
bool takeSize(TaperBase_t& rod, const RodSpec& g, double diameter) {
  const RodSize* s = RodData::FindSize(g, diameter);
  if (!s) return false;
  rod.D = s->OD;
  rod.W = s->weight;
  return true;
}

// The default grade's values, and its size of that diameter when it has one.
TaperBase_t defaultRod(double diameter) {
  TaperBase_t rod{};
  takeMaterial(rod, specs[0]);
  takeSize(rod, specs[0], diameter);
  return rod;
}

// The lookup both members share: the first grade at positions 1 ... 66 that
// `matches` replaces the default grade's material values, and its size of
// that diameter replaces D and W.  Without such a size D and W stay those of
// the default grade, or become 0 when `keepDefaultSize` is false.
template <class Match>
TaperBase_t lookup(Match matches, double diameter, bool keepDefaultSize) {
  TaperBase_t rod = defaultRod(diameter);
  for (int32_t i = 1; i < RodData::kGradeCount; ++i) {
    const RodSpec& g = specs[i];
    if (!matches(g)) continue;
    takeMaterial(rod, g);
    if (!takeSize(rod, g, diameter) && !keepDefaultSize) rod.D = rod.W = 0;
    break;
  }
  return rod;
}

}  // namespace

TaperBase_t RodData::GetRodFromNameAndDia(const char* name, double diameter) const {
  if (!name) {
    Logme("ERROR: RodData::GetRodFromNameAndDia: null grade name, the default grade is used");
    return defaultRod(diameter);
  }
  return lookup(
      [name](const RodSpec& g) {
        return std::strcmp(g.name, name) == 0 || (g.altName && std::strcmp(g.altName, name) == 0);
      },
      diameter, true);
}

TaperBase_t RodData::GetRodFromID(int32_t id, double diameter) const {
  return lookup([id](const RodSpec& g) { return g.id == id; }, diameter, false);
}

const RodSpec* RodData::Grade(int32_t index, const char* caller) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(kGradeCount)) {
    Logme("ERROR: %s: grade index %d is out of range (0 ... %d)", caller, index, kGradeCount - 1);
    return nullptr;
  }
  return &specs[index];
}

const RodSize* RodData::FindSize(const RodSpec& grade, double diameter) {
  for (const RodSize& s : grade.sizes)
    if (s.OD == diameter) return &s;
  return nullptr;
}

int32_t RodData::SizeCount(const RodSpec& grade) {
  int32_t n = 0;
  for (const RodSize& s : grade.sizes)
    if (s.OD > 0) ++n;
  return n;
}

int32_t RodData::GetRodByIndex(int32_t index, TaperBase_t* out, double diameter) {
  const RodSpec* g = Grade(index, "RodData_GetRodByIndex");
  if (!g) return 0;
  if (!out) {
    Logme("ERROR: RodData_GetRodByIndex: null output record");
    return 0;
  }
  if (std::isnan(diameter)) {
    Logme("ERROR: RodData_GetRodByIndex: the diameter is not a number");
    return 0;
  }
  TaperBase_t rod{};
  CopyText(rod.id, g->name);
  takeMaterial(rod, *g);
  rod.RL = kDefaultRodLength;
  rod.tensileSlope = g->tensileSlope;
  rod.stressAllowableSlope = g->stressAllowableSlope;
  const bool found = takeSize(rod, *g, diameter);
  *out = rod;
  return found ? 1 : 0;
}
