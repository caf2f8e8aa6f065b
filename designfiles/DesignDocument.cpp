// Building the design document from a design, and writing it to a file.
#include "designfiles/DesignDocument.h"

#include <cmath>
#include <exception>
#include <map>
#include <string>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/Text.h"

using json = nlohmann::json;

namespace {

// A fixed-size text member up to its terminator, never past the member.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, FieldLength(field, N));
}

json intArray(const int32_t (&v)[4]) { return json::array({v[0], v[1], v[2], v[3]}); }

// Members that "diag" and "pred" share, from one configuration.
void addConfigValues(json& out, const WaveConfig& c) {
  out["damp_up"] = c.dampingUp;
  out["damp_dn"] = c.dampingDown;
  out["spm"] = c.spm;
  out["sg_fluid"] = c.sgFluid;
  out["visc_fluid"] = c.viscosity;
  out["pump"] = {{"dia", c.plungerDiameter}, {"len", c.plungerLength}, {"fit", c.plungerFit}};
  out["pressure_tubing"] = c.tubingPressure;
  out["pressure_casing"] = c.casingPressure;
  // The tubing's depths; without tubing sections the bottom of the last
  // taper longer than 0 (else 0) and no anchor (-1).
  out["pump_depth"] = c.GetPumpDepth();
  out["anchor_depth"] = c.GetAnchorDepth();
  out["fluid_level"] = c.fluidLevel;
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

json pumpingUnitObject(const PuObj& unit) {
  json pu = json::object();
  const std::string_view id = unit.UnitId();
  if (!id.empty()) {
    pu["unitId"] = std::string(id);
    pu["crankHoleIndex"] = unit.crankHoleIndex;
    pu["inputMode"] = std::string(1, unit.inputMode);
  }
  const PuInfo_t info = unit.GetInfo();
  pu["api"] = {{"Rotate", info.Rotate},
               {"A", info.A},
               {"P", info.P},
               {"C", info.C},
               {"I", info.I},
               {"K", info.K},
               {"R", info.R},
               {"Torque", info.Torque},
               {"Structure", info.Structure},
               {"MaxStroke", info.MaxStroke},
               {"Type", std::string(1, info.Type)},
               {"isDoubleReducer", info.isDoubleReducer != 0},
               {"CBE", info.CBE},
               {"B", info.B},
               {"Tau", info.Tau},
               {"Cyl", info.Cyl},
               {"CylFactor", info.CylFactor},
               {"S", info.S}};
  return pu;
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

json dalv::BuildDesignJson() const {
  json doc = json::object();
  doc["platform"] = fieldText(clientPlatform);
  doc["version"] = intArray(clientVersion);
  doc["lib"] = intArray(libVersion);
  doc["designid"] = fieldText(designId);
  doc["designtitle"] = fieldText(designTitle);
  doc["comment"] = fieldText(comment);
  doc["well_depth"] = wellDepth;

  json mia = json::array();
  auto& triples = mia.get_ref<json::array_t&>();
  triples.reserve(deviationSurvey.size());
  for (const DeviationSurveyPoint_t& p : deviationSurvey)
    triples.push_back(json::array({p.md, p.inclination, p.azimuth}));
  doc["mia"] = std::move(mia);

  json pred = json::object();
  addConfigValues(pred, predConfig);
  BuildDesignDalvTaperSection(pred["taper"] = json::array(), true);
  BuildDesignDalvTubingSection(pred["tubing"] = json::array(), true);
  pred["fo"] = fo;
  pred["fillage"] = fillage;
  pred["compression"] = compression;
  pred["usePumpingUnitForPosition"] = usePumpingUnitForPosition;
  pred["pu"] = pumpingUnitObject(pumpingUnit);
  pred["fourier"] = {{"p", fourier ? fourier->positionCoeffs.count : 0},
                     {"l", fourier ? fourier->loadCoeffs.count : 0}};
  pred["upsc_count"] = upscConfig.pointCount;
  doc["pred"] = std::move(pred);

  json diag = json::object();
  addConfigValues(diag, measConfig);
  diag["dyn"] = cardPairs(measConfig);
  BuildDesignDalvTaperSection(diag["taper"] = json::array(), false);
  BuildDesignDalvTubingSection(diag["tubing"] = json::array(), false);
  doc["diag"] = std::move(diag);

  BuildDesignDalvCasingSection(doc["casing"] = json::array());
  return doc;
}

int dalv::BuildDesignDalvTaperSection(json& out, bool pred) const {
  const TaperObj* rods = (pred ? predConfig : measConfig).GetTaperObj();  // warns when unset
  if (!rods) return 1;
  for (int32_t i = 0; i < rods->count; ++i) {
    const TaperItem& t = rods->items[i];
    out.push_back({{"id", fieldText(t.id)},
                   {"L", t.L},
                   {"D", t.D},
                   {"W", t.W},
                   {"E", t.E},
                   {"R", t.R},
                   {"T", t.T},
                   {"RL", t.RL}});
  }
  return 1;
}

int dalv::BuildDesignDalvTubingSection(json& out, bool pred) const {
  const TubingObj* tubing = (pred ? predConfig : measConfig).GetTubingObj();  // warns when empty
  if (!tubing) return 1;
  for (int32_t i = 0; i < tubing->count; ++i) {
    const TubingItem& t = tubing->items[i];
    out.push_back({{"L", t.L},
                   {"ID", t.ID},
                   {"OD", t.OD},
                   {"weight", t.weight},
                   {"W", t.W},
                   {"E", t.E},
                   {"R", t.R},
                   {"T", t.T}});
  }
  return 1;
}

int dalv::BuildDesignDalvCasingSection(json& out) const {
  for (const CasingBase_t& c : casings)
    out.push_back({{"L", c.L},
                   {"ID", c.ID},
                   {"OD", c.OD},
                   {"weight", c.weight},
                   {"type", fieldText(c.type)},
                   {"grade", fieldText(c.grade)}});
  return 1;
}

int32_t dalv::WriteDesignFileDalv(const char* path) const {
  try {
    json doc = BuildDesignJson();
    zeroNonFiniteNumbers(doc);
    // The whole text exists before the file is touched.
    const std::string text = DumpJson(doc);
    return WriteWholeFileAtomically("WriteDesignFileDalv", path, text) ? 1 : 0;
  } catch (const std::exception& e) {
    Logme("ERROR: WriteDesignFileDalv: %s; nothing written", e.what());
  }
  return 0;
}
