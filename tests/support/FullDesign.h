// A design with every value of the design document set away from its
// default: texts (with non-ASCII characters), client version, survey, both
// rod strings, tubings with pump and anchor depths, casings, run parameters
// (a plunger and fit with more decimals than the document keeps), a
// catalogue pumping unit, and a 400-point measured card with its own
// upscaled point count and Fourier term counts.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "base/Text.h"
#include "core/DalvObject.h"
#include "dalv/dalv.h"
#include "tests/support/DesignObject.h"
#include "tests/support/Records.h"

namespace full_design {

constexpr double kPlunger = 1.23456;  // in; the document reader keeps 1.2346
constexpr double kFit = 0.00349;      // in; the document reader keeps 0.003
constexpr int kCardPoints = 400;
constexpr int kUpscaledPoints = 1000;
constexpr int kPositionTerms = 30, kLoadTerms = 40;

// A closed card: position (in) and load (lb) at point i of n.
inline double CardPosition(int i, int n) { return 50.0 * (1.0 - std::cos(2 * M_PI * i / n)); }
inline double CardLoad(int i, int n) {
  const double a = 2 * M_PI * i / n;
  return 12000.0 + 4000.0 * std::sin(a) + 800.0 * std::sin(3 * a) - 250.0 * std::cos(5 * a);
}

inline TaperBase_t NamedTaper(const char* id, double L, double D, double T) {
  TaperBase_t t = MakeTaper(L, D);
  CopyText(t.id, id);
  t.T = T;
  return t;
}

inline CasingBase_t MakeCasing(double L, double OD, double ID, double weight, const char* type,
                               const char* grade) {
  CasingBase_t c{L, ID, OD, weight, {0}, {0}};
  CopyText(c.type, type);
  CopyText(c.grade, grade);
  return c;
}

inline void Fill(dalv_opaque* h) {
  dalv& d = Design(h);
  SetDesignTitle(h,
                 "Well 7 \xE2\x80\x93 S\xC3\xBC"
                 "d");
  SetComment(h, "Line one\nLine \"two\"\twith a tab and a backslash \\");
  d.SetDesignID("3f1c6d2e-design");
  SetClientVersion(h, "macOS", 3, 2, 1, 77);

  const double mia[] = {0,    0,    0,  1500, 2.5,  45,    3200,   12.25,
                        90.5, 5100, 20, 180,  6200, 18.75, 270.125};
  SetDeviationSurveyWithMIA(h, 5, const_cast<double*>(mia));

  const TaperBase_t diag[] = {NamedTaper("KD grade", 2000, 1.0, 115000),
                              NamedTaper("C grade", 2500, 0.875, 90000),
                              NamedTaper("C grade", 1700, 0.75, 90000)};
  SetDiagTapers(h, const_cast<TaperBase_t*>(diag), 3, 0.95);
  const TaperBase_t pred[] = {NamedTaper("D grade", 3000, 0.875, 115000),
                              NamedTaper("D grade", 3100, 0.75, 115000)};
  SetPredTapers(h, const_cast<TaperBase_t*>(pred), 2, 1.02);
  TubingBase_t tubing[] = {MakeTubing(3000, 2.875, 2.441, 30.5e6),
                           MakeTubing(3250, 2.375, 1.995, 30e6)};
  tubing[0].weight = 6.5;
  tubing[1].weight = 4.7;
  tubing[1].W = 4.6;
  tubing[1].T = 80000;
  tubing[1].R = 490;
  SetDiagTubings(h, tubing, 2);
  SetPredTubings(h, tubing, 1);
  const CasingBase_t casings[] = {MakeCasing(4000, 7.0, 6.366, 23, "production", "J-55"),
                                  MakeCasing(2300, 5.5, 4.892, 17, "liner", "N-80")};
  SetCasings(h, const_cast<CasingBase_t*>(casings), 2);

  WaveParams_t p = GetWaveParams(h);
  p.wellDepth = 6250;
  p.spmDiag = 7.5;
  p.spmPred = 8.25;
  p.dampingUpDiag = 0.15;
  p.dampingDownDiag = 0.1;
  p.dampingUpPred = 0.05;
  p.dampingDownPred = 0.08;
  p.sgFluidDiag = 0.95;
  p.sgFluidPred = 1.02;
  p.viscosityDiag = 2.5;
  p.viscosityPred = 3.5;
  p.plungerDiameterDiag = kPlunger;
  p.plungerLengthDiag = 120.125;
  p.plungerFitDiag = kFit;
  p.plungerDiameterPred = 1.75;
  p.plungerLengthPred = 96;
  p.plungerFitPred = 0.004;
  p.tubingPressureDiag = 120.5;
  p.casingPressureDiag = 45.25;
  p.tubingPressurePred = 110;
  p.casingPressurePred = 40;
  p.fluidLevelDiag = 4800;
  p.fluidLevelPred = 5000.5;
  p.pumpDepthDiag = 6150;
  p.anchorDepthDiag = 5900;
  p.pumpDepthPred = 6100;
  p.anchorDepthPred = 5000;
  p.fo = 1500;
  p.fillage = 0.85;
  p.compression = 1.2;
  p.usePumpingUnitForPosition = 1;
  SetWaveParams(h, p);

  PuInfo_t unit = d.pumpingUnit.GetInfo();
  unit.A = 111;
  unit.P = 114;
  unit.C = 96.05;
  unit.I = 96;
  unit.K = 151.34;
  unit.R = 37;
  unit.Torque = 228000;
  unit.Structure = 21300;
  unit.MaxStroke = 86;
  unit.isDoubleReducer = 1;
  unit.CBE = 12000;
  unit.B = 450;
  unit.Tau = 5.5;
  d.pumpingUnit.SetInfo(unit);
  CopyText(d.pumpingUnit.unitId, "C-228-213-86");
  d.pumpingUnit.crankHoleIndex = 2;
  d.pumpingUnit.inputMode = 'U';

  std::vector<double> positions, loads;
  for (int i = 0; i < kCardPoints; ++i) {
    positions.push_back(CardPosition(i, kCardPoints));
    loads.push_back(CardLoad(i, kCardPoints));
  }
  SetFourierCoeffCountPos(h, kPositionTerms);
  SetFourierCoeffCountLoad(h, kLoadTerms);
  SetUpscaledDynoPointCount(h, kUpscaledPoints);
  LoadDyn(h, positions.data(), loads.data(), kCardPoints, p.spmDiag);
}

}  // namespace full_design
