// The design document's key tables.
#include "designfiles/DocumentKeys.h"

#include <cmath>
#include <string>

#include "base/Log.h"
#include "base/Text.h"
#include "designfiles/DesignFileValues.h"

using json = nlohmann::json;

namespace document_keys {
namespace {

// Left without a definition, so using it on anything but a pointer to member stops the build.
template <class T>
struct MemberOf;
// Splits a pointer-to-member type and keeps the class: double WaveConfig::* gives WaveConfig. For
// a field inherited from a base class the language yields the base.
template <class C, class M>
struct MemberOf<M C::*> {
  using Class = C;
};
// Lets a row name just the field; the struct its getter and setter work on follows from the
// field's type.
template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::Class;

// A fixed-size text member up to its terminator, never past the member.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
  // The explicit length matters for a member filled to its last character: a char[32] with no
  // terminator gives 32 characters.
  return std::string(field, FieldLength(field, N));
}

// x brought to `scale`ths, halves away from zero; magnitudes with no
// fraction left at that scale come back unchanged.
double roundTo(double x, double scale) {
  // 1.50004 at a scale of 1e4 becomes 15000.4, rounds to 15000 and comes back as 1.5. If the
  // product overflows to infinity, x is returned as it came.
  const double scaled = x * scale;
  return std::isfinite(scaled) ? std::round(scaled) / scale : x;
}

// Getters and setters of plain fields.
template <auto F>
json fieldValue(const ClassOf<F>& s) {
  return s.*F;
}
template <auto F>
json textValue(const ClassOf<F>& s) {
  return fieldText(s.*F);
}
template <auto F>
void setNumber(ClassOf<F>& t, const json& v) {
  // get throws for a value that is no number, so the reader checks the row's kind before it calls
  // a setter.
  t.*F = v.get<double>();
}
template <auto F>
void setInteger(ClassOf<F>& t, const json& v) {
  // get<int32_t> converts without complaint, so 2.7 would be stored as 2 and a larger integer
  // would be narrowed. Kind and range therefore have to be settled before this call.
  t.*F = v.get<int32_t>();
}
template <auto F>
void setText(ClassOf<F>& t, const json& v) {
  // get_ref borrows the string inside `v` and throws if it holds another kind. Passing c_str()
  // means a text with an embedded NUL ends there.
  CopyText(t.*F, v.get_ref<const std::string&>().c_str());
}
// A number of every configuration of a side.
template <double WaveConfig::*F>
void setEachConfig(SideTargets& s, const json& v) {
  // On the "diag" side this writes MEAS and UPSC, on the "pred" side PRED alone.
  for (WaveConfig* c : s) c->*F = v.get<double>();
}

// The key of a member only the document's tables name (the pump, the unit).
constexpr names::KeyName key(const char* text, Kind kind) { return {text, kind}; }

// Rows built here leave `instead` and `fallback` at their defaults, so an absent or wrongly typed
// member keeps the value in force.
template <auto F>
constexpr Member<ClassOf<F>> number(const names::KeyName& name) {
  return {name, &fieldValue<F>, &setNumber<F>};
}
template <auto F>
constexpr Member<ClassOf<F>> number(const char* text) {
  return number<F>(key(text, Kind::kNumber));
}
// Passes the one step for both sides; a value that must be applied at different points in "diag"
// and "pred" needs its row written out, as the speed does.
template <double WaveConfig::*F>
constexpr SideValue sideNumber(const names::KeyName& name, Step step) {
  return {{name, &fieldValue<F>, &setEachConfig<F>}, step, step};
}

// The two steps closing a row are for "pred" and then "diag", and only the speed row has them
// differ. Within a step the reader follows table order, so moving a row can change what is applied
// first.
const SideValue kSideValueRows[] = {
    // Fluid before the rod strings: a new SG changes the buoyant weights of
    // a rod string the document may leave in place.  A null SG keeps the
    // first configuration's, which the others then take too.
    {{names::kSgFluid, &fieldValue<&WaveConfig::sgFluid>,
      [](SideTargets& s, const json& v) {
        // Goes through SetFluidSg and not a plain assignment, since that also refinalizes the
        // tapers of a configuration that has a rod string.
        for (WaveConfig* c : s) SetFluidSg(*c, v.get<double>());
      },
      kValueKept, Fallback::kRequired},
     Step::kFluid,
     Step::kFluid},
    // The tubing's depths; without tubing sections the bottom of the last
    // taper longer than 0 (else 0) and no anchor (-1).  Read for the tubing
    // step, which sets them.
    {{names::kPumpDepth, [](const WaveConfig& c) -> json { return c.GetPumpDepth(); },
      [](SideTargets& s, const json& v) { s.pumpDepth = v.get<double>(); }, "0 is used",
      Fallback::kDefault, 0},
     Step::kDepths,
     Step::kDepths},
    {{names::kAnchorDepth, [](const WaveConfig& c) -> json { return c.GetAnchorDepth(); },
      [](SideTargets& s, const json& v) { s.anchorDepth = v.get<double>(); }, "0 is used",
      Fallback::kDefault, 0},
     Step::kDepths,
     Step::kDepths},
    sideNumber<&WaveConfig::fluidLevel>(names::kFluidLevel, Step::kDepths),
    // The diagnostic speed once the card is settled.  A speed of 0 or less
    // is skipped (with a warning) while the design holds a measured card:
    // such a card could neither run nor be read back.
    {{names::kSpeed, &fieldValue<&WaveConfig::spm>,
      [](SideTargets& s, const json& v) {
        const double x = v.get<double>();
        const WaveConfig& meas = s.design.measConfig;
        // `measured` limits the check to "diag"; in "pred" a speed of 0 is applied. With an 8
        // strokes/min card of 200 points in place, a "diag" speed of 0 leaves the 8, while with no
        // card points the 0 is taken. Writing !(x > 0) would catch a NaN as well.
        if (s.measured && !(x > 0) && meas.pointCount > 0) {
          Logme(
              "Warning: ParseDesignFileDalv: \"spm\" in \"diag\" is %g, but the measured card of "
              "%d points stays, which needs a speed above 0; its %g strokes/min stay",
              x, meas.pointCount, meas.spm);
          // Leaves before the loop, so MEAS and UPSC both keep their speeds and do not drift
          // apart.
          return;
        }
        for (WaveConfig* c : s) c->SetSpm(x);
      }},
     Step::kSpeed,
     Step::kDiagSpeed},
    // Either damping factor keeps the other; both raise the recompute flags
    // when they change.
    {{names::kDampUp, &fieldValue<&WaveConfig::dampingUp>,
      [](SideTargets& s, const json& v) {
        // The other factor comes from the same configuration, so the two rows work in either
        // order: for a file with 0.3 up and 0.1 down, this sets 0.3 beside the old down factor and
        // the next row adds 0.1 beside the 0.3.
        for (WaveConfig* c : s) c->SetDampingFactors(v.get<double>(), c->dampingDown);
      },
      "0.2 is used", Fallback::kDefault, 0.2},
     Step::kDamping,
     Step::kDamping},
    {{names::kDampDown, &fieldValue<&WaveConfig::dampingDown>,
      [](SideTargets& s, const json& v) {
        // Reads the up factor back from the configuration, which by now holds the document's value
        // or its 0.2 default.
        for (WaveConfig* c : s) c->SetDampingFactors(c->dampingUp, v.get<double>());
      },
      "0.2 is used", Fallback::kDefault, 0.2},
     Step::kDamping,
     Step::kDamping},
    sideNumber<&WaveConfig::viscosity>(names::kViscosity, Step::kFluidValues),
    sideNumber<&WaveConfig::tubingPressure>(names::kTubingPressure, Step::kFluidValues),
    sideNumber<&WaveConfig::casingPressure>(names::kCasingPressure, Step::kFluidValues),
};

// The getters hand out the stored values unrounded; rounding happens on reading only, so a value
// set by other means is written with all its digits.
const Member<WaveConfig, SideTargets> kPumpRows[] = {
    // Diameters to 4 decimals, fits to 3; lengths as they are.
    {key("dia", Kind::kNumber), &fieldValue<&WaveConfig::plungerDiameter>,
     [](SideTargets& s, const json& v) {
       // Rounded anew from the document for each configuration, so both sides of "diag" end with
       // the same diameter.
       for (WaveConfig* c : s) c->plungerDiameter = roundTo(v.get<double>(), 1e4);
     }},
    {key("len", Kind::kNumber), &fieldValue<&WaveConfig::plungerLength>,
     &setEachConfig<&WaveConfig::plungerLength>},
    {key("fit", Kind::kNumber), &fieldValue<&WaveConfig::plungerFit>,
     [](SideTargets& s, const json& v) {
       // A fit of 0.0052 becomes 5.2, rounds to 5 and is stored as 0.005; a positive fit below
       // 0.0005 comes to 0.
       for (WaveConfig* c : s) c->plungerFit = roundTo(v.get<double>(), 1e3);
     }},
};

// The target is the design itself and not a SideTargets, because these values exist once per
// design and not per configuration.
const Member<DesignState> kPredRows[] = {
    number<&DesignState::fo>(names::kFo),
    number<&DesignState::fillage>(names::kFillage),
    number<&DesignState::compression>(names::kCompression),
    {names::kUsePumpingUnitForPosition, &fieldValue<&DesignState::usePumpingUnitForPosition>,
     [](DesignState& d, const json& v) { d.usePumpingUnitForPosition = v.get<bool>(); }},
};

// Taking the array by reference makes its length part of the type, so a version with other than
// four parts does not compile.
json fourIntegers(const int32_t (&v)[4]) { return json::array({v[0], v[1], v[2], v[3]}); }

// A null setter marks a row that is written only or read by a step of its own, so a walk over this
// table must test `set` before calling it. The title is one such row, since a read also has to
// consider the older key "wellname".
const Member<DesignState> kRootRows[] = {
    // Written for whoever reads the file; a read does not store them.
    {names::kPlatform, &textValue<&DesignState::clientPlatform>, nullptr},
    {names::kVersion, [](const DesignState& d) { return fourIntegers(d.clientVersion); }, nullptr},
    {names::kLib, [](const DesignState& d) { return fourIntegers(d.libVersion); }, nullptr},
    {names::kDesignId, &textValue<&DesignState::designId>, &setText<&DesignState::designId>,
     "the design id stays"},
    {names::kTitle, &textValue<&DesignState::designTitle>, nullptr},
    {names::kComment, &textValue<&DesignState::comment>, nullptr},
    number<&DesignState::wellDepth>(names::kWellDepth),
};

// Applied straight to a PuObj, with no configuration or side involved.
const Member<PuObj> kUnitRows[] = {
    {key("unitId", Kind::kString), &textValue<&PuObj::unitId>, &setText<&PuObj::unitId>},
    {key("crankHoleIndex", Kind::kInteger), &fieldValue<&PuObj::crankHoleIndex>,
     &setInteger<&PuObj::crankHoleIndex>},
    {key("inputMode", Kind::kString),
     [](const PuObj& u) -> json { return std::string(1, u.inputMode); },
     [](PuObj& u, const json& v) {
       // A one-letter code travels as a string. Only the first character counts, and an empty
       // string gives 'B'; taking s[0] from it would store a NUL, which the getter would then
       // write out as a one-character text.
       const std::string& s = v.get_ref<const std::string&>();
       u.inputMode = s.empty() ? 'B' : s[0];
     }},
};

// In the order of the unit record.
const Member<PuObj> kUnitApiRows[] = {
    {key("Rotate", Kind::kInteger), &fieldValue<&PuObj::Rotate>, &setInteger<&PuObj::Rotate>},
    number<&PuObj::A>("A"),
    number<&PuObj::P>("P"),
    number<&PuObj::C>("C"),
    number<&PuObj::I>("I"),
    number<&PuObj::K>("K"),
    number<&PuObj::R>("R"),
    number<&PuObj::Torque>("Torque"),
    number<&PuObj::Structure>("Structure"),
    number<&PuObj::MaxStroke>("MaxStroke"),
    {key("Type", Kind::kString), [](const PuObj& u) -> json { return std::string(1, u.Type); },
     [](PuObj& u, const json& v) {
       // Same treatment as inputMode, but an empty string falls back to 'C'.
       const std::string& s = v.get_ref<const std::string&>();
       u.Type = s.empty() ? 'C' : s[0];
     }},
    {key("isDoubleReducer", Kind::kBoolean),
     [](const PuObj& u) -> json { return u.isDoubleReducer != 0; },
     [](PuObj& u, const json& v) { u.isDoubleReducer = v.get<bool>() ? 1 : 0; }},
    number<&PuObj::CBE>("CBE"),
    number<&PuObj::B>("B"),
    number<&PuObj::Tau>("Tau"),
    number<&PuObj::Cyl>("Cyl"),
    number<&PuObj::CylFactor>("CylFactor"),
    number<&PuObj::S>("S"),
};

// The count for an absent term stands twice in a row, as the number the reader uses and in the
// words of its warning, so 23 or 50 must be changed in both places. The samples come through a
// function, so they are looked up in whichever configuration is passed at the time.
const FourierTerms kFourierRows[] = {
    {"p", &Fourier::positionCoeffs,
     [](const WaveConfig& c) -> const double* { return c.surfacePosition; }, 23, "23 is used"},
    {"l", &Fourier::loadCoeffs, [](const WaveConfig& c) -> const double* { return c.surfaceLoad; },
     50, "50 is used"},
};

// Leaves `text` null. A record member has either `number` or `text` set, and RecordObject tells
// the two apart by whether `number` is null.
template <class Record>
constexpr RecordMember<Record> recordNumber(const char* key, double Record::*field,
                                            double absent = 0) {
  return {key, field, nullptr, absent, false};
}

// The id is the one required member here. An absent number reads as 0, except RL, which reads as
// 25.
const RecordMember<TaperBase_t> kTaperRows[] = {
    {"id", nullptr, &TaperBase_t::id, 0, true}, recordNumber("D", &TaperBase_t::D),
    recordNumber("E", &TaperBase_t::E),         recordNumber("L", &TaperBase_t::L),
    recordNumber("R", &TaperBase_t::R),         recordNumber("T", &TaperBase_t::T),
    recordNumber("W", &TaperBase_t::W),         recordNumber("RL", &TaperBase_t::RL, 25.0),
};
// An absent E reads as 30500000, the same modulus in psi that ApplyDesignFileValues gives a
// section known only by its diameters; the remaining members read as 0.
const RecordMember<TubingBase_t> kTubingRows[] = {
    recordNumber("ID", &TubingBase_t::ID),
    recordNumber("OD", &TubingBase_t::OD),
    recordNumber("E", &TubingBase_t::E, 30500000.0),
    recordNumber("L", &TubingBase_t::L),
    recordNumber("R", &TubingBase_t::R),
    recordNumber("T", &TubingBase_t::T),
    recordNumber("W", &TubingBase_t::W),
    recordNumber("weight", &TubingBase_t::weight),
};
// The two texts are not required, so a casing record without them is still taken and they read as
// empty.
const RecordMember<CasingBase_t> kCasingRows[] = {
    recordNumber("L", &CasingBase_t::L),
    recordNumber("ID", &CasingBase_t::ID),
    recordNumber("OD", &CasingBase_t::OD),
    recordNumber("weight", &CasingBase_t::weight),
    {"type", nullptr, &CasingBase_t::type, 0, false},
    {"grade", nullptr, &CasingBase_t::grade, 0, false},
};

// N is deduced from the array, so adding a row needs no count to be kept in step. The table only
// points at the rows, which must outlive it; those above have static storage.
template <class Row, std::size_t N>
constexpr Table<Row> tableOf(const Row (&rows)[N]) {
  return {rows, N};
}

}  // namespace

// A const object at namespace scope is normally private to its file; the extern declarations in
// the header are what let the reader and writer link to these tables.
const Table<SideValue> kSideValues = tableOf(kSideValueRows);
const Table<Member<WaveConfig, SideTargets>> kPumpValues = tableOf(kPumpRows);
const Table<Member<DesignState>> kPredValues = tableOf(kPredRows);
const Table<Member<DesignState>> kRootValues = tableOf(kRootRows);
const Table<Member<PuObj>> kUnitValues = tableOf(kUnitRows);
const Table<Member<PuObj>> kUnitApiValues = tableOf(kUnitApiRows);
const Table<FourierTerms> kFourierTerms = tableOf(kFourierRows);
const Table<RecordMember<TaperBase_t>> kTaperMembers = tableOf(kTaperRows);
const Table<RecordMember<TubingBase_t>> kTubingMembers = tableOf(kTubingRows);
const Table<RecordMember<CasingBase_t>> kCasingMembers = tableOf(kCasingRows);

// Defined here and not in the header, so other files can use it only for the record types
// instantiated below.
template <class Record>
json RecordObject(const Record& r, const Table<RecordMember<Record>>& members) {
  // Starting from an explicit object makes an empty table give {} and not null. nlohmann::json
  // sorts its keys, so the row order governs the reading and not the order in the written text.
  json out = json::object();
  for (const RecordMember<Record>& m : members)
    out[m.key] = m.number ? json(r.*m.number) : json(fieldText(r.*m.text));
  return out;
}

// A new kind of section record needs its own line here, or callers in other files fail to link.
template json RecordObject(const TaperBase_t&, const Table<RecordMember<TaperBase_t>>&);
template json RecordObject(const TubingBase_t&, const Table<RecordMember<TubingBase_t>>&);
template json RecordObject(const CasingBase_t&, const Table<RecordMember<CasingBase_t>>&);

}  // namespace document_keys
