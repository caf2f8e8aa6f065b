/*
 * Gives the bottom node of the rod string its boundary condition through a pump stroke. The
 * PumpStateMachine constructor reduces the design to constants once; Next then picks the stage
 * from the state in PumpMemory and, where a gas correction may apply, calls the pickup and
 * unloading curves here. Those curves are shaped by P1 and P3, the positions Enter last recorded,
 * so each stroke depends on events before it. The slippage and chamber pressure functions keep no
 * state of their own; the constructor uses CalcSlippage to weaken the experimental machine's load
 * and pickup spring.
 */
#include "wave/PumpModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "wave/EngineConstants.h"
#include "wave/WaveConfig.h"

namespace {

// Indexed by the PumpStates value, so the order must follow the enum, and a new state needs an
// entry here and a higher bound in PumpStateColor.
constexpr int32_t kStateColors[] = {
    static_cast<int32_t>(0xFFFF0000u),  // Initial: red
    static_cast<int32_t>(0xFF00FF00u),  // LoadPickup: green
    static_cast<int32_t>(0xFF0000FFu),  // FullLoad: blue
    static_cast<int32_t>(0xFFFF00FFu),  // Unloading: magenta
    static_cast<int32_t>(0xFFFFFF00u),  // NoLoad: yellow
};
constexpr int32_t kUnknownStateColor = static_cast<int32_t>(0xFFF0F0F0u);

// Least stretch of the tubing the standard machines work with, ft.
constexpr double kMinStretch = 0.01;
constexpr double kAtmospherePsi = 14.7;

void logSlippage(double spm, double pdia, double pc, double pl, double lv, double dpsi) {
  Logme("Invalid Slippage value spm:%lf, pdia:%lf, pc:%lf, pl:%lf, lv:%lf, dpsi:%lf", spm, pdia, pc,
        pl, lv, dpsi);
}

}  // namespace

int32_t PumpStateColor(int32_t state) {
  // A negative state wraps to a large unsigned value, so one comparison covers both ends of the
  // range.
  const auto i = static_cast<uint32_t>(state);
  return i < 5u ? kStateColors[i] : kUnknownStateColor;
}

// Makes P1 and P3 equal, so the travel between them is 0 and the gas curves stay off until new
// events part them. The state and the last displacements are kept.
void PumpMemory::ClearEvents() {
  for (int e = 0; e < 4; ++e) {
    eventStep[e] = 0;
    eventPosition[e] = 0;
  }
}

// s must not be Initial: its value 0 would index entry -1.
void PumpMemory::Enter(PumpStates s, int step, double u) {
  state = static_cast<int32_t>(s);
  eventStep[state - 1] = step;
  eventPosition[state - 1] = u;
}

bool PartialFillageApplies(const PumpMemory& m, double fillage, double n) {
  return fillage < 1.0 && n > 0.0 && kInchesPerFoot * (m.P1() - m.P3()) > 2.0;
}

double PartialFillageStrain(bool pickup, const PumpMemory& m, double fillage, double n, double q,
                            double x, bool boundExponent) {
  const double T = kInchesPerFoot * (m.P1() - m.P3());  // last plunger travel, in
  const double x0 = pickup ? -kInchesPerFoot * m.P1() : -kInchesPerFoot * m.P1() + fillage * T;
  // With P1 = 0, P3 = -8 ft and fillage 0.75, T is 96 in: unloading runs between x0 = 72 in, where
  // the strain is 0, and x1 = 96 in, the top, where it is q.
  const double x1 = pickup ? std::min(x0 + 0.5 / n, T * (1.0 - fillage)) : -kInchesPerFoot * m.P3();
  // Puts the exponent at x0 at -10 whatever n is, so the stage lies on the flat upper tail of the
  // logistic. There b - a is small against height, hence the rescaling to 0..q below.
  const double centre = x0 - 10.0 / n;
  const double height = q + 1000.0;
  const auto curve = [&](double y) {
    double e = -n * (y - centre);
    if (boundExponent) e = std::min(std::max(e, -500.0), 500.0);
    return height / (std::exp(e) + 1.0);
  };
  const double a = curve(x0);
  const double b = curve(x1);
  // The negated comparison also catches a NaN in a or b.
  if (!(std::fabs(b - a) >= 1e-10)) return 0.0;
  const double D = (curve(x) - a) * q / (b - a);
  return std::isfinite(D) ? D : 0.0;
}

double CalcSlippage(double spm, double pdia, double pc, double pl, double lv, double dpsi) {
  const double slip = std::pow(pc, 1.52) * ((1.0 + 0.14 * spm) * 453.0 * pdia * dpsi) / pl / lv;
  // A viscosity or plunger length of 0 gives an infinity, 0 / 0 a NaN:
  // neither is a slippage.
  if (!std::isfinite(slip)) {
    logSlippage(spm, pdia, pc, pl, lv, dpsi);
    return 0.0;
  }
  return slip;
}

double CalcSlippageForTimeStep(double dt, double plungertravel, double pdia, double pc, double pl,
                               double lv, double dpsi) {
  if (!(plungertravel > 0 && dt > 0 && pl > 0 && lv > 0)) return 0.0;
  const double rate = plungertravel / dt * 4.711758333333333 * pdia * pc +
                      pc * pc * pc * pdia * 9403.865625 * dpsi / (pl * lv);
  if (rate >= 0) return rate * dt;
  Logme(
      "Invalid Slippage rate in CalcSlippageForTimeStep dt:%lf, plungertravel:%lf, pdia:%lf, "
      "pc:%lf, pl:%lf, lv:%lf, dpsi:%lf",
      dt, plungertravel, pdia, pc, pl, lv, dpsi);
  return 0.0;
}

double CalculatePumpChamberPressure(double x1, double x2, double area, double pdia, double pc,
                                    double lv, double fillage, double n, double intake,
                                    double discharge, double spm, PumpStates state) {
  // Displacements grow downward, so this is positive when x1 lies above x2: 1 and 1.5 ft give 6
  // in.
  const double a = -kInchesPerFoot * (x1 - x2);  // plunger travel, in
  const double dP = std::max(discharge - intake, 0.0);
  // The routine has no plunger length: the slippage is taken over one
  // plunger diameter.
  double f = 0.0;
  if (pdia > 0 && pc > 0 && lv > 0 && dP > 0) f = CalcSlippage(spm, pdia, pc, pdia, lv, dP);
  const double leak = f > 0 ? f / spm : 0.0;  // over one stroke of 60 / spm s
  const double v = std::max(a * area * kSquareInchesPerSquareFoot - leak, 0.0);
  const double g = area * kSquareInchesPerSquareFoot * kInchesPerFoot;
  const bool gas = fillage < 1.0 && n > 0.0;

  double p = intake;
  switch (state) {
    case PumpStates::Unloading:
      if (a < 0) {
        if (gas) {
          double r = g > 0 ? 1.0 - v / (g * fillage) : 1.0;
          if (!(r >= 0.1)) r = 0.1;
          p = discharge * std::pow(r, n);
        } else {
          p = discharge - dP * std::min(std::fabs(a) / kInchesPerFoot, 1.0);
        }
      } else {
        p = discharge;
      }
      break;
    case PumpStates::FullLoad:
      // A slippage of 50 takes 5 % off the discharge pressure; from 100 on the loss stays at 10 %.
      p = f > 0 ? discharge * std::max(1.0 - 0.001 * f, 0.9) : discharge;
      break;
    case PumpStates::LoadPickup:
      if (a > 0) {
        if (gas) {
          // g is the volume of one foot of travel. With no leak, 6 in of travel at fillage 0.5
          // give r = 0.5 / 0.5 + 1 = 2, so n = 1 doubles the intake pressure.
          double r = g > 0 ? v / (g * (1.0 - fillage)) + 1.0 : 1.0;
          if (!(r >= 1.0)) r = 1.0;
          p = intake * std::pow(r, n);
        } else {
          p = intake + dP * std::min(a / kInchesPerFoot, 1.0);
        }
      }
      break;
    default: break;
  }
  if (p < 0) p = 0;
  if (p < intake) p = intake;
  // Applied last, so this cap wins over the intake floor when intake exceeds 1.5 x discharge.
  if (p > 1.5 * discharge) p = 1.5 * discharge;
  return p;
}

PumpStateMachine::PumpStateMachine(const WaveConfig& pred, const PumpFluid& fluid,
                                   PumpMemory& memory, bool experimental)
    : m_(memory),
      experimental_(experimental),
      M_(pred.nodeCount),
      fo_(fluid.fo),
      fillage_(fluid.fillage),
      n_(fluid.compression),
      gas_(fluid.fillage < 1.0 && fluid.compression > 0.0) {
  if (const FiniteElementNode* bottom = pred.GetFeaNodePump()) {
    A_ = bottom->areaFt2;
    E_ = bottom->modulusPsf;
    dx_ = bottom->DX;
  }
  // Stretch of the tubing under the fluid load; rods without tubing (or a
  // tubing of no stiffness) take the least stretch.
  double kt = pred.HasValidTubing() ? pred.tubingObj->Kt : std::numeric_limits<double>::infinity();
  if (!std::isfinite(kt)) kt = 0;
  // fo = 6000 and Kt = 5000 give 1.2 in, or 0.1 ft. With kt at 0, s_ keeps its default of 0.01, so
  // it can divide in k_.
  if (kt > 0) s_ = std::max(1.0 / kt * fo_ / kInchesPerFoot, kMinStretch);

  F_ = fo_;
  fullLoad_ = fo_;
  double slipFactor = 1.0;
  if (experimental_) {
    const double dP =
        std::max(pred.tubingPressure + pred.GetPumpDepth() * pred.sgFluid * kFluidGradient -
                     pred.casingPressure,
                 0.0);
    double h = 0.0;
    if (pred.plungerFit > 0 && pred.plungerLength > 0 && pred.viscosity > 0 && dP > 0)
      h = CalcSlippage(pred.spm, pred.plungerDiameter, pred.plungerFit, pred.plungerLength,
                       pred.viscosity, dP);
    const double gasFactor =
        gas_ ? std::pow(1.0 + dP / kAtmospherePsi * (1.0 - fillage_), 1.0 / n_) : 1.0;
    const double plungerArea = M_PI * pred.plungerDiameter * pred.plungerDiameter / 4.0;  // in2
    if (plungerArea / kSquareInchesPerSquareFoot > 0) F_ = plungerArea * dP * fillage_ * gasFactor;
    const double strokeArea = plungerArea * pred.spm * 60.0;
    if (h > 0 && strokeArea > 0) slipFactor = std::max(1.0 - h / strokeArea, 0.5);
    // Only the load carried in FullLoad drops, by 1 % per unit of h and at most 40 %; the stress
    // that ends the pickup still comes from the full F_.
    fullLoad_ = h > 0 ? F_ * std::max(1.0 - 0.01 * h, 0.6) : F_;
  } else if (gas_) {
    // The partial-fillage curve scales by the last taper's EA.
    const TaperItem* last = pred.taperObj ? pred.taperObj->GetLastValidTaper() : nullptr;
    if (last)
      fillageEA_ = last->EA;
    else
      Logme("Warning: %s Trying to get a taper before it was set", pred.name);
  }
  // Chosen so that a plunger moved by s_ from the spring's rest point changes the strain by F / (A
  // E), the whole fluid load. Pickup rests at the last NoLoad position, unloading at the last
  // FullLoad position plus s_.
  k_ = F_ / (s_ * A_ * E_);
  kPickup_ = k_ * slipFactor;

  curveFree_ = experimental_ ? !gas_ : !(fillageEA_ > 0);
  spring_ = springOf(k_, dx_);
  pickupSpring_ = springOf(kPickup_, dx_);
  fullLoadStrain_ = dx_ * fullLoad_ / (A_ * E_);
  fullLoadStress_ = F_ / A_;
  // Infinite when fillageEA_ is 0, but then never read: the standard curves test fillageEA_ first.
  fillageStrain_ = fo_ / fillageEA_;
  curveLoad_ = dx_ * F_;
  pickupCurveEA_ = kInchesPerFoot * A_ * E_;
  unloadingCurveEA_ = -kInchesPerFoot * A_ * E_;
}

double PumpStateMachine::pickupCurve(double base, double u1) const {
  if (experimental_) {
    double u = spring(base, pickupSpring_, m_.lastDispNoLoad);
    const double span = (m_.P3() - m_.P1()) * (1.0 - fillage_);
    if (gas_ && span != 0.0) {
      // One plus the rise since pickup over the unfilled part of the last travel. With 8 ft of
      // travel and fillage 0.75 that part is 2 ft, so a 1 ft rise gives t = 1.5.
      const double t =
          (-kInchesPerFoot * u1 + kInchesPerFoot * m_.P1()) / (span * -kInchesPerFoot) + 1.0;
      if (t > 0) u += curveLoad_ * (std::pow(t, n_) - 1.0) / pickupCurveEA_ / 1.5;
    }
    return u;
  }
  if (fillageEA_ > 0 && PartialFillageApplies(m_, fillage_, n_)) {
    const double D =
        PartialFillageStrain(true, m_, fillage_, n_, fillageStrain_, -kInchesPerFoot * u1, true);
    return (base + dx_ * std::fabs(D)) / 1.5;
  }
  return spring(base, spring_, m_.lastDispNoLoad);
}

double PumpStateMachine::unloadingCurve(double base, double u1) const {
  if (experimental_) {
    double u = spring(base, spring_, m_.lastDispFullLoad + s_);
    const double travel = -kInchesPerFoot * (m_.P3() - m_.P1());
    const double span = (1.0 - fillage_) * travel;
    if (gas_ && span != 0.0) {
      // Falls from 1 at the top to 0 at the fluid level. With 96 in of travel and fillage 0.75, a
      // plunger 84 in above the bottom gives (84 - 72) / 24 = 0.5.
      const double t =
          (-kInchesPerFoot * u1 - (-kInchesPerFoot * m_.P1() + fillage_ * travel)) / span;
      if (t > 0 && t < 1) u += curveLoad_ * (1.0 - std::pow(t, n_)) / unloadingCurveEA_ / 1.5;
    }
    return u;
  }
  if (fillageEA_ > 0 && PartialFillageApplies(m_, fillage_, n_)) {
    const double D =
        PartialFillageStrain(false, m_, fillage_, n_, fillageStrain_, -kInchesPerFoot * u1, true);
    // D keeps its sign, unlike on pickup: below the fluid level it turns negative, and a stress of
    // 0 or less is what lets Next leave Unloading.
    return (base + dx_ * D) / 1.5;
  }
  return spring(base, spring_, m_.lastDispFullLoad + s_);
}
