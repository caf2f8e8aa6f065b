/*
 * Moves a design between an XML document and the design state. The reader first collects
 * everything under the input element into a DesignFileValues, checking the survey and the tapers
 * against their limits on the way, and hands that to the shared XML reader, which works on a
 * staged state. The writer edits a parsed template in place: single values are set by element
 * name, while the survey points and the tapers are removed and built anew. Missing or odd data is
 * mostly logged and replaced by a fallback, so the log tells where the design differs from the
 * file.
 */
#include "designfiles/RodstarFile.h"

#include <cmath>
#include <cstdint>

#include "base/Log.h"
#include "base/Text.h"
#include "catalog/SteelRods.h"
#include "core/DalvObject.h"
#include "designfiles/DesignFileValues.h"
#include "designfiles/FileNumbers.h"
#include "designfiles/XmlDesignFile.h"

namespace {

constexpr const char* kReader = "ParseDesignFileRodstar";
constexpr const char* kWriter = "WriteDesignFileRodstar";

// Rod strings of more tapers than this are not read.
constexpr int kMaxRodstarTapers = 99;

// Neighbouring sizes lie at least 0.475 in apart, far more than the tolerance, so no diameter can
// match two of them. A new entry should keep that distance, or the order of the table starts to
// matter.
constexpr TubingSize kTubingSizes[] = {{1.9, 1.61},  {2.375, 1.995}, {2.875, 2.441},
                                       {3.5, 2.992}, {4.0, 3.476},   {4.5, 3.958}};
constexpr double kSizeTolerance = 0.01;  // in
// Room for the binary rounding of decimal diameters: 2.885 - 2.875 comes out
// a little below 0.01 in double arithmetic.
constexpr double kDecimalSlack = 1e-9;

std::vector<dalv::SurveyTriple> readSurvey(pugi::xml_node input, bool& tooLong) {
  std::vector<dalv::SurveyTriple> points;
  const pugi::xml_node survey = input.child("r:deviation-survey");
  std::size_t count = 0;
  // The points are counted before one is read, so a survey that is too long is turned down as a
  // whole instead of being cut off. Exactly kMaxDeviationSurveyPoints points still pass.
  for (pugi::xml_node p = survey.child("r:survey-point"); p; p = p.next_sibling("r:survey-point"))
    ++count;
  tooLong = count > static_cast<std::size_t>(kMaxDeviationSurveyPoints);
  if (tooLong) {
    Logme("ERROR: %s: %zu survey points, more than the %d a survey holds; the survey is left empty",
          kReader, count, kMaxDeviationSurveyPoints);
    // The result is empty here just as for a file without points; the caller can tell the two
    // apart only by tooLong.
    return points;
  }
  points.reserve(count);
  int position = 1;
  for (pugi::xml_node p = survey.child("r:survey-point"); p;
       p = p.next_sibling("r:survey-point"), ++position) {
    const int32_t order = XmlIntegerAttribute(p, "Order");
    // Order is compared but never used for sorting: points with Order 1, 3, 2 stay in that
    // sequence and give two warnings.
    if (order != position)
      Logme("Warning: %s: survey point %d has Order %d; it is kept in file order", kReader,
            position, order);
    points.push_back({XmlNumber(p, "r:measured-depth", kReader),
                      XmlNumber(p, "r:inclination", kReader), XmlNumber(p, "r:azimuth", kReader)});
  }
  return points;
}

// One taper: the catalogue grade named in the file, of the size read, with
// the length read.
TaperBase_t readTaper(pugi::xml_node taper, int position, const RodData& rods) {
  const int32_t order = XmlIntegerAttribute(taper, "Order");
  if (order != position)
    Logme("Warning: %s: taper %d has Order %d; it is kept in file order", kReader, position, order);
  const double length = XmlNumber(taper, "r:taper-length", kReader);
  const double size = XmlNumber(taper, "r:taper-size", kReader);
  const double tensile = XmlNumber(taper, "r:taper-tensile-strength", kReader);
  std::string grade = XmlText(taper, "r:rodtype-steel");
  // The fiberglass name counts only when the steel one is empty; if both are present, steel wins.
  if (grade.empty()) grade = XmlText(taper, "r:rodtype-fiberglass");

  TaperBase_t rod = rods.GetRodFromNameAndDia(grade.c_str(), size);
  // The id becomes the name from the file, whatever id the lookup returned.
  CopyText(rod.id, grade.c_str());
  rod.L = length;
  // A diameter of 0 is taken to mean that the lookup had no rod of this size. Only the diameter is
  // filled in; the other fields stay as the lookup left them.
  if (rod.D == 0) {
    rod.D = size;
    // A size no steel rod has either leaves the taper without a weight,
    // which the check of the whole rod string refuses in its own words.
    if (length == 0 || (length > 0 && SteelRodWeight(size) != kUnknownRodWeight))
      Logme("Warning: %s: taper %d: grade \"%s\" comes in no %g in size; the size read is used",
            kReader, order, grade.c_str(), size);
  }
  // This comparison is exact and only informs: the rod keeps the tensile strength it got from the
  // lookup.
  if (rod.T != tensile)
    Logme(
        "Warning: %s: taper %d: the file's tensile strength %g psi differs from the grade's %g psi;"
        " the grade's is used",
        kReader, order, tensile, rod.T);
  return rod;
}

// No value means "leave the rod string alone", which differs from an empty list. A returned vector
// therefore holds between 1 and 99 tapers, in file order.
std::optional<std::vector<TaperBase_t>> readTapers(pugi::xml_node input, const RodData& rods) {
  const pugi::xml_node list = input.child("r:rod-tapers");
  std::size_t count = 0;
  for (pugi::xml_node t = list.child("r:rod-taper"); t; t = t.next_sibling("r:rod-taper")) ++count;
  Logme("%s: %zu rod tapers", kReader, count);
  if (count == 0 || count > static_cast<std::size_t>(kMaxRodstarTapers)) {
    Logme("%s: no rod tapers read (the file must hold 1 to %d); the rod string is kept", kReader,
          kMaxRodstarTapers);
    return std::nullopt;
  }
  std::vector<TaperBase_t> tapers;
  tapers.reserve(count);
  int position = 1;
  for (pugi::xml_node t = list.child("r:rod-taper"); t; t = t.next_sibling("r:rod-taper"))
    tapers.push_back(readTaper(t, position++, rods));
  return tapers;
}

DesignFileValues readRodstar(pugi::xml_node input, const RodData& rods) {
  // Nothing is applied to a design here; the values are only gathered, so the order of these reads
  // has no effect beyond the order of the log messages.
  DesignFileValues v;
  v.title = XmlText(input, "r:well-name");
  v.comment = XmlText(input, "r:comment");
  v.spm = XmlNumber(input, "r:pumping-speed", kReader);
  // The format has one damping number, which serves for both strokes.
  v.dampingUp = v.dampingDown = XmlNumber(input, "r:fluid-damping", kReader);
  v.fluidLevel = XmlNumber(input, "r:fluid-level", kReader);
  v.sgFluid = XmlNumber(input, "r:fluid-spgr", kReader);
  v.plungerDiameter = XmlNumber(input, "r:plunger-size", kReader);
  v.plungerLength = v.plungerFit = 0;  // not part of the format
  v.tubingPressure = XmlNumber(input, "r:tubing-pressure", kReader);
  v.casingPressure = XmlNumber(input, "r:casing-pressure", kReader);
  v.survey = readSurvey(input, v.surveyTooLong);
  v.tapers = readTapers(input, rods);

  const double pumpDepth = XmlNumber(input, "r:pump-depth", kReader);
  const double anchorDepth = XmlNumber(input, "r:tubing-anchor-depth", kReader);
  // The pair from the file is snapped to a nominal size first, so an outside diameter of 2.88 is
  // stored as 2.875 with a bore of 2.441.
  const TubingSize size = RodstarTubingSize(XmlNumber(input, "r:tubing-od", kReader),
                                            XmlNumber(input, "r:tubing-id", kReader), kReader);
  // The third tubing value follows the pump depth but is never negative: a depth of -50 gives 0
  // here, while v.pumpDepth keeps -50.
  v.tubing = DesignFileValues::Tubing{size.OD, size.ID, pumpDepth > 0 ? pumpDepth : 0};
  v.anchorDepth = anchorDepth;
  v.pumpDepth = pumpDepth;
  return v;
}

// The single values, all from the predictive configuration.
void writeRodstarValues(pugi::xml_node input, const DesignState& d) {
  const WaveConfig& p = d.predConfig;
  // The element name is also passed on as the name in the warning, so a value that is not finite
  // can be traced to its place in the file.
  const auto number = [&](const char* element, double value) {
    SetXmlText(input, element, FileNumber(value, kWriter, element));
  };
  SetXmlText(input, "r:well-name", d.designTitle);
  SetXmlText(input, "r:comment", d.comment);
  number("r:pumping-speed", p.spm);
  // Only the upstroke factor goes out; a different downstroke factor is lost, and reading the file
  // back gives both strokes the same number.
  number("r:fluid-damping", p.dampingUp);
  number("r:fluid-level", p.fluidLevel);
  number("r:fluid-spgr", p.sgFluid);
  number("r:plunger-size", p.plungerDiameter);
  number("r:tubing-pressure", p.tubingPressure);
  number("r:casing-pressure", p.casingPressure);
  number("r:tubing-anchor-depth", p.GetAnchorDepth());
  number("r:pump-depth", p.GetPumpDepth());
  // The check guards the access to the first tubing item. Without valid tubing the template's own
  // two diameters stay in the output.
  if (p.HasValidTubing()) {
    number("r:tubing-od", p.tubingObj->items[0].OD);
    number("r:tubing-id", p.tubingObj->items[0].ID);
  }
}

void writeRodstarSurvey(pugi::xml_node input, const DesignState& d) {
  pugi::xml_node survey = input.child("r:deviation-survey");
  // A template without this element gets no survey; the element is not created.
  if (!survey) return;
  // The template's own points must go first, or they would stand in front of the design's.
  survey.remove_children();
  int order = 1;
  for (const DeviationSurveyPoint_t& s : d.deviationSurvey) {
    pugi::xml_node point = survey.append_child("r:survey-point");
    point.append_attribute("Order").set_value(order++);
    AppendXmlText(point, "r:measured-depth", FileNumber(s.md, kWriter, "r:measured-depth"));
    AppendXmlText(point, "r:inclination", FileNumber(s.inclination, kWriter, "r:inclination"));
    AppendXmlText(point, "r:azimuth", FileNumber(s.azimuth, kWriter, "r:azimuth"));
  }
}

void writeRodstarTapers(pugi::xml_node input, const DesignState& d) {
  pugi::xml_node list = input.child("r:rod-tapers");
  if (!list) return;
  // Clearing comes before the test for a rod string, so a design without one writes an empty list
  // and not the template's tapers.
  list.remove_children();
  const TaperObj* rods = d.predConfig.taperObj.get();
  if (!rods) return;
  for (int i = 0; i < rods->count; ++i) {
    const TaperItem& t = rods->items[i];
    pugi::xml_node taper = list.append_child("r:rod-taper");
    taper.append_attribute("Order").set_value(i + 1);
    AppendXmlText(taper, "r:taper-length", FileNumber(t.L, kWriter, "r:taper-length"));
    AppendXmlText(taper, "r:taper-size", FileNumber(t.D, kWriter, "r:taper-size"));
    AppendXmlText(taper, "r:taper-tensile-strength",
                  FileNumber(t.T, kWriter, "r:taper-tensile-strength"));
    // The length is bounded by the size of the field, so an id that fills it without a terminator
    // is not read past its end. Every grade goes out as steel, the element readTaper looks at
    // first.
    AppendXmlText(taper, "r:rodtype-steel", std::string(t.id, FieldLength(t.id, sizeof t.id)));
  }
}

void writeRodstar(pugi::xml_node input, const DesignState& d) {
  // A pugixml node is a handle, so passing it by value still changes the template document itself.
  writeRodstarValues(input, d);
  writeRodstarSurvey(input, d);
  writeRodstarTapers(input, d);
}

}  // namespace

TubingSize RodstarTubingSize(double od, double id, const char* who) {
  // Written as a negation so that a NaN, for which every comparison is false, also takes the
  // default.
  if (!(od > 0)) return kDefaultTubingSize;
  for (const TubingSize& size : kTubingSizes) {
    // The slack narrows the limit here: 2.885 differs from 2.875 by a hair less than 0.01 in
    // binary, yet is still rejected, while 2.884 matches.
    if (std::fabs(size.OD - od) >= kSizeTolerance - kDecimalSlack) continue;
    // Here the slack widens the limit instead, so a bore of 2.451 against 2.441 passes without a
    // message. An id of 0 or less counts as not given and is not reported.
    if (id > 0 && std::fabs(id - size.ID) > kSizeTolerance + kDecimalSlack)
      Logme("Warning: %s: tubing ID %g in does not fit %g in tubing (ID %g in); %g in is used", who,
            id, size.OD, size.ID, size.ID);
    return size;
  }
  Logme(
      "Warning: %s: tubing OD %g in (ID %g in) is no tubing size; 2.875 in tubing of 2.441 in "
      "ID is used",
      who, od, id);
  return kDefaultTubingSize;
}

int32_t ParseDesignFileRodstar(dalv& d, std::string_view text) {
  Logme("%s: reading a Rodstar design", kReader);
  return d.ReadAllOrNothing([text](DesignState& staged) {
    return ReadXmlDesignFile(staged, text, "r:input", kReader, readRodstar);
  });
}

int32_t WriteDesignFileRodstar(const DesignState& d, const char* path,
                               pugi::xml_document& filledTemplate) {
  Logme("WriteDesignFileRodstar %s", path);
  return WriteXmlDesignFile(d, filledTemplate, path, "r:input", kWriter, writeRodstar);
}
