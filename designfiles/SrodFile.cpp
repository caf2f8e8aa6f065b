/*
 * Reads and writes a design held in one XML case element, where surveys and rod strings are
 * parallel lists of numbers joined by colons. The reader splits each list, pads or shortens it to
 * a common length, and only then combines the lists by index, so every list must have its final
 * length before the loops run. Depths and rod sizes of a metric file are converted on the way in.
 * The writer sets the unit selection to 1 and puts the predictive configuration, the survey and
 * the tapers into the template.
 */
#include "designfiles/SrodFile.h"

#include <cmath>
#include <string>

#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "core/DalvObject.h"
#include "designfiles/DesignFileValues.h"
#include "designfiles/FileNumbers.h"
#include "designfiles/RodstarFile.h"
#include "designfiles/XmlDesignFile.h"

namespace {

constexpr const char* kReader = "ParseDesignFileSrod";
constexpr const char* kWriter = "WriteDesignFileSrod";

constexpr int32_t kMetricUnits = 2;
// About 3.28084, so 100 m become 328.084 ft.
constexpr double kFeetPerMetre = 1 / 0.3048;
constexpr double kMmPerInch = 25.4;
constexpr double kPsiPerMpsi = 1e6;
constexpr int kMaxSrodTapers = 99;
// SROD gives the tubing by its outside diameter; the bore is this much less.
constexpr double kTubingWall = 0.434;  // in

// Each piece of text, up to maxPieces of them, read by `parse`; a piece it
// reads no number from gives 0.
template <class T>
std::vector<T> splitPieces(std::string_view text, char sep, std::size_t maxPieces,
                           bool (*parse)(const char*, T&, const char**)) {
  std::vector<T> values;
  std::string piece;  // a terminated copy for the number readers
  std::size_t pos = 0;
  // Empty pieces between separators count, but a separator at the very end adds none: "1::3" gives
  // 1, 0, 3 and "1:2:" gives 1, 2. Empty text gives an empty list.
  while (pos < text.size() && values.size() < maxPieces) {
    std::size_t end = text.find(sep, pos);
    if (end == std::string_view::npos) end = text.size();
    piece.assign(text.data() + pos, end - pos);
    T value{};
    // When parsing fails a fresh zero is stored, not `value`, which the parser may have touched.
    // The piece keeps its position, so later values stay aligned with the other lists.
    values.push_back(parse(piece.c_str(), value, nullptr) ? value : T{});
    pos = end + 1;
  }
  return values;
}

std::string_view elementText(pugi::xml_node parent, const char* name) {
  // The view points into the XML document and holds only while that text is unchanged. For a
  // missing element pugixml returns an empty string, so the list is simply empty.
  return parent.child(name).text().get();
}

// `count` values of list `name`: a value that is not a finite number is 0,
// and so is a value the list lacks, each kind with one warning.  With
// `padShort` false a short list stays short.
std::vector<double> readList(pugi::xml_node c, const char* name, std::size_t count,
                             bool padShort = true) {
  // Splitting stops at `count`, so surplus values in the file are dropped without a message.
  std::vector<double> list = splitSrodTaperStringToDoubles(elementText(c, name), ':', count);
  std::size_t nonFinite = 0;
  for (double& x : list) {
    if (std::isfinite(x)) continue;
    x = 0;
    ++nonFinite;
  }
  if (nonFinite)
    Logme("Warning: %s: <%s> holds %zu values that are not finite numbers; 0 is used", kReader,
          name, nonFinite);
  // After this step the list has exactly `count` values, which lets callers index it without
  // checks; with `padShort` false they must use its size instead.
  if (list.size() < count && padShort) {
    Logme("Warning: %s: <%s> holds %zu of %zu values; the missing ones are 0", kReader, name,
          list.size(), count);
    list.resize(count, 0);
  }
  return list;
}

std::vector<dalv::SurveyTriple> readSurvey(pugi::xml_node c, bool& tooLong) {
  std::vector<dalv::SurveyTriple> points;
  const int32_t n = XmlInteger(c, "DeviationDataCount");
  // Only the declared count is tested, before a list is split; the arrays themselves may be longer
  // or shorter.
  tooLong = n > kMaxDeviationSurveyPoints;
  if (tooLong) {
    Logme(
        "ERROR: %s: DeviationDataCount %d is more than the %d points a survey holds; the survey "
        "is left empty",
        kReader, n, kMaxDeviationSurveyPoints);
    return points;
  }
  // Zero and negative counts end here, before the conversion to an unsigned size would turn -1
  // into a huge number.
  if (n < 1) return points;
  const std::size_t count = static_cast<std::size_t>(n);
  // Depths are not padded, because a made-up depth of 0 would put a point at the surface below
  // deeper ones. The survey is shortened instead.
  const std::vector<double> md = readList(c, "MeasuredDepthArray", count, false);
  if (md.size() < count)
    Logme("Warning: %s: <MeasuredDepthArray> holds %zu of %zu depths; the survey ends there",
          kReader, md.size(), count);
  // The two angle lists are sized by the depths found, not by the declared count: with 10 declared
  // and 8 depths, both get 8 values, and the loop below stays in range.
  const std::vector<double> inclination = readList(c, "InclinationFromVerticalArray", md.size());
  const std::vector<double> azimuth = readList(c, "AzimuthFromNorthArray", md.size());
  points.reserve(md.size());
  // A negative azimuth is moved up by one full turn, so -90 becomes 270; other values are kept as
  // read.
  for (std::size_t i = 0; i < md.size(); ++i)
    points.push_back({md[i], inclination[i], azimuth[i] < 0 ? azimuth[i] + 360 : azimuth[i]});
  return points;
}

std::vector<TaperBase_t> readTapers(pugi::xml_node c, int32_t m, bool metric, const RodData& rods) {
  // The caller must have checked that m is 1 to 99; the conversion would make a negative count
  // enormous.
  const std::size_t count = static_cast<std::size_t>(m);
  std::vector<int32_t> types =
      splitSrodTaperStringToInts(elementText(c, "RodTypeArray"), ':', count);
  if (types.size() < count) {
    Logme("Warning: %s: <RodTypeArray> holds %zu of %zu values; the missing ones are 0", kReader,
          types.size(), count);
    // Padding keeps types[i] valid in the loop below; a taper without a type is looked up as type
    // 0.
    types.resize(count, 0);
  }
  const std::vector<double> diameter = readList(c, "TaperDiameterArray", count);
  const std::vector<double> length = readList(c, "TaperLengthArray", count);
  const std::vector<double> modulus = readList(c, "TaperModulusArray", count);
  const std::vector<double> weight = readList(c, "TaperWeightArray", count);

  std::vector<TaperBase_t> tapers;
  tapers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The lookup sees the diameter as written, millimetres in a metric file.
    TaperBase_t rod = rods.GetRodFromID(types[i], diameter[i]);
    // The file counts the modulus in millions of psi: 30.5 stands for 30,500,000 psi.
    const double E = modulus[i] * kPsiPerMpsi;
    // All three comparisons must come before the assignments further down, which overwrite the
    // very fields they test. They are exact, so even a rounding difference is logged.
    if (rod.D != diameter[i])
      Logme("Warning: %s: taper %zu: the grade has no size %g; %g is used", kReader, i, diameter[i],
            diameter[i]);
    if (rod.W != weight[i])
      Logme(
          "Warning: %s: taper %zu: the file's weight %g lb/ft differs from the grade's %g lb/ft; "
          "the file's is used",
          kReader, i, weight[i], rod.W);
    if (rod.E != E)
      Logme(
          "Warning: %s: taper %zu: the file's modulus %g psi differs from the grade's %g psi; "
          "the file's is used",
          kReader, i, E, rod.E);
    // From here the file's own numbers replace those of the lookup, and what is not assigned, such
    // as the tensile strength, stays as looked up. In a metric file 25.4 mm becomes a diameter of
    // 1 in.
    rod.L = metric ? length[i] * kFeetPerMetre : length[i];
    rod.D = metric ? diameter[i] / kMmPerInch : diameter[i];
    rod.W = weight[i];
    rod.E = E;
    tapers.push_back(rod);
  }
  return tapers;
}

TubingSize srodTubingSize(double outside) {
  // The test keeps the bore above 0. An outside diameter of 2.875 gives 2.441, the same pair as
  // the default; 0.434 or less, or a NaN, falls through to the default.
  if (outside > kTubingWall) return {outside, outside - kTubingWall};
  Logme("Warning: %s: TubingSize %g in leaves no bore; 2.875 in tubing of 2.441 in ID is used",
        kReader, outside);
  return kDefaultTubingSize;
}

DesignFileValues readSrod(pugi::xml_node c, const RodData& rods) {
  Logme("-----%s", c.name());
  DesignFileValues v;
  v.title = XmlText(c, "WellName");
  v.comment = XmlText(c, "Comments");
  v.spm = XmlNumber(c, "PumpingSpeed", kReader);
  v.dampingUp = XmlNumber(c, "UpStrokeDampingFactor", kReader);
  v.dampingDown = XmlNumber(c, "DownStrokeDampingFactor", kReader);
  // Only the value 2 selects metric; whatever else the element holds is read as feet and inches.
  const bool metric = XmlInteger(c, "UnitsSelection") == kMetricUnits;
  const double feet = metric ? kFeetPerMetre : 1.0;
  const double pumpDepth = XmlNumber(c, "PumpDepth", kReader);
  const double fluidDepth = XmlNumber(c, "TrueFluidDepth", kReader);
  v.srodPumpDepth = pumpDepth * feet;
  // The level is counted up from the depth difference before scaling: a pump at 1000 and fluid at
  // 200 give 800, or about 2624.67 ft when the file is metric.
  v.fluidLevel = (pumpDepth - fluidDepth) * feet;
  v.plungerDiameter = XmlNumber(c, "PumpDiameter", kReader);
  v.plungerLength = XmlNumber(c, "PumpCPumpPlungerLength", kReader);
  v.plungerFit = XmlNumber(c, "PumpCPumpPlungerClearance", kReader);
  v.tubingPressure = XmlNumber(c, "FlowlinePressure", kReader);
  v.casingPressure = XmlNumber(c, "CasingHeadPressure", kReader);
  v.survey = readSurvey(c, v.surveyTooLong);

  // Without a taper count of 1 to 99 the file sets no rod string, tubing or
  // anchor.
  const int32_t m = XmlInteger(c, "TaperCount");
  // The values gathered so far, including the survey, are still returned.
  if (m < 1 || m > kMaxSrodTapers) return v;
  v.tapers = readTapers(c, m, metric, rods);
  const double tubingSize = XmlNumber(c, "TubingSize", kReader);
  Logme("%s: TubingSize %g in", kReader, tubingSize);
  const TubingSize size = srodTubingSize(tubingSize);
  // The third tubing value is 0 here, whereas the Rodstar reader puts the pump depth there.
  v.tubing = DesignFileValues::Tubing{size.OD, size.ID, 0};
  v.anchorDepth = XmlNumber(c, "TubingAnchorLocation", kReader);
  return v;
}

// Element `element` := the field of each item, six decimals each, joined
// by ':'.
template <class Item>
void setList(pugi::xml_node c, const char* element, const Item* items, std::size_t count,
             double (*field)(const Item&)) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    // The separator goes before each item but the first, so the text has no trailing colon: 25 and
    // 50 give "25.000000:50.000000". A value that is not finite becomes 0.000000 and so keeps its
    // place in the list.
    if (i) out += ':';
    out += FileNumber(field(items[i]), kWriter, element);
  }
  SetXmlText(c, element, out);
}

void writeSrodSurvey(pugi::xml_node c, const DesignState& d) {
  using P = DeviationSurveyPoint_t;
  const std::vector<P>& s = d.deviationSurvey;
  SetXmlText(c, "DeviationDataCount", std::to_string(s.size()));
  // The template's old arrays stay in the file, but with a count of 0 readSurvey returns before it
  // looks at them.
  if (s.empty()) return;
  setList<P>(c, "MeasuredDepthArray", s.data(), s.size(), [](const P& p) { return p.md; });
  setList<P>(c, "InclinationFromVerticalArray", s.data(), s.size(),
             [](const P& p) { return p.inclination; });
  setList<P>(c, "AzimuthFromNorthArray", s.data(), s.size(), [](const P& p) { return p.azimuth; });
}

void writeSrodTapers(pugi::xml_node c, const DesignState& d) {
  using T = TaperItem;
  const TaperObj* rods = d.predConfig.taperObj.get();
  // A design without a rod string writes a count of 0. The template's taper lists then remain, and
  // readSrod skips them because the count is below 1.
  const int count = rods ? rods->count : 0;
  SetXmlText(c, "TaperCount", std::to_string(count));
  if (count <= 0) return;
  std::string types;
  // Each taper gets the type -1, so three tapers give "-1:-1:-1", as many entries as the lists
  // below have.
  for (int i = 0; i < count; ++i) types += i ? ":-1" : "-1";
  SetXmlText(c, "RodTypeArray", types);
  const T* t = rods->items.get();
  const std::size_t n = static_cast<std::size_t>(count);
  setList<T>(c, "TaperDiameterArray", t, n, [](const T& r) { return r.D; });
  setList<T>(c, "TaperLengthArray", t, n, [](const T& r) { return r.L; });
  // Undoes the scaling of the reader: 30,500,000 psi goes out as 30.500000.
  setList<T>(c, "TaperModulusArray", t, n, [](const T& r) { return r.E / kPsiPerMpsi; });
  // readTapers does not read this list back; it takes the tensile strength from the rod lookup.
  setList<T>(c, "TaperMTSArray", t, n, [](const T& r) { return r.T; });
  setList<T>(c, "TaperWeightArray", t, n, [](const T& r) { return r.W; });
}

void writeSrod(pugi::xml_node c, const DesignState& d) {
  const WaveConfig& p = d.predConfig;
  const double pumpDepth = p.GetPumpDepth();
  const auto number = [&](const char* element, double value) {
    SetXmlText(c, element, FileNumber(value, kWriter, element));
  };
  SetXmlText(c, "WellName", d.designTitle);
  SetXmlText(c, "Comments", d.comment);
  // The numbers below go out unconverted, so a template marked 2 must not keep its mark: the
  // reader would multiply the depths by 3.28084.
  SetXmlText(c, "UnitsSelection", "1");
  number("PumpingSpeed", p.spm);
  number("UpStrokeDampingFactor", p.dampingUp);
  number("DownStrokeDampingFactor", p.dampingDown);
  number("PumpDepth", pumpDepth);
  // The mirror of the reader's subtraction: a pump depth of 5000 and a level of 4000 write 1000,
  // and reading that gives 4000 again.
  number("TrueFluidDepth", pumpDepth - p.fluidLevel);
  number("PumpDiameter", p.plungerDiameter);
  number("PumpCPumpPlungerLength", p.plungerLength);
  number("PumpCPumpPlungerClearance", p.plungerFit);
  number("FlowlinePressure", p.tubingPressure);
  number("CasingHeadPressure", p.casingPressure);
  writeSrodSurvey(c, d);
  writeSrodTapers(c, d);
}

}  // namespace

std::vector<double> splitSrodTaperStringToDoubles(std::string_view text, char sep,
                                                  std::size_t maxPieces) {
  // The limit on the pieces also bounds the memory used, however long the text is.
  return splitPieces<double>(text, sep, maxPieces, ParseDouble);
}

std::vector<int32_t> splitSrodTaperStringToInts(std::string_view text, char sep,
                                                std::size_t maxPieces) {
  return splitPieces<int32_t>(text, sep, maxPieces, ParseInt32);
}

int32_t ParseDesignFileSrod(dalv& d, std::string_view text) {
  Logme("%s: reading an SROD design", kReader);
  // The lambda works on a staged state and its result is handed back through ReadAllOrNothing, so
  // the readers above can log and fall back without touching the live design.
  return d.ReadAllOrNothing([text](DesignState& staged) {
    return ReadXmlDesignFile(staged, text, "Case", kReader, readSrod);
  });
}

int32_t WriteDesignFileSrod(const DesignState& d, const char* path,
                            pugi::xml_document& filledTemplate) {
  Logme("WriteDesignFileSrod %s", path);
  return WriteXmlDesignFile(d, filledTemplate, path, "Case", kWriter, writeSrod);
}
