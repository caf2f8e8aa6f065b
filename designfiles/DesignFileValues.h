// What an XML design file sets in a design, read whole before anything is
// applied: a file that cannot be taken leaves the design as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/DalvObject.h"

struct DesignFileValues {
  // The predictive tubing section a file describes; the length 0 means "as
  // long as the predictive rod string".
  struct Tubing {
    double OD = 0, ID = 0, length = 0;
  };

  std::string title, comment;
  // Predictive speed and damping.
  double spm = 0, dampingUp = 0, dampingDown = 0;
  // Fluid, pump and pressure values of all three configurations.  A file
  // without a fluid SG leaves the design's in force.
  double fluidLevel = 0;
  std::optional<double> sgFluid;
  double plungerDiameter = 0, plungerLength = 0, plungerFit = 0;
  double tubingPressure = 0, casingPressure = 0;
  std::optional<double> srodPumpDepth;
  // The survey replaces the design's; one that is too long leaves it empty.
  std::vector<dalv::SurveyTriple> survey;
  bool surveyTooLong = false;
  // A new predictive rod string, built for the fluid SG that ends in force
  // on PRED; none keeps the old one.
  std::optional<std::vector<TaperBase_t>> tapers;
  // Set on all three configurations when the predictive rod string has
  // tapers after the tapers step.
  std::optional<Tubing> tubing;
  // Into the tubings of all three configurations that have one.
  std::optional<double> anchorDepth, pumpDepth;
};

// Applies `v` to `d` in the order the design files list their values: texts,
// speed and damping, fluid and pump values (one line naming the SG that
// stands when the file has none), survey, rod string, tubing, anchor and
// pump depths; then refinalises every tubing for its depths and marks all
// three configurations for a full new run.  Returns 1; 0 (after one log line
// naming `who`) with `d` unchanged when the rod string is one the engine
// refuses.
int32_t ApplyDesignFileValues(DesignState& d, const DesignFileValues& v, const char* who);

// Sets the fluid SG of a configuration and refits its rod string's buoyant
// weights to it.
void SetFluidSg(WaveConfig& c, double sg);

// Refinalises the tubing of each configuration that has one, so its spring
// constants follow depths set since.
void RefinalizeTubings(DesignState& d);
