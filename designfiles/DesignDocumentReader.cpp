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
namespace keys = document_keys;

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

// --- Readers of table rows ---

template <class Source, class Target>
void DesignDocumentReader::readMember(const json& obj, const char* where,
                                      const keys::Member<Source, Target>& m, Target& target,
                                      double current) {
  if (!m.set) return;  // written only, or read by a step of its own
  switch (m.kind) {
    case keys::Kind::kNumber: {
      double x = current;
      if (m.fallback == keys::Fallback::kRequired) {
        x = requiredNumber(obj, m.key, current);
      } else if (!optionalNumber(obj, where, m.key, x, m.instead)) {
        if (m.fallback == keys::Fallback::kKept) return;
        x = m.fallbackValue;
      }
      m.set(target, json(x));
      return;
    }
    case keys::Kind::kInteger: {
      int32_t n = 0;
      if (optionalInteger(obj, where, m.key, n, m.instead)) m.set(target, json(n));
      return;
    }
    case keys::Kind::kBoolean: {
      bool b = false;
      if (optionalBoolean(obj, where, m.key, b, m.instead)) m.set(target, json(b));
      return;
    }
    case keys::Kind::kString: {
      std::string text;
      if (optionalString(obj, where, m.key, text, m.instead)) m.set(target, json(std::move(text)));
      return;
    }
    case keys::Kind::kList:
    case keys::Kind::kMap: return;  // no row with `set` holds one: their steps read them
  }
}

template <class Source, class Target>
void DesignDocumentReader::readMembers(const json& obj, const char* where,
                                       const keys::Table<keys::Member<Source, Target>>& members,
                                       Target& target) {
  for (const keys::Member<Source, Target>& m : members) readMember(obj, where, m, target);
}

void DesignDocumentReader::readSideValues(keys::Step step,
                                          std::initializer_list<keys::SideTargets*> sides) {
  for (const keys::SideValue& v : keys::kSideValues)
    for (keys::SideTargets* side : sides) {
      if ((side->measured ? v.diagStep : v.step) != step) continue;
      // A required number that is null keeps the side's first configuration's.
      const double current = v.member.fallback == keys::Fallback::kRequired
                                 ? v.member.get(*side->configs[0]).get<double>()
                                 : 0;
      readMember(side->members, side->name, v.member, *side, current);
    }
}

template <class Record>
void DesignDocumentReader::readRecord(const json& entry, const char* where, Record& record,
                                      const keys::Table<keys::RecordMember<Record>>& members) {
  for (const keys::RecordMember<Record>& m : members) {
    if (m.number) {
      record.*m.number = sectionNumber(entry, m.key, m.absent);
    } else if (m.required) {
      CopyText(record.*m.text, requiredString(entry, m.key).c_str());
    } else {
      std::string text;
      if (optionalString(entry, where, m.key, text, "it is empty"))
        CopyText(record.*m.text, text.c_str());
    }
  }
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

  using keys::Step;
  const json& D = memberOrNull(doc, keys::kDiag);
  const json& P = memberOrNull(doc, keys::kPred);
  keys::SideTargets diag{d_, true, {&d_.measConfig, &d_.upscConfig}, 2, D, keys::kDiag};
  keys::SideTargets pred{d_, false, {&d_.predConfig, nullptr}, 1, P, keys::kPred};

  // Each side's fluid before its rod string, which the fluid buoys.
  readSideValues(Step::kFluid, {&diag});
  if (Tapers(memberOrNull(D, keys::kTaper), false) == Section::kRefused) return false;
  readSideValues(Step::kFluid, {&pred});
  if (Tapers(memberOrNull(P, keys::kTaper), true) == Section::kRefused) return false;

  // The depths go with the tubing.
  readSideValues(Step::kDepths, {&pred, &diag});
  Tubing(memberOrNull(D, keys::kTubing), false, diag.pumpDepth, diag.anchorDepth);
  Tubing(memberOrNull(P, keys::kTubing), true, pred.pumpDepth, pred.anchorDepth);

  readSideValues(Step::kSpeed, {&pred, &diag});
  readSideValues(Step::kDamping, {&pred});
  readSideValues(Step::kDamping, {&diag});

  if (!readCard(D)) return false;
  // The diagnostic speed once the card is settled; the steps between do not
  // read it.
  readSideValues(Step::kDiagSpeed, {&pred, &diag});
  readUpscaledCount(P);
  readFourier(P);

  readSideValues(Step::kFluidValues, {&pred, &diag});
  readMembers(P, keys::kPred, keys::kPredValues, d_);

  if (const json* pu = optionalObject(P, keys::kPred, keys::kUnit, "the pumping unit stays"))
    readPumpingUnit(*pu);

  readPump(diag);
  readPump(pred);

  if (const json* casing = optionalObject(doc, "", keys::kCasing, "the casings stay", true))
    Casings(*casing);
  return true;
}

void DesignDocumentReader::readVersion(const json& doc) {
  const json* lib = findMember(doc, keys::kLib);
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
  const json* mia = optionalObject(doc, "", keys::kSurvey, "the survey stays", true);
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
  readMembers(doc, "", keys::kRootValues, d_);
  // The title from "designtitle", else from "wellname".
  const json* wellname = findMember(doc, keys::kTitleOfOlderFiles);
  const bool fromWellname = wellname && wellname->is_string();
  std::string s;
  if (optionalString(doc, "", keys::kTitle, s,
                     fromWellname ? "the title is taken from \"wellname\"" : "the title stays") ||
      optionalString(doc, "", keys::kTitleOfOlderFiles, s, "the title stays"))
    CopyText(d_.designTitle, s.c_str());
  if (findMember(doc, keys::kComment))
    CopyText(d_.comment, requiredString(doc, keys::kComment).c_str());
}

bool DesignDocumentReader::readCard(const json& D) {
  const json* dyn = findMember(D, keys::kCard);
  if (!dyn || !dyn->is_array()) {
    if (dyn) wrongKind(keys::kDiag, keys::kCard, *dyn, "an array", "the measured card stays");
    // Without a card in the document its speed is required; the diagnostic
    // speed step applies it.
    double spm = 0;
    requiredNumberInto(findMember(D, keys::kSpeed), keys::kSpeed, spm, nulls_);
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
  const double spm = requiredNumber(D, keys::kSpeed, d_.measConfig.spm);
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
  const json* count = findMember(P, keys::kUpscaledCount);
  const json* upsc = findMember(P, keys::kUpscaledCountOfOlderFiles);
  if (!upscaledCount(count, n)) {
    const bool fromUpsc = upscaledCount(upsc, n);
    if (!fromUpsc) n = kDefaultUpscaledPoints;
    const std::string instead =
        std::to_string(n) + (fromUpsc ? " from \"upsc\" is used" : " is used");
    constexpr const char* kWanted = "an integer from 0 to 100000";
    if (count) wrongKind(keys::kPred, keys::kUpscaledCount, *count, kWanted, instead.c_str());
    if (upsc && !fromUpsc)
      wrongKind(keys::kPred, keys::kUpscaledCountOfOlderFiles, *upsc, kWanted, instead.c_str());
  }
  d_.SetUpscaledDynoPointCount(n);
}

void DesignDocumentReader::readFourier(const json& P) {
  const json* fourier = optionalObject(P, keys::kPred, keys::kFourier, "the term counts stay");
  if (!fourier) return;
  const std::string where = std::string(keys::kPred) + "." + keys::kFourier;
  std::vector<int32_t> counts;
  for (const keys::FourierTerms& t : keys::kFourierTerms) {
    int32_t n = t.absent;
    if (!optionalInteger(*fourier, where.c_str(), t.key, n, t.instead)) n = t.absent;
    counts.push_back(n);
  }
  // Both series refitted on the measured card, then one rebuild of the
  // upscaled card: the card a rebuild after each refit would leave.  Without
  // a card there is nothing to fit: a count a series may have gives it that
  // many zero terms, as a fit over no samples would, without a word.
  Fourier& f = *d_.fourier;
  const WaveConfig& meas = d_.measConfig;
  const bool samples = meas.pointCount > 0 && meas.surfacePosition && meas.surfaceLoad;
  std::size_t i = 0;
  for (const keys::FourierTerms& t : keys::kFourierTerms) {
    const int32_t n = counts[i++];
    FourierCoeffs_t* set = &(f.*t.series);
    if (!samples && n >= 1 && n <= Fourier::kMaxTerms)
      f.SetTermCount(set, n);
    else
      f.CalculateCoefficients(set, t.samples(meas), meas.pointCount, n);
  }
  d_.RecalculateUpscaledPoints();
}

void DesignDocumentReader::readPumpingUnit(const json& pu) {
  PuObj& unit = d_.pumpingUnit;
  const std::string where = std::string(keys::kPred) + "." + keys::kUnit;
  readMembers(pu, where.c_str(), keys::kUnitValues, unit);
  if (const json* api =
          optionalObject(pu, where.c_str(), keys::kUnitApi, "the unit's values stay")) {
    const std::string at = where + "." + keys::kUnitApi;
    readMembers(*api, at.c_str(), keys::kUnitApiValues, unit);
  }
  unit.RecalcParams();
}

void DesignDocumentReader::readPump(keys::SideTargets& side) {
  const json* pump = optionalObject(side.members, side.name, keys::kPump, "the pump values stay");
  if (!pump) return;
  const std::string at = std::string(side.name) + "." + keys::kPump;
  readMembers(*pump, at.c_str(), keys::kPumpValues, side);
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

}  // namespace

DesignDocumentReader::Section DesignDocumentReader::Tapers(const json& section, bool pred) {
  if (section.empty()) return Section::kRead;
  std::vector<TaperBase_t> list;
  const bool read = readSection(section, pred ? "PRED taper" : "MEAS taper", "the rod string is",
                                list, [this](const json& e, TaperBase_t& r) {
                                  readRecord(e, keys::kTaper, r, keys::kTaperMembers);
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
  const bool read = readSection(section, pred ? "PRED tubing" : "MEAS tubing", "the tubing is",
                                list, [this](const json& e, TubingBase_t& r) {
                                  readRecord(e, keys::kTubing, r, keys::kTubingMembers);
                                });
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
                                  readRecord(e, keys::kCasing, r, keys::kCasingMembers);
                                });
  if (!read) return 0;
  Logme("Setting Casings: %d sections", static_cast<int>(list.size()));
  return d_.SetCasings(list.data(), static_cast<int32_t>(list.size()));
}

// --- The entries on a design ---

int32_t ReadDesignDocument(DesignState& staged, const json& doc) {
  return DesignDocumentReader(staged).Read(doc);
}

int32_t ParseDesignFileDalv(dalv& d, const json& doc) {
  return d.ReadAllOrNothing(
      [&doc](DesignState& staged) { return ReadDesignDocument(staged, doc); });
}

int32_t ParseDesignFileDalvText(dalv& d, const char* text, std::size_t length) {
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
    case JsonParseFailure::kNone: return ParseDesignFileDalv(d, doc);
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

int ParseDesignDalvTaperSection(DesignState& d, const json& taper, bool pred) {
  DesignDocumentReader reader(d);
  const bool ok = reader.Tapers(taper, pred) == DesignDocumentReader::Section::kRead;
  reader.ReportNulls();
  return ok ? 1 : 0;
}

int ParseDesignDalvTubingSection(DesignState& d, const json& tubing, bool pred, double pumpDepth,
                                 double anchorDepth) {
  DesignDocumentReader reader(d);
  const int ok = reader.Tubing(tubing, pred, pumpDepth, anchorDepth);
  reader.ReportNulls();
  return ok;
}

int ParseDesignDalvCasingSection(DesignState& d, const json& casing) {
  DesignDocumentReader reader(d);
  const int ok = reader.Casings(casing);
  reader.ReportNulls();
  return ok;
}
