// The design document's readers: the text entry, which parses a whole text
// before anything is applied, and the document entry with its section
// readers, which apply a parsed document in the format's order.
#include "designfiles/DesignDocumentReader.h"

#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "base/JsonText.h"
#include "base/Log.h"
#include "base/Text.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignFileValues.h"

using json = nlohmann::json;

namespace {

const json& nullValue() {
  static const json kNull;
  return kNull;
}

[[noreturn]] void throwTypeError(const std::string& what) {
  throw json::type_error::create(302, what, nullptr);
}

// The member `key` of obj; null obj has none.  Any other kind of value
// cannot hold members: a type error, as the library's own lookup gives.
const json* findMember(const json& obj, const char* key) {
  if (obj.is_object()) {
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  if (obj.is_null()) return nullptr;
  throw json::type_error::create(
      305, std::string("cannot read \"") + key + "\" from a value of type " + obj.type_name(),
      &obj);
}

const json& memberOrNull(const json& obj, const char* key) {
  const json* v = findMember(obj, key);
  return v ? *v : nullValue();
}

// A JSON number that is a finite double.  Literals beyond the range of
// double are read by the parser as infinite and count as no number.
bool finiteNumber(const json& v, double& out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  if (!std::isfinite(x)) return false;
  out = x;
  return true;
}

// An integer (not a float such as 4000.0) within int32.
bool int32Value(const json& v, int32_t& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

std::string requiredString(const json& obj, const char* key) {
  const json* v = findMember(obj, key);
  if (!v) throwTypeError(std::string("\"") + key + "\" must be a string, but is absent");
  if (!v->is_string())
    throwTypeError(std::string("\"") + key + "\" must be a string, but is " + v->type_name());
  return v->get_ref<const std::string&>();
}

// x brought to `scale`ths, halves away from zero; magnitudes with no
// fraction left at that scale come back unchanged.
double roundTo(double x, double scale) {
  const double scaled = x * scale;
  return std::isfinite(scaled) ? std::round(scaled) / scale : x;
}

// An upscaled point count the document may ask for.
bool upscaledCount(const json* v, int32_t& n) {
  return v && int32Value(*v, n) && n >= 0 && n <= kMaxDocumentUpscaledPoints;
}

// A value as a warning names it: numbers and booleans as written, other
// kinds by their kind (a string's text is not repeated).
std::string described(const json& v) {
  if (v.is_number()) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return "a number beyond double";
    return v.dump();
  }
  if (v.is_boolean()) return v.dump();
  if (v.is_null()) return "null";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// A number the read needs: true with its value; false for null or a
// literal beyond double (the value is kept, the null counted); absent or of
// another kind fails the read.
bool requiredNumberInto(const json* v, const char* key, double& out, int& nulls) {
  if (!v) throwTypeError(std::string("\"") + key + "\" must be a number, but is absent");
  if (finiteNumber(*v, out)) return true;
  if (v->is_null() || v->is_number()) {
    ++nulls;
    return false;
  }
  throwTypeError(std::string("\"") + key + "\" must be a number, but is " + v->type_name());
}

}  // namespace

// --- Readers of members taken when of their kind ---

void DesignDocumentReader::wrongKind(const char* where, const char* key, const json& v,
                                     const char* wanted, const char* instead) {
  Logme("Warning: ParseDesignFileDalv: \"%s\"%s%s%s is %s, not %s; %s", key, *where ? " in \"" : "",
        where, *where ? "\"" : "", described(v).c_str(), wanted, instead);
}

bool DesignDocumentReader::optionalNumber(const json& obj, const char* where, const char* key,
                                          double& out, const char* instead) {
  const json* v = findMember(obj, key);
  if (!v) return false;
  if (finiteNumber(*v, out)) return true;
  if (v->is_null() || v->is_number())
    ++nulls_;
  else
    wrongKind(where, key, *v, "a number", instead);
  return false;
}

bool DesignDocumentReader::optionalInteger(const json& obj, const char* where, const char* key,
                                           int32_t& out, const char* instead) {
  const json* v = findMember(obj, key);
  if (!v) return false;
  if (int32Value(*v, out)) return true;
  wrongKind(where, key, *v, "a 32-bit integer", instead);
  return false;
}

bool DesignDocumentReader::optionalString(const json& obj, const char* where, const char* key,
                                          std::string& out, const char* instead) {
  const json* v = findMember(obj, key);
  if (!v) return false;
  if (v->is_string()) {
    out = v->get_ref<const std::string&>();
    return true;
  }
  wrongKind(where, key, *v, "a string", instead);
  return false;
}

bool DesignDocumentReader::optionalBoolean(const json& obj, const char* where, const char* key,
                                           bool& out, const char* instead) {
  const json* v = findMember(obj, key);
  if (!v) return false;
  if (v->is_boolean()) {
    out = v->get<bool>();
    return true;
  }
  wrongKind(where, key, *v, "a boolean", instead);
  return false;
}

const json* DesignDocumentReader::optionalObject(const json& obj, const char* where,
                                                 const char* key, const char* instead, bool array) {
  const json* v = findMember(obj, key);
  if (!v) return nullptr;
  if (array ? v->is_array() : v->is_object()) return v;
  wrongKind(where, key, *v, array ? "an array" : "an object", instead);
  return nullptr;
}

// --- Number readers ---

double DesignDocumentReader::requiredNumber(const json& obj, const char* key, double current) {
  double x = current;
  requiredNumberInto(findMember(obj, key), key, x, nulls_);
  return x;
}

double DesignDocumentReader::sectionNumber(const json& entry, const char* key, double absent) {
  const json* v = findMember(entry, key);
  if (!v) return absent;
  double x = absent;
  requiredNumberInto(v, key, x, nulls_);
  return x;
}

double DesignDocumentReader::entryNumber(const json& list, std::size_t index) {
  // at() gives the library's type error for a list that is no array and
  // its out-of-range error for a short one.
  const json& v = list.at(index);
  double x = 0;
  if (finiteNumber(v, x)) return x;
  if (v.is_null() || v.is_number()) {
    ++nulls_;
    return 0;
  }
  throwTypeError(std::string("a list entry must be a number, but is ") + v.type_name());
}

void DesignDocumentReader::ReportNulls() {
  if (nulls_ > 0)
    Logme(
        "Warning: ParseDesignFileDalv: %d values were null (written from values that were not "
        "finite numbers): the current or default values are kept, list entries read 0",
        nulls_);
  nulls_ = 0;
}

// --- Document entry ---

int32_t DesignDocumentReader::Read(const json& doc) {
  int32_t result = 0;
  try {
    if (readDocument(doc)) result = 1;
  } catch (const json::parse_error& e) {
    Logme("ParseDesignFileDalv: JSON parse error - %s (byte position: %zu)", e.what(), e.byte);
  } catch (const json::type_error& e) {
    Logme("ParseDesignFileDalv: JSON type error - %s (id: %d)", e.what(), e.id);
  } catch (const json::out_of_range& e) {
    Logme("ParseDesignFileDalv: JSON out of range error - %s (id: %d)", e.what(), e.id);
  } catch (const json::other_error& e) {
    Logme("ParseDesignFileDalv: JSON other error - %s (id: %d)", e.what(), e.id);
  } catch (const std::exception& e) {
    Logme("ParseDesignFileDalv: Standard exception - %s", e.what());
  } catch (...) {
    Logme("ParseDesignFileDalv: Unknown error occurred while parsing DALV design file");
  }
  ReportNulls();
  // The values read invalidate every earlier result.
  if (result) d_.MarkAllForRecompute();
  return result;
}

bool DesignDocumentReader::readDocument(const json& doc) {
  readVersion(doc);
  readSurvey(doc);
  readTexts(doc);

  const json& D = memberOrNull(doc, "diag");
  const json& P = memberOrNull(doc, "pred");
  WaveConfig& meas = d_.measConfig;
  WaveConfig& upsc = d_.upscConfig;
  WaveConfig& pred = d_.predConfig;
  constexpr const char* kKept = "the value in force stays";

  const double diagSg = requiredNumber(D, "sg_fluid", meas.sgFluid);
  // A new SG changes the buoyant weights of a rod string the document may
  // leave in place.
  SetFluidSg(meas, diagSg);
  SetFluidSg(upsc, diagSg);
  if (Tapers(memberOrNull(D, "taper"), false) == Section::kRefused) return false;
  SetFluidSg(pred, requiredNumber(P, "sg_fluid", pred.sgFluid));
  if (Tapers(memberOrNull(P, "taper"), true) == Section::kRefused) return false;

  double predPump = 0, diagPump = 0, predAnchor = 0, diagAnchor = 0;
  constexpr const char* kZero = "0 is used";
  if (!optionalNumber(P, "pred", "pump_depth", predPump, kZero)) predPump = 0;
  if (!optionalNumber(D, "diag", "pump_depth", diagPump, kZero)) diagPump = 0;
  if (!optionalNumber(P, "pred", "anchor_depth", predAnchor, kZero)) predAnchor = 0;
  if (!optionalNumber(D, "diag", "anchor_depth", diagAnchor, kZero)) diagAnchor = 0;

  double x = 0;
  if (optionalNumber(P, "pred", "fluid_level", x, kKept)) pred.fluidLevel = x;
  if (optionalNumber(D, "diag", "fluid_level", x, kKept)) meas.fluidLevel = upsc.fluidLevel = x;

  Tubing(memberOrNull(D, "tubing"), false, diagPump, diagAnchor);
  Tubing(memberOrNull(P, "tubing"), true, predPump, predAnchor);

  if (optionalNumber(P, "pred", "spm", x, kKept)) pred.SetSpm(x);

  double up = 0, down = 0;
  constexpr const char* kDamping = "0.2 is used";
  if (!optionalNumber(P, "pred", "damp_up", up, kDamping)) up = 0.2;
  if (!optionalNumber(P, "pred", "damp_dn", down, kDamping)) down = 0.2;
  pred.SetDampingFactors(up, down);
  if (!optionalNumber(D, "diag", "damp_up", up, kDamping)) up = 0.2;
  if (!optionalNumber(D, "diag", "damp_dn", down, kDamping)) down = 0.2;
  meas.SetDampingFactors(up, down);
  upsc.SetDampingFactors(up, down);

  if (!readCard(D)) return false;
  // The diagnostic speed once the card is settled; the steps between do not
  // read it.
  readDiagSpeed(D);
  readUpscaledCount(P);
  readFourier(P);

  if (optionalNumber(P, "pred", "visc_fluid", x, kKept)) pred.viscosity = x;
  if (optionalNumber(D, "diag", "visc_fluid", x, kKept)) meas.viscosity = upsc.viscosity = x;
  if (optionalNumber(P, "pred", "pressure_tubing", x, kKept)) pred.tubingPressure = x;
  if (optionalNumber(D, "diag", "pressure_tubing", x, kKept))
    meas.tubingPressure = upsc.tubingPressure = x;
  if (optionalNumber(P, "pred", "pressure_casing", x, kKept)) pred.casingPressure = x;
  if (optionalNumber(D, "diag", "pressure_casing", x, kKept))
    meas.casingPressure = upsc.casingPressure = x;

  if (optionalNumber(P, "pred", "fo", x, kKept)) d_.fo = x;
  if (optionalNumber(P, "pred", "fillage", x, kKept)) d_.fillage = x;
  if (optionalNumber(P, "pred", "compression", x, kKept)) d_.compression = x;
  bool flag = false;
  if (optionalBoolean(P, "pred", "usePumpingUnitForPosition", flag, kKept))
    d_.usePumpingUnitForPosition = flag;

  if (const json* pu = optionalObject(P, "pred", "pu", "the pumping unit stays"))
    readPumpingUnit(*pu);

  readPump(D, "diag", {&meas, &upsc});
  readPump(P, "pred", {&pred});

  if (const json* casing = optionalObject(doc, "", "casing", "the casings stay", true))
    Casings(*casing);
  return true;
}

void DesignDocumentReader::readVersion(const json& doc) {
  const json* lib = findMember(doc, "lib");
  if (!lib || !lib->is_array() || lib->size() < 4)
    throwTypeError("\"lib\" must be an array of four 32-bit integers");
  int32_t file[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (const json& part : *lib) {
    int32_t n = 0;
    if (!int32Value(part, n)) throwTypeError("\"lib\" must be an array of four 32-bit integers");
    if (i < 4) file[i] = n;
    ++i;
  }
  Logme("the file ver %d %d %d %d", file[0], file[1], file[2], file[3]);
  Logme("DALV file version: %d %d %d %d", file[0], file[1], file[2], file[3]);
  static const char* const kNewer[4] = {
      "\tNew major version relative to the file", "\tNew minor version relative to the file",
      "\tNew revision version relative to the file", "\tNew build version relative to the file"};
  for (int part = 0; part < 4; ++part) {
    if (d_.libVersion[part] > file[part]) {
      Logme("%s", kNewer[part]);
      break;
    }
  }
}

void DesignDocumentReader::readSurvey(const json& doc) {
  const json* mia = optionalObject(doc, "", "mia", "the survey stays", true);
  if (!mia) return;
  if (mia->size() > static_cast<std::size_t>(kMaxDeviationSurveyPoints)) {
    Logme(
        "ERROR: ParseDesignFileDalv: \"mia\" holds %zu survey points, more than %d; the survey "
        "is unchanged",
        mia->size(), kMaxDeviationSurveyPoints);
    return;
  }
  std::vector<dalv::SurveyTriple> triples;
  triples.reserve(mia->size());
  for (const json& e : *mia) {
    const double md = entryNumber(e, 0);
    const double inclination = entryNumber(e, 1);
    const double azimuth = entryNumber(e, 2);
    triples.push_back({md, inclination, azimuth});
  }
  d_.SetDeviationSurveyWithVec(triples);
}

void DesignDocumentReader::readTexts(const json& doc) {
  std::string s;
  if (optionalString(doc, "", "designid", s, "the design id stays"))
    CopyText(d_.designId, s.c_str());
  double depth = 0;
  if (optionalNumber(doc, "", "well_depth", depth, "the value in force stays"))
    d_.wellDepth = depth;
  // The title from "designtitle", else from "wellname".
  const json* wellname = findMember(doc, "wellname");
  const bool fromWellname = wellname && wellname->is_string();
  if (optionalString(doc, "", "designtitle", s,
                     fromWellname ? "the title is taken from \"wellname\"" : "the title stays") ||
      optionalString(doc, "", "wellname", s, "the title stays"))
    CopyText(d_.designTitle, s.c_str());
  if (findMember(doc, "comment")) CopyText(d_.comment, requiredString(doc, "comment").c_str());
}

bool DesignDocumentReader::holdsCard() const { return d_.measConfig.pointCount > 0; }

// The diagnostic speed, when a number.  A speed of 0 or less is skipped
// (with a warning) while the design holds a measured card: such a card
// could neither run nor be read back.
void DesignDocumentReader::readDiagSpeed(const json& D) {
  double x = 0;
  if (!optionalNumber(D, "diag", "spm", x, "the value in force stays")) return;
  if (!(x > 0) && holdsCard()) {
    Logme(
        "Warning: ParseDesignFileDalv: \"spm\" in \"diag\" is %g, but the measured card of %d "
        "points stays, which needs a speed above 0; its %g strokes/min stay",
        x, d_.measConfig.pointCount, d_.measConfig.spm);
    return;
  }
  d_.measConfig.SetSpm(x);
  d_.upscConfig.SetSpm(x);
}

bool DesignDocumentReader::readCard(const json& D) {
  const json* dyn = findMember(D, "dyn");
  if (!dyn || !dyn->is_array()) {
    if (dyn) wrongKind("diag", "dyn", *dyn, "an array", "the measured card stays");
    // Without a card in the document its speed is required; readDiagSpeed
    // applies it.
    double spm = 0;
    requiredNumberInto(findMember(D, "spm"), "spm", spm, nulls_);
    return true;
  }
  const std::size_t n = dyn->size();
  if (n == 0) return true;  // the card stays, and so does the speed
  if (n > kMaxDocumentCardPairs) {
    Logme(
        "ERROR: ParseDesignFileDalv: \"dyn\" holds %zu pairs, more than %zu; the measured card "
        "is unchanged",
        n, kMaxDocumentCardPairs);
    return true;
  }
  std::vector<double> positions, loads;
  try {
    positions.reserve(n);
    loads.reserve(n);
  } catch (const std::bad_alloc&) {
    Logme(
        "ERROR: ParseDesignFileDalv: no memory for a card of %zu points; the measured card is "
        "unchanged",
        n);
    return true;
  }
  for (const json& pair : *dyn) {
    positions.push_back(entryNumber(pair, 0));
    loads.push_back(entryNumber(pair, 1));
  }
  const double spm = requiredNumber(D, "spm", d_.measConfig.spm);
  // A card is loaded whole or the read fails: a read that answers 1 never
  // leaves the card behind.
  if (!(spm > 0)) {
    Logme(
        "ERROR: ParseDesignFileDalv: the measured card of %zu points has \"spm\" %g in "
        "\"diag\"; a card is loaded only with a speed above 0",
        n, spm);
    return false;
  }
  return d_.LoadDyn(spm, positions.data(), loads.data(), static_cast<int32_t>(n)) == 1;
}

void DesignDocumentReader::readUpscaledCount(const json& P) {
  int32_t n = kDefaultUpscaledPoints;
  const json* count = findMember(P, "upsc_count");
  const json* upsc = findMember(P, "upsc");
  if (!upscaledCount(count, n)) {
    const bool fromUpsc = upscaledCount(upsc, n);
    if (!fromUpsc) n = kDefaultUpscaledPoints;
    const std::string instead =
        std::to_string(n) + (fromUpsc ? " from \"upsc\" is used" : " is used");
    constexpr const char* kWanted = "an integer from 0 to 100000";
    if (count) wrongKind("pred", "upsc_count", *count, kWanted, instead.c_str());
    if (upsc && !fromUpsc) wrongKind("pred", "upsc", *upsc, kWanted, instead.c_str());
  }
  d_.SetUpscaledDynoPointCount(n);
}

void DesignDocumentReader::readFourier(const json& P) {
  const json* fourier = optionalObject(P, "pred", "fourier", "the term counts stay");
  if (!fourier) return;
  int32_t position = kDefaultPositionTerms, load = kDefaultLoadTerms;
  if (!optionalInteger(*fourier, "pred.fourier", "p", position, "23 is used"))
    position = kDefaultPositionTerms;
  if (!optionalInteger(*fourier, "pred.fourier", "l", load, "50 is used")) load = kDefaultLoadTerms;
  // Both series refitted on the measured card, then one rebuild of the
  // upscaled card: the card a rebuild after each refit would leave.  Without
  // a card there is nothing to fit: a count a series may have gives it that
  // many zero terms, as a fit over no samples would, without a word.
  Fourier& f = *d_.fourier;
  const WaveConfig& meas = d_.measConfig;
  const bool samples = meas.pointCount > 0 && meas.surfacePosition && meas.surfaceLoad;
  const auto refit = [&](FourierCoeffs_t* set, const double* x, int32_t n) {
    if (!samples && n >= 1 && n <= Fourier::kMaxTerms)
      f.SetTermCount(set, n);
    else
      f.CalculateCoefficients(set, x, meas.pointCount, n);
  };
  refit(&f.positionCoeffs, meas.surfacePosition, position);
  refit(&f.loadCoeffs, meas.surfaceLoad, load);
  d_.RecalculateUpscaledPoints();
}

void DesignDocumentReader::readPumpingUnit(const json& pu) {
  PuObj& unit = d_.pumpingUnit;
  constexpr const char* kKept = "the value in force stays";
  std::string s;
  int32_t n = 0;
  if (optionalString(pu, "pred.pu", "unitId", s, kKept)) CopyText(unit.unitId, s.c_str());
  if (optionalInteger(pu, "pred.pu", "crankHoleIndex", n, kKept)) unit.crankHoleIndex = n;
  if (optionalString(pu, "pred.pu", "inputMode", s, kKept)) unit.inputMode = s.empty() ? 'B' : s[0];
  if (const json* api = optionalObject(pu, "pred.pu", "api", "the unit's values stay")) {
    constexpr const char* kApi = "pred.pu.api";
    if (optionalInteger(*api, kApi, "Rotate", n, kKept)) unit.Rotate = n;
    static const struct {
      const char* key;
      double PuObj::*field;
    } kGeometry[] = {{"A", &PuObj::A},
                     {"P", &PuObj::P},
                     {"C", &PuObj::C},
                     {"I", &PuObj::I},
                     {"K", &PuObj::K},
                     {"R", &PuObj::R},
                     {"Torque", &PuObj::Torque},
                     {"Structure", &PuObj::Structure},
                     {"MaxStroke", &PuObj::MaxStroke}},
      kBalance[] = {{"CBE", &PuObj::CBE},
                    {"B", &PuObj::B},
                    {"Tau", &PuObj::Tau},
                    {"Cyl", &PuObj::Cyl},
                    {"CylFactor", &PuObj::CylFactor},
                    {"S", &PuObj::S}};
    double x = 0;
    for (const auto& g : kGeometry)
      if (optionalNumber(*api, kApi, g.key, x, kKept)) unit.*g.field = x;
    if (optionalString(*api, kApi, "Type", s, kKept)) unit.Type = s.empty() ? 'C' : s[0];
    bool doubleReducer = false;
    if (optionalBoolean(*api, kApi, "isDoubleReducer", doubleReducer, kKept))
      unit.isDoubleReducer = doubleReducer ? 1 : 0;
    for (const auto& b : kBalance)
      if (optionalNumber(*api, kApi, b.key, x, kKept)) unit.*b.field = x;
  }
  unit.RecalcParams();
}

void DesignDocumentReader::readPump(const json& obj, const char* where,
                                    std::initializer_list<WaveConfig*> configs) {
  const json* pump = optionalObject(obj, where, "pump", "the pump values stay");
  if (!pump) return;
  const std::string at = std::string(where) + ".pump";
  constexpr const char* kKept = "the value in force stays";
  double x = 0;
  if (optionalNumber(*pump, at.c_str(), "dia", x, kKept))
    for (WaveConfig* c : configs) c->plungerDiameter = roundTo(x, 1e4);
  if (optionalNumber(*pump, at.c_str(), "len", x, kKept))
    for (WaveConfig* c : configs) c->plungerLength = x;
  if (optionalNumber(*pump, at.c_str(), "fit", x, kKept))
    for (WaveConfig* c : configs) c->plungerFit = roundTo(x, 1e3);
}

// --- Sections ---

namespace {

// The records of a section, one per entry, each filled by fill(entry,
// record) from zero.  An array gives its entries, an object its member
// values in key order, null nothing, and any other value itself as the one
// entry.  false (logged, nothing changed) for more entries than a section may
// hold or a list that cannot be allocated.
template <class Record, class Fill>
bool readSection(const json& section, const char* what, const char* kept,
                 std::vector<Record>& records, Fill fill) {
  const std::size_t n = section.size();
  if (n > kMaxDocumentSectionEntries) {
    Logme("ERROR: ParseDesignFileDalv: %s section of %zu entries, more than %zu; %s unchanged",
          what, n, kMaxDocumentSectionEntries, kept);
    return false;
  }
  try {
    records.assign(n, Record{});
  } catch (const std::bad_alloc&) {
    Logme("ERROR: ParseDesignFileDalv: no memory for the %s section; %s unchanged", what, kept);
    return false;
  }
  std::size_t i = 0;
  for (const json& entry : section) fill(entry, records[i++]);
  return true;
}

const NumberMember<TaperBase_t> kTaperNumbers[] = {
    {"D", &TaperBase_t::D, 0},     {"E", &TaperBase_t::E, 0}, {"L", &TaperBase_t::L, 0},
    {"R", &TaperBase_t::R, 0},     {"T", &TaperBase_t::T, 0}, {"W", &TaperBase_t::W, 0},
    {"RL", &TaperBase_t::RL, 25.0}};
const NumberMember<TubingBase_t> kTubingNumbers[] = {
    {"ID", &TubingBase_t::ID, 0},        {"OD", &TubingBase_t::OD, 0},
    {"E", &TubingBase_t::E, 30500000.0}, {"L", &TubingBase_t::L, 0},
    {"R", &TubingBase_t::R, 0},          {"T", &TubingBase_t::T, 0},
    {"W", &TubingBase_t::W, 0},          {"weight", &TubingBase_t::weight, 0}};
const NumberMember<CasingBase_t> kCasingNumbers[] = {{"L", &CasingBase_t::L, 0},
                                                     {"ID", &CasingBase_t::ID, 0},
                                                     {"OD", &CasingBase_t::OD, 0},
                                                     {"weight", &CasingBase_t::weight, 0}};

}  // namespace

template <class Record, std::size_t N>
void DesignDocumentReader::readNumbers(const json& entry, Record& record,
                                       const NumberMember<Record> (&members)[N]) {
  for (const NumberMember<Record>& m : members)
    record.*m.field = sectionNumber(entry, m.key, m.absent);
}

DesignDocumentReader::Section DesignDocumentReader::Tapers(const json& section, bool pred) {
  if (section.empty()) return Section::kRead;
  std::vector<TaperBase_t> list;
  const bool read = readSection(section, pred ? "PRED taper" : "MEAS taper", "the rod string is",
                                list, [this](const json& e, TaperBase_t& r) {
                                  CopyText(r.id, requiredString(e, "id").c_str());
                                  readNumbers(e, r, kTaperNumbers);
                                });
  if (!read) return Section::kSkipped;
  const int count = static_cast<int>(list.size());
  if (!TaperObj::CheckRecords(
          list.data(), count,
          pred ? "ParseDesignFileDalv: \"pred\"" : "ParseDesignFileDalv: \"diag\""))
    return Section::kRefused;
  WaveConfig& c = pred ? d_.predConfig : d_.measConfig;
  Logme(pred ? "Setting Pred Taper:" : "Setting Diag Taper:");
  const int32_t ok = pred ? d_.SetPredTapers(list.data(), count, c.sgFluid)
                          : d_.SetDiagTapers(list.data(), count, c.sgFluid);
  if (!ok) return Section::kRefused;  // logged by the setter
  if (const TaperObj* rods = c.GetTaperObj()) rods->DumpTaperInfo();
  return Section::kRead;
}

void DesignDocumentReader::setTubingDepths(bool pred, double pumpDepth, double anchorDepth) {
  const std::vector<WaveConfig*> configs =
      pred ? std::vector<WaveConfig*>{&d_.predConfig}
           : std::vector<WaveConfig*>{&d_.measConfig, &d_.upscConfig};
  // Without a tubing a configuration reports the bottom of its rod string
  // and -1, which is what the document writer wrote for it: such depths ask
  // for nothing, and only others are reported as having no tubing to go to.
  for (WaveConfig* c : configs)
    if (c->HasValidTubing() || pumpDepth != c->GetPumpDepth()) c->SetPumpDepth(pumpDepth);
  for (WaveConfig* c : configs)
    if (c->HasValidTubing() || anchorDepth != c->GetAnchorDepth()) c->SetAnchorDepth(anchorDepth);
  // The stretch constants depend on both depths.
  for (WaveConfig* c : configs)
    if (c->HasValidTubing()) c->tubingObj->finalizeTubings();
}

int DesignDocumentReader::Tubing(const json& section, bool pred, double pumpDepth,
                                 double anchorDepth) {
  // A new tubing is set first and the depths go into it, so a design read
  // into one without tubing meets no depth without a tubing to hold it.
  // Without a new tubing the depths go into the one in place.
  if (section.empty()) {
    setTubingDepths(pred, pumpDepth, anchorDepth);
    return 1;
  }
  std::vector<TubingBase_t> list;
  const bool read =
      readSection(section, pred ? "PRED tubing" : "MEAS tubing", "the tubing is", list,
                  [this](const json& e, TubingBase_t& r) { readNumbers(e, r, kTubingNumbers); });
  int32_t ok = 0;
  if (read) {
    Logme(pred ? "Setting Pred Tubing:" : "Setting Diag Tubing:");
    const int count = static_cast<int>(list.size());
    ok = pred ? d_.SetPredTubings(list.data(), count) : d_.SetDiagTubings(list.data(), count);
  }
  setTubingDepths(pred, pumpDepth, anchorDepth);
  if (!read) return 0;
  if (const TubingObj* tubing = (pred ? d_.predConfig : d_.measConfig).GetTubingObj())
    tubing->DumpTubingInfo();
  return ok;
}

int DesignDocumentReader::Casings(const json& section) {
  if (section.empty()) return 1;
  std::vector<CasingBase_t> list;
  const bool read = readSection(section, "casing", "the casings are", list,
                                [this](const json& e, CasingBase_t& r) {
                                  readNumbers(e, r, kCasingNumbers);
                                  std::string s;
                                  if (optionalString(e, "casing", "type", s, "it is empty"))
                                    CopyText(r.type, s.c_str());
                                  if (optionalString(e, "casing", "grade", s, "it is empty"))
                                    CopyText(r.grade, s.c_str());
                                });
  if (!read) return 0;
  Logme("Setting Casings: %d sections", static_cast<int>(list.size()));
  return d_.SetCasings(list.data(), static_cast<int32_t>(list.size()));
}

// --- The design object's entries ---

int32_t DesignState::readDocument(const json& doc) { return DesignDocumentReader(*this).Read(doc); }

int32_t dalv::ParseDesignFileDalv(const json& doc) {
  return ReadAllOrNothing([&doc](DesignState& staged) { return staged.readDocument(doc); });
}

int32_t dalv::ParseDesignFileDalvText(const char* text, std::size_t length) {
  Logme("ParseDesignFileDalv()");
  if (!text) {
    Logme("ERROR: ParseDesignFileDalv: null text");
    return 0;
  }
  if (length > kMaxFileBytes) {
    Logme("ERROR: ParseDesignFileDalv: the text is larger than %zu bytes", kMaxFileBytes);
    return 0;
  }
  JsonParseFailure failure;
  const json doc =
      ParseJsonBounded(text, text + length, kMaxJsonDepth, failure, kMaxDocumentValues);
  switch (failure.kind) {
    case JsonParseFailure::kNone: return ParseDesignFileDalv(doc);
    case JsonParseFailure::kTooDeep:
      Logme("ParseDesignFileDalv: the text nests arrays and objects deeper than %d levels",
            kMaxJsonDepth);
      break;
    case JsonParseFailure::kTooManyValues:
      Logme(
          "ParseDesignFileDalv: the text holds more than %zu values, more than any design: "
          "refused",
          kMaxDocumentValues);
      break;
    case JsonParseFailure::kSyntax:
      Logme("ParseDesignFileDalv: JSON parse error - %s (byte position: %zu)", failure.why.c_str(),
            failure.byte);
      break;
    case JsonParseFailure::kOther:
      Logme("ParseDesignFileDalv: Standard exception - %s", failure.why.c_str());
      break;
  }
  Logme("A JSON error occurred");
  return 0;
}

int dalv::ParseDesignDalvTaperSection(const json& taper, bool pred) {
  DesignDocumentReader reader(*this);
  const bool ok = reader.Tapers(taper, pred) == DesignDocumentReader::Section::kRead;
  reader.ReportNulls();
  return ok ? 1 : 0;
}

int dalv::ParseDesignDalvTubingSection(const json& tubing, bool pred, double pumpDepth,
                                       double anchorDepth) {
  DesignDocumentReader reader(*this);
  const int ok = reader.Tubing(tubing, pred, pumpDepth, anchorDepth);
  reader.ReportNulls();
  return ok;
}

int dalv::ParseDesignDalvCasingSection(const json& casing) {
  DesignDocumentReader reader(*this);
  const int ok = reader.Casings(casing);
  reader.ReportNulls();
  return ok;
}
