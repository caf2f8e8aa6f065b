// Building the design document from a design, and writing it to a file.
#include "designfiles/DesignDocument.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/Text.h"
#include "designfiles/DocumentKeys.h"

using json = nlohmann::json;

namespace {

namespace keys = document_keys;

// The members that "diag" and "pred" share, from one configuration.
void addConfigValues(json& out, const WaveConfig& c) {
  for (const keys::SideValue& v : keys::kSideValues) out[v.member.key] = v.member.get(c);
  json pump = json::object();
  for (const auto& m : keys::kPumpValues) pump[m.key] = m.get(c);
  out[keys::kPump] = std::move(pump);
}

// The measured card as [position, load] pairs; empty unless the count is
// positive and both arrays exist.
json cardPairs(const WaveConfig& meas) {
  json dyn = json::array();
  if (meas.pointCount <= 0 || !meas.surfacePosition || !meas.surfaceLoad) return dyn;
  auto& pairs = dyn.get_ref<json::array_t&>();
  pairs.reserve(static_cast<std::size_t>(meas.pointCount));
  for (int32_t i = 0; i < meas.pointCount; ++i)
    pairs.push_back(json::array({meas.surfacePosition[i], meas.surfaceLoad[i]}));
  return dyn;
}

// The unit's identifying members only for a unit with an identifier.
json pumpingUnitObject(const PuObj& unit) {
  json pu = json::object();
  if (!unit.UnitId().empty())
    for (const auto& m : keys::kUnitValues) pu[m.key] = m.get(unit);
  json api = json::object();
  for (const auto& m : keys::kUnitApiValues) api[m.key] = m.get(unit);
  pu[keys::kUnitApi] = std::move(api);
  return pu;
}

// A rod-string taper as its record, with the defaults the string filled in.
TaperBase_t taperRecord(const TaperItem& t) {
  TaperBase_t r{};
  t.CopyValuesTo(r);
  return r;
}

// Counts of values that are not finite numbers, by the member path that
// holds them ("diag.dyn", "pred.taper.L"): list elements count under their
// list's member.
using NonFiniteCounts = std::map<std::string, std::size_t>;

// Sets every number under v that is not finite to 0.0, counting each under
// path.  JSON has no such numbers: written as they are, they would be null.
void zeroNonFinite(json& v, std::string& path, NonFiniteCounts& counts) {
  if (v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) {
      v = 0.0;
      ++counts[path];
    }
  } else if (v.is_array()) {
    for (json& element : v) zeroNonFinite(element, path, counts);
  } else if (v.is_object()) {
    const std::size_t length = path.size();
    for (auto& member : v.items()) {
      if (length) path += '.';
      path += member.key();
      zeroNonFinite(member.value(), path, counts);
      path.resize(length);
    }
  }
}

// Sets every number of doc that is not finite to 0.0, with one warning for
// each member that held any, naming how many.
void zeroNonFiniteNumbers(json& doc) {
  std::string path;
  NonFiniteCounts counts;
  zeroNonFinite(doc, path, counts);
  for (const auto& [member, count] : counts)
    Logme(
        "Warning: WriteDesignFileDalv: %s: %zu values that are not finite numbers are "
        "written as 0.0",
        member.c_str(), count);
}

}  // namespace

json BuildDesignJson(const DesignState& d) {
  json doc = json::object();
  for (const auto& m : keys::kRootValues) doc[m.key] = m.get(d);

  json mia = json::array();
  auto& triples = mia.get_ref<json::array_t&>();
  triples.reserve(d.deviationSurvey.size());
  for (const DeviationSurveyPoint_t& p : d.deviationSurvey)
    triples.push_back(json::array({p.md, p.inclination, p.azimuth}));
  doc[keys::kSurvey] = std::move(mia);

  json pred = json::object();
  addConfigValues(pred, d.predConfig);
  BuildDesignDalvTaperSection(d, pred[keys::kTaper] = json::array(), true);
  BuildDesignDalvTubingSection(d, pred[keys::kTubing] = json::array(), true);
  for (const auto& m : keys::kPredValues) pred[m.key] = m.get(d);
  pred[keys::kUnit] = pumpingUnitObject(d.pumpingUnit);
  json terms = json::object();
  for (const keys::FourierTerms& t : keys::kFourierTerms)
    terms[t.key] = d.fourier ? ((*d.fourier).*t.series).count : 0;
  pred[keys::kFourier] = std::move(terms);
  pred[keys::kUpscaledCount] = d.upscConfig.pointCount;
  doc[keys::kPred] = std::move(pred);

  json diag = json::object();
  addConfigValues(diag, d.measConfig);
  diag[keys::kCard] = cardPairs(d.measConfig);
  BuildDesignDalvTaperSection(d, diag[keys::kTaper] = json::array(), false);
  BuildDesignDalvTubingSection(d, diag[keys::kTubing] = json::array(), false);
  doc[keys::kDiag] = std::move(diag);

  BuildDesignDalvCasingSection(d, doc[keys::kCasing] = json::array());
  return doc;
}

int BuildDesignDalvTaperSection(const DesignState& d, json& out, bool pred) {
  const TaperObj* rods = (pred ? d.predConfig : d.measConfig).GetTaperObj();  // warns when unset
  if (!rods) return 1;
  for (int32_t i = 0; i < rods->count; ++i)
    out.push_back(keys::RecordObject(taperRecord(rods->items[i]), keys::kTaperMembers));
  return 1;
}

int BuildDesignDalvTubingSection(const DesignState& d, json& out, bool pred) {
  const TubingObj* tubing =
      (pred ? d.predConfig : d.measConfig).GetTubingObj();  // warns when empty
  if (!tubing) return 1;
  for (int32_t i = 0; i < tubing->count; ++i)
    out.push_back(keys::RecordObject(tubing->items[i].ToRecord(), keys::kTubingMembers));
  return 1;
}

int BuildDesignDalvCasingSection(const DesignState& d, json& out) {
  for (const CasingBase_t& c : d.casings)
    out.push_back(keys::RecordObject(c, keys::kCasingMembers));
  return 1;
}

int32_t WriteDesignFileDalv(const DesignState& d, const char* path) {
  try {
    json doc = BuildDesignJson(d);
    zeroNonFiniteNumbers(doc);
    // The whole text exists before the file is touched.
    const std::string text = DumpJson(doc);
    return WriteWholeFileAtomically("WriteDesignFileDalv", path, text) ? 1 : 0;
  } catch (const std::exception& e) {
    Logme("ERROR: WriteDesignFileDalv: %s; nothing written", e.what());
  }
  return 0;
}
