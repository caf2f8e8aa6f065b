// Shared helpers of the design-file tests: fixtures, the design object behind
// a handle, and a snapshot of everything a reader may change.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/DalvObject.h"
#include "tests/support/TempFolder.h"

inline dalv& Design(dalv_opaque* h) { return *reinterpret_cast<dalv*>(h); }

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
  s += std::string("title=") + d.designTitle + "\ncomment=" + d.comment + "\nid=" + d.designId + "\n";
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
