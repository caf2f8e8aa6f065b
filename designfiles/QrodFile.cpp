/*
 * Splits the text of a "key:value" design into items and applies them to a staged design state; in
 * the other direction it refills a template's items from a design. One table of numeric keys
 * serves both directions, so a key is read and written under the same name, while the title is
 * handled apart because it is text. Reading applies the items in file order and then refinalizes
 * the tubings and marks everything for recompute. Writing keeps the order and the keys of the
 * items it is given and takes its numbers from the predictive configuration.
 */
#include "designfiles/QrodFile.h"

#include <cmath>
#include <limits>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "core/DalvObject.h"
#include "designfiles/DesignFileValues.h"
#include "designfiles/FileNumbers.h"

namespace {

constexpr const char* kReader = "ParseDesignFileQrod";
constexpr const char* kWriter = "WriteDesignFileQrod";

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"'; }

std::string trimmedValue(std::string_view text) {
  // The cut comes before the trimming, so leading blanks and quotes count towards the limit.
  text = text.substr(0, Utf8CutLength(text.data(), text.size(), kQrodValueMax));
  std::size_t first = 0, last = text.size();
  while (first < last && isTrimmed(text[first])) ++first;
  while (last > first && isTrimmed(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

double numberOf(std::string_view text) {
  // The view points into the middle of the file text and has no terminator, so the number reader
  // gets a copy that ends with this item.
  const std::string terminated(text);
  double value = 0;
  return ParseDouble(terminated.c_str(), value) ? value : std::numeric_limits<double>::quiet_NaN();
}

void setOnAll(DesignState& d, double WaveConfig::*member, double value) {
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) c->*member = value;
}

// The numeric keys: how a value read is applied, and which value is written.
struct QrodKey {
  const char* key;
  void (*read)(DesignState&, double);
  double (*write)(const DesignState&);
};

// The write functions look at the predictive configuration alone, although most read functions set
// all three. StrokeRate and DampingFactor are read into the predictive one only. DampingFactor
// sets both strokes from one number and is written from the upstroke factor.
const QrodKey kNumericKeys[] = {
    {"StrokeRate",
     [](DesignState& d, double v) {
       d.predConfig.SetSpm(v);
       Logme("QROD SPM ---%0.3lf---", v);
     },
     [](const DesignState& d) { return d.predConfig.spm; }},
    {"DampingFactor", [](DesignState& d, double v) { d.predConfig.SetDampingFactors(v, v); },
     [](const DesignState& d) { return d.predConfig.dampingUp; }},
    {"AnchorDepth",
     [](DesignState& d, double v) {
       Logme("TODO: QROD set tubing");
       Logme("TODO: sort out anchor in qrod");
       for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) c->SetAnchorDepth(v);
     },
     [](const DesignState& d) { return d.predConfig.GetAnchorDepth(); }},
    {"PumpDepth",
     [](DesignState& d, double v) {
       for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) c->SetPumpDepth(v);
       // The table has no key for the fluid level, so it follows the pump depth: PumpDepth 5000
       // also sets a fluid level of 5000.
       setOnAll(d, &WaveConfig::fluidLevel, v);
     },
     [](const DesignState& d) { return d.predConfig.GetPumpDepth(); }},
    {"FluidSpecificGravity",
     [](DesignState& d, double v) {
       for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) SetFluidSg(*c, v);
     },
     [](const DesignState& d) { return d.predConfig.sgFluid; }},
    {"FluidViscosity", [](DesignState& d, double v) { setOnAll(d, &WaveConfig::viscosity, v); },
     [](const DesignState& d) { return d.predConfig.viscosity; }},
    {"TubingPressure",
     [](DesignState& d, double v) { setOnAll(d, &WaveConfig::tubingPressure, v); },
     [](const DesignState& d) { return d.predConfig.tubingPressure; }},
    {"CasingPressure",
     [](DesignState& d, double v) { setOnAll(d, &WaveConfig::casingPressure, v); },
     [](const DesignState& d) { return d.predConfig.casingPressure; }},
    {"PumpDiameter", [](DesignState& d, double v) { setOnAll(d, &WaveConfig::plungerDiameter, v); },
     [](const DesignState& d) { return d.predConfig.plungerDiameter; }},
    {"PlungerLength", [](DesignState& d, double v) { setOnAll(d, &WaveConfig::plungerLength, v); },
     [](const DesignState& d) { return d.predConfig.plungerLength; }},
    {"Clearance", [](DesignState& d, double v) { setOnAll(d, &WaveConfig::plungerFit, v); },
     [](const DesignState& d) { return d.predConfig.plungerFit; }},
};

// The match is exact, and keys are not trimmed: "PumpDepth" is found, "pumpdepth" or "PumpDepth "
// is not and gives null.
const QrodKey* numericKey(const std::string& key) {
  for (const QrodKey& k : kNumericKeys)
    if (key == k.key) return &k;
  return nullptr;
}

// The title as one value: a line break or other control character in it
// would end the item early or start another, so each becomes a blank.
std::string titleValue(const char* title) {
  std::string value(title);
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
  // count as below 0x20 and be blanked.
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return value;
}

}  // namespace

std::vector<QrodLineItem_t> splitQrodLines(std::string_view text) {
  std::vector<QrodLineItem_t> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without LF still counts; pos then ends up past the text and stops the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Only the first colon separates: "Title:Well 7: north" gives the key "Title" and the value
    // "Well 7: north".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view rest = line.substr(colon + 1);
    // The number is read from the whole rest of the line, not from the cut and trimmed value.
    items.push_back({std::string(line.substr(0, colon)), trimmedValue(rest), numberOf(rest)});
  }
  return items;
}

int32_t ParseDesignFileQrod(dalv& design, std::string_view text) {
  Logme("ParseDesignFileQrod");
  return design.ReadAllOrNothing([text](DesignState& d) {
    // A key that occurs twice is applied twice, so its last usable value stands.
    for (const QrodLineItem_t& item : splitQrodLines(text)) {
      if (item.key == "Title") {
        CopyText(d.designTitle, item.value.c_str());
        Logme("QROD NAME ---%s---", item.value.c_str());
      } else if (const QrodKey* k = numericKey(item.key)) {
        // NaN is how numberOf reports a missing number; the table's read functions are therefore
        // called with finite values only.
        if (std::isfinite(item.number))
          k->read(d, item.number);
        else
          Logme("Warning: %s: %s holds no number (\"%s\"); the value in force is kept", kReader,
                k->key, item.value.c_str());
      }
    }
    // This runs once, after the last item, so that it works on the final values whatever the order
    // of the keys in the file.
    RefinalizeTubings(d);
    d.MarkAllForRecompute();
    return 1;
  });
}

int32_t WriteDesignFileQrod(const DesignState& d, const char* path,
                            std::vector<QrodLineItem_t> items) {
  Logme("WriteDesignFileQrod %s", path);
  std::string out;
  // The items are this function's own copy, so changing their values here leaves the caller's
  // template as it was.
  for (QrodLineItem_t& item : items) {
    if (item.key == "Title")
      item.value = titleValue(d.designTitle);
    else if (const QrodKey* k = numericKey(item.key))
      item.value = FileNumber(k->write(d), kWriter, k->key);
    out.append(item.key).append(1, ':').append(item.value).append(1, '\n');
  }
  return WriteWholeFileAtomically(kWriter, path, out) ? 1 : 0;
}
