// Rod strings, tubings and casings of the design.  The diagnostic setters
// serve MEAS and UPSC together, the predictive ones PRED; the diagnostic
// getters read MEAS, which holds what UPSC holds.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/FiniteFields.h"
#include "base/Log.h"
#include "base/Text.h"
#include "catalog/ApiTaperTable.h"
#include "core/DalvObject.h"

namespace {

// The setters below call this last, after their checks, so a refused call leaves the flags as they
// were.
void markDirty(std::initializer_list<bool*> dirty) {
  for (bool* flag : dirty) *flag = true;
}

}  // namespace

// Gives the same rods and fluid SG to each listed configuration. The SG is checked before the
// loop, and the first configuration's SetTaper decides on the records: if it refuses, the call
// returns before any sgFluid or dirty flag is written.
int32_t DesignState::setTapers(std::initializer_list<WaveConfig*> configs,
                               std::initializer_list<bool*> dirty, const TaperBase_t* tapers,
                               int32_t count, double sg, const char* fn) {
  if (!std::isfinite(sg)) {
    Logme("ERROR: %s: sgFluid is not a finite number; nothing changed", fn);
    return 0;
  }
  // The first configuration checks the records; the others take the same.
  bool first = true;
  for (WaveConfig* c : configs) {
    if (!c->SetTaper(tapers, count, sg) && first) return 0;
    first = false;
    // Written after SetTaper, so the first configuration keeps its old SG when it refuses the
    // records.
    c->sgFluid = sg;
  }
  markDirty(dirty);
  return 1;
}

int32_t DesignState::SetDiagTapers(const TaperBase_t* tapers, int32_t count, double sg) {
  return setTapers({&measConfig, &upscConfig}, {&measDirty, &upscDirty}, tapers, count, sg,
                   "SetDiagTapers");
}

int32_t DesignState::SetPredTapers(const TaperBase_t* tapers, int32_t count, double sg) {
  return setTapers({&predConfig}, {&predDirty}, tapers, count, sg, "SetPredTapers");
}

// Turns an API rod number, plunger diameter and total length into taper records, then gives them
// to each configuration. The checks and the table lookup work on locals, so a refusal up to the
// end of the length check changes no configuration. The list must not be empty, since its first
// entry supplies the SG.
int32_t DesignState::setApiTaper(std::initializer_list<WaveConfig*> configs,
                                 std::initializer_list<bool*> dirty, int32_t apiNumber,
                                 double plungerDiameter, double totalLength, const char* fn) {
  // Refuses zero and negative lengths as well as NaN and infinity.
  if (!(std::isfinite(totalLength) && totalLength > 0)) {
    Logme("ERROR: %s: the total length (%g ft) must be a finite number above 0", fn, totalLength);
    return 0;
  }
  if (!std::isfinite(plungerDiameter)) {
    Logme("ERROR: %s: the plunger diameter is not a finite number", fn);
    return 0;
  }
  const ApiTaperData_t row = GetApiTaperByNumber(apiNumber, plungerDiameter);
  // The row is used only when it carries the number asked for; otherwise the answer is 0, with no
  // message from here.
  if (row.rodNumber != apiNumber) return 0;
  TaperBase_t tapers[kApiTaperColumns];
  const int count = BuildApiTaper(tapers, row, totalLength);
  for (int i = 0; i < count; ++i) {
    // A section of exactly 0 ft passes; only a negative one refuses the whole string. The index in
    // the message counts from 0.
    if (tapers[i].L < 0) {
      Logme(
          "ERROR: %s: %g ft is too short for API rod %d with a %g in plunger (section %d "
          "would be %g ft)",
          fn, totalLength, apiNumber, plungerDiameter, i, tapers[i].L);
      return 0;
    }
  }
  // Every configuration takes the first one's SG, so UPSC keeps MEAS's.
  const double sg = (*configs.begin())->sgFluid;
  for (WaveConfig* c : configs) {
    c->plungerDiameter = plungerDiameter;
    c->SetTaper(tapers, count, sg);
    c->sgFluid = sg;
  }
  markDirty(dirty);
  return 1;
}

// MEAS comes first in the list, so its SG is the one kept: with 1.0 in MEAS and 0.9 in UPSC, both
// end at 1.0.
int32_t DesignState::SetDiagApiTaperByNumber(int32_t apiNumber, double plungerDiameter,
                                             double totalLength) {
  return setApiTaper({&measConfig, &upscConfig}, {&measDirty, &upscDirty}, apiNumber,
                     plungerDiameter, totalLength, "SetDiagApiTaperByNumber");
}

int32_t DesignState::SetPredApiTaperByNumber(int32_t apiNumber, double plungerDiameter,
                                             double totalLength) {
  return setApiTaper({&predConfig}, {&predDirty}, apiNumber, plungerDiameter, totalLength,
                     "SetPredApiTaperByNumber");
}

int32_t DesignState::taperCount(const WaveConfig& c) const {
  const TaperObj* rods = c.GetTaperObj();
  return rods ? rods->count : 0;
}

// Without rods this succeeds and leaves the buffer alone, so a null one is accepted then.
// Otherwise the caller's buffer needs room for taperCount records: three tapers fill out[0] to
// out[2].
int32_t DesignState::copyTapers(const WaveConfig& c, TaperBase_t* out, const char* fn) const {
  const TaperObj* rods = c.GetTaperObj();
  if (!rods) return 1;
  if (!out) {
    Logme("ERROR: %s: null output buffer for %d tapers", fn, rods->count);
    return 0;
  }
  for (int i = 0; i < rods->count; ++i) rods->items[i].CopyValuesTo(out[i]);
  return 1;
}

// Unlike setTapers, this has no checks of its own: the first configuration's SetTubing alone
// decides whether the call is refused.
int32_t DesignState::setTubings(std::initializer_list<WaveConfig*> configs,
                                std::initializer_list<bool*> dirty, const TubingBase_t* tubings,
                                int32_t count) {
  bool first = true;
  for (WaveConfig* c : configs) {
    if (!c->SetTubing(tubings, count) && first) return 0;
    first = false;
  }
  markDirty(dirty);
  return 1;
}

int32_t DesignState::SetDiagTubings(const TubingBase_t* tubings, int32_t count) {
  return setTubings({&measConfig, &upscConfig}, {&measDirty, &upscDirty}, tubings, count);
}

int32_t DesignState::SetPredTubings(const TubingBase_t* tubings, int32_t count) {
  return setTubings({&predConfig}, {&predDirty}, tubings, count);
}

int32_t DesignState::tubingCount(const WaveConfig& c) const {
  const TubingObj* tubing = c.GetTubingObj();  // warns when it has no sections
  // The pointer is followed only once HasValidTubing has agreed; otherwise the count is 0.
  return c.HasValidTubing() ? tubing->count : 0;
}

int32_t DesignState::copyTubings(const WaveConfig& c, TubingBase_t* out, const char* fn) const {
  const TubingObj* tubing = c.GetTubingObj();
  if (!c.HasValidTubing()) return 1;
  if (!out) {
    Logme("ERROR: %s: null output buffer for %d tubing sections", fn, tubing->count);
    return 0;
  }
  for (int i = 0; i < tubing->count; ++i) out[i] = tubing->items[i].ToRecord();
  return 1;
}

// Replaces the whole casing list or, on a refusal, none of it. A count of 0 or less empties the
// list and returns 1, even with null records. No dirty flag is set here.
int32_t DesignState::SetCasings(const CasingBase_t* records, int32_t count) {
  if (count > 0 && !records) {
    Logme("ERROR: SetCasings: null casing array for %d records; nothing changed", count);
    return 0;
  }
  std::vector<CasingBase_t> fresh;
  // The guard matters for negative counts: -1 cast to size_t would ask for an enormous
  // reservation.
  if (count > 0) fresh.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const CasingBase_t& in = records[i];
    const NamedValue values[] = {{"L", in.L}, {"ID", in.ID}, {"OD", in.OD}, {"weight", in.weight}};
    if (const char* field = FirstNonFinite(values)) {
      Logme("ERROR: SetCasings: casing %d: %s is not a finite number; nothing changed", i, field);
      return 0;
    }
    CasingBase_t c{in.L, in.ID, in.OD, in.weight, {0}, {0}};
    CopyText(c.type, in.type);  // reads at most the field's 32 bytes
    CopyText(c.grade, in.grade);
    fresh.push_back(c);
  }
  // Reached only when every record has passed; a bad value in casing 2 returns earlier and drops
  // the copies of 0 and 1.
  casings = std::move(fresh);
  return 1;
}

// An empty list succeeds without touching the buffer, which may then be null; otherwise it must
// hold as many records as the last successful SetCasings stored.
int32_t DesignState::GetCasings(CasingBase_t* out) const {
  if (casings.empty()) return 1;
  if (!out) {
    Logme("ERROR: GetCasings: null output buffer for %zu casings", casings.size());
    return 0;
  }
  std::copy(casings.begin(), casings.end(), out);
  return 1;
}
