/*
 * Carries the values gathered from a design file into the three configurations of a design. The
 * rod string is checked before the first write, and the writes then run in an order where later
 * steps use earlier results: the fluid SG feeds the rod string, and the rod string can give the
 * tubing its length. Depths go in after the tubing, and the closing refinalization takes them up.
 */
#include "designfiles/DesignFileValues.h"

#include "base/Log.h"
#include "base/Text.h"

namespace {

// The modulus and the placeholder values of a tubing section a design file
// describes only by its diameters.
constexpr double kTubingModulus = 30.5e6;  // psi

}  // namespace

void SetFluidSg(WaveConfig& c, double sg) {
  c.sgFluid = sg;
  if (c.taperObj) c.taperObj->finalizeTapers(sg);
}

void RefinalizeTubings(DesignState& d) {
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
    if (c->HasValidTubing()) c->tubingObj->finalizeTubings();
}

int32_t ApplyDesignFileValues(DesignState& d, const DesignFileValues& v, const char* who) {
  if (v.tapers &&
      !TaperObj::CheckRecords(v.tapers->data(), static_cast<int>(v.tapers->size()), who))
    return 0;

  // The refusal above is the only return of 0, so from here on the design may be changed.
  CopyText(d.designTitle, v.title.c_str());
  CopyText(d.comment, v.comment.c_str());
  d.predConfig.SetSpm(v.spm);
  d.predConfig.SetDampingFactors(v.dampingUp, v.dampingDown);
  if (!v.sgFluid)
    Logme("%s: the file carries no fluid SG; the design's stands (%g diagnostic, %g predictive)",
          who, d.measConfig.sgFluid, d.predConfig.sgFluid);
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    if (v.srodPumpDepth) c->srodPumpDepth = *v.srodPumpDepth;
    c->fluidLevel = v.fluidLevel;
    if (v.sgFluid) SetFluidSg(*c, *v.sgFluid);
    c->plungerDiameter = v.plungerDiameter;
    c->plungerLength = v.plungerLength;
    c->plungerFit = v.plungerFit;
    c->tubingPressure = v.tubingPressure;
    c->casingPressure = v.casingPressure;
  }

  d.SetDeviationSurveyWithVec(v.surveyTooLong ? std::vector<dalv::SurveyTriple>() : v.survey);

  if (v.tapers) {
    // Read after the loop above, so an SG from the file is already in force.
    const double sg = d.predConfig.sgFluid;
    d.predConfig.SetTaper(v.tapers->data(), static_cast<int>(v.tapers->size()), sg);
    if (const TaperObj* rods = d.predConfig.GetTaperObj()) rods->DumpTaperInfo();
  }

  if (v.tubing && d.predConfig.HasValidTaper()) {
    TubingBase_t section{};
    // With a length of 0 and a 5000 ft rod string, the section becomes 5000 ft long.
    section.L = v.tubing->length > 0 ? v.tubing->length : d.predConfig.taperObj->totalLength;
    section.ID = v.tubing->ID;
    section.OD = v.tubing->OD;
    section.weight = section.W = section.T = section.R = 1;
    section.E = kTubingModulus;
    for (WaveConfig* c : {&d.predConfig, &d.measConfig, &d.upscConfig}) c->SetTubing(&section, 1);
    Logme("%s: tubing of OD %.3f in, ID %.3f in and %.2f ft set", who, section.OD, section.ID,
          section.L);
  }
  if (v.anchorDepth)
    for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
      c->SetAnchorDepth(*v.anchorDepth);
  if (v.pumpDepth)
    for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
      c->SetPumpDepth(*v.pumpDepth);

  // Has to follow the depth setters, since the spring constants depend on them.
  RefinalizeTubings(d);
  d.MarkAllForRecompute();
  return 1;
}
