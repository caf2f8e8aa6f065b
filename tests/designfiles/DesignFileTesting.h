// Shared helpers of the design-file tests: fixtures, the design object behind
// a handle, and a snapshot of everything a reader may change.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "base/JsonText.h"
#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/TempFolder.h"

// Names a case of a suite over file extensions by its extension.
inline std::string ExtensionName(const ::testing::TestParamInfo<const char*>& info) {
  return info.param;
}

inline std::string FixturePath(const std::string& name) {
  return std::string(DALV_SOURCE_DIR) + "/tests/designfiles/fixtures/" + name;
}

// A fixture's bytes; fails the test when it is missing.
inline std::string Fixture(const std::string& name) {
  const std::string text = slurp(FixturePath(name));
  if (text.empty()) ADD_FAILURE() << "missing fixture " << name;
  return text;
}

// Every value of the design that a design file, the card text or the CSV
// export reads or writes, bit for bit, as one text: two snapshots are equal
// exactly when the design is.
inline std::string Snapshot(const dalv& d) {
  std::string s;
  const auto add = [&](const char* name, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=%a\n", name, v);
    s += buf;
  };
  s += std::string("title=") + d.designTitle + "\ncomment=" + d.comment + "\nid=" + d.designId +
       "\n";
  add("wellDepth", d.wellDepth);
  for (const DeviationSurveyPoint_t& p : d.deviationSurvey) {
    add("md", p.md);
    add("inclination", p.inclination);
    add("azimuth", p.azimuth);
  }
  add("dirty", d.measDirty * 4 + d.upscDirty * 2 + d.predDirty);
  add("fourierP", d.fourier->positionCoeffs.count);
  add("fourierL", d.fourier->loadCoeffs.count);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    s += std::string("config ") + c->name + "\n";
    for (double v : {c->sgFluid, c->viscosity, c->plungerDiameter, c->plungerLength, c->plungerFit,
                     c->tubingPressure, c->casingPressure, c->fluidLevel, c->srodPumpDepth, c->spm,
                     c->dampingUp, c->dampingDown, c->period})
      add("value", v);
    add("pointCount", c->pointCount);
    add("flags", c->needsUpdateCDTs * 2 + c->needsBuildFeaNodes);
    if (c->taperObj) {
      add("tapers", c->taperObj->count);
      add("rwf", c->taperObj->rwf);
      for (int i = 0; i < c->taperObj->count; ++i) {
        const TaperItem& t = c->taperObj->items[i];
        s += std::string("taper ") + t.id + "\n";
        for (double v : {t.L, t.D, t.W, t.T, t.E, t.R, t.RL, t.buoyantWeight, t.topDepth})
          add("t", v);
      }
    }
    if (c->tubingObj) {
      const TubingObj& u = *c->tubingObj;
      for (double v : {double(u.count), u.pumpDepth, u.anchorDepth, u.Kt, u.kToPump, u.totalLength})
        add("tubing", v);
      for (int i = 0; i < u.count; ++i)
        for (double v : {u.items[i].L, u.items[i].ID, u.items[i].OD, u.items[i].E}) add("u", v);
    }
    if (c->HasValidArrays())
      for (int i = 0; i < c->pointCount; ++i) {
        add("pos", c->surfacePosition[i]);
        add("load", c->surfaceLoad[i]);
      }
  }
  return s;
}

inline std::string Snapshot(dalv_opaque* h) { return Snapshot(Design(h)); }

// The same rod string and tubing on the diagnostic and predictive sides.
inline void SetOnBothSides(dalv_opaque* h, TaperBase_t* rods, int32_t count, TubingBase_t tube) {
  SetDiagTapers(h, rods, count, 1.0);
  SetPredTapers(h, rods, count, 1.0);
  SetDiagTubings(h, &tube, 1);
  SetPredTubings(h, &tube, 1);
}

// Two catalogue tapers of API D rods (the values of the grade and its
// sizes), a 5000 ft tubing of 2.875 in with the pump at its foot and the
// anchor at 4200 ft, on both sides of the design.
inline void SetSampleRodsAndTubing(dalv_opaque* h) {
  TaperBase_t rods[2] = {BuildTaperBase_t("API D", 2000, 0.875, 2.224, 115000, 30.5e6, 492, 25),
                         BuildTaperBase_t("API D", 3000, 0.75, 1.634, 115000, 30.5e6, 492, 25)};
  SetOnBothSides(h, rods, 2, TubingBase_t{5000, 2.441, 2.875, 1, 1, 1, 30.5e6, 1});
  WaveParams_t p = GetWaveParams(h);
  p.anchorDepthDiag = p.anchorDepthPred = 4200;
  SetWaveParams(h, p);
}

// A source design whose values all have at most six decimals.
inline void BuildSampleDesign(dalv_opaque* h) {
  SetSampleRodsAndTubing(h);
  SetDesignTitle(h, "Round Trip 7");
  SetComment(h, "Two tapers & a survey; <b>not</b> markup");
  WaveParams_t p = GetWaveParams(h);
  p.spmPred = 7.25;
  p.dampingUpPred = 0.15;
  p.dampingDownPred = 0.3;
  p.sgFluidPred = 0.985;
  p.viscosityPred = 3.5;
  p.plungerDiameterPred = 1.75;
  p.plungerLengthPred = 72;
  p.plungerFitPred = 0.007;
  p.tubingPressurePred = 125.25;
  p.casingPressurePred = 45;
  p.fluidLevelPred = 3500.5;
  SetWaveParams(h, p);
  double mia[] = {0, 0, 0, 2500, 12.5, 135.125, 5000, 20, 140.000001};
  SetDeviationSurveyWithMIA(h, 3, mia);
}

// The full design's document (tests/support/FullDesign.h) with `edit`
// applied, as a compact text.
inline std::string EditedFullDocument(const std::function<void(nlohmann::json&)>& edit) {
  DesignHandle source;
  full_design::Fill(source);
  nlohmann::json doc = BuildDesignJson(Design(source));
  edit(doc);
  return DumpJson(doc);
}

// `from` with the first `what` replaced by `with`; fails the test when `what`
// is not there.
inline std::string ReplacedFirst(std::string from, const std::string& what,
                                 const std::string& with) {
  const std::size_t at = from.find(what);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << what;
    return from;
  }
  return from.replace(at, what.size(), with);
}
