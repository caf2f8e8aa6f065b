// The downhole pump as the predictive solvers see it: the valve states, the
// state machines that give the bottom node's displacement at every time
// step, plunger slippage and the chamber pressure.
//
// Displacements u are in ft, positive downward (a position in inches is
// -12 u); M is the bottom (pump) node.  With both valves closed the rods
// stretch against the fluid column like a spring; with the standing valve
// open they carry the fluid load; with the travelling valve open, none.
#pragma once

#include <cstdint>

class WaveConfig;

enum class PumpStates : int32_t {
  Initial = 0,     // no state yet
  LoadPickup = 1,  // plunger turned up at the bottom; both valves closed, load builds
  FullLoad = 2,    // load reached the fluid load; standing valve open
  Unloading = 3,   // plunger turned down at the top; both valves closed, load falls
  NoLoad = 4,      // load reached 0; travelling valve open
};

// Colour word (ARGB) of a pump-card point in `state`: red, green, blue,
// magenta, yellow for states 0..4, 0xFFF0F0F0 for any other value.
int32_t PumpStateColor(int32_t state);

// The design's values the pump model reads.
struct PumpFluid {
  double fo = 1000.0;      // fluid load on the plunger, lb
  double fillage = 1.0;    // 0..1
  double compression = 0;  // gas-compression exponent n; 0 = none
};

// What the pump model carries from one time step to the next.  Event e
// (entering state e, e = 1..4) is kept in entry e - 1.
struct PumpMemory {
  int32_t state = 0;
  int32_t eventStep[4] = {0, 0, 0, 0};
  double eventPosition[4] = {0, 0, 0, 0};  // bottom-node displacement, ft
  // Bottom-node displacement of the present level during the most recent
  // step spent in each state (standard machines only).
  double lastDispNoLoad = 0, lastDispPickup = 0, lastDispFullLoad = 0, lastDispUnloading = 0;

  void ClearEvents();
  // Enters `state` and records its event at `step`, bottom node at u.
  void Enter(PumpStates s, int step, double u);
  bool In(PumpStates s) const { return state == static_cast<int32_t>(s); }
  double P1() const { return eventPosition[0]; }  // at the last pickup
  double P3() const { return eventPosition[2]; }  // at the last start of unloading
};

// Partial fillage: with fillage < 1, a gas exponent n > 0 and a last plunger
// travel T = 12 (P1 - P3) above 2 in, the load on pickup and unloading
// follows a logistic curve of plunger position in place of the spring.
bool PartialFillageApplies(const PumpMemory& m, double fillage, double n);
// Strain (1/ft) of that curve at plunger position x (in) for pickup or
// unloading, where q = fo / EA is the full-load strain.  The curve is scaled
// between its values a and b at the two ends of the stage; ends closer than
// 1e-10 give 0, as does a strain that is not finite.  With `boundExponent`
// the exponent is held within [-500, 500].
double PartialFillageStrain(bool pickup, const PumpMemory& m, double fillage, double n, double q,
                            double x, bool boundExponent);

// Plunger slippage (bbl/d) past a plunger of diameter pdia with diametral
// clearance pc, length pl (in), fluid viscosity lv and pressure difference
// dpsi (psi) at spm.  A result that is not a finite number: one log line
// and 0.
double CalcSlippage(double spm, double pdia, double pc, double pl, double lv, double dpsi);
// Leak past the plunger in one time step of dt s while it travels
// plungertravel; 0 when dt, plungertravel, pl or lv is not above 0, and 0
// with one log line for a rate that is negative or not a number.
double CalcSlippageForTimeStep(double dt, double plungertravel, double pdia, double pc, double pl,
                               double lv, double dpsi);
// Chamber pressure (psi) between plunger displacements x1 and x2 (ft) of a
// plunger of `area` ft2, clamped to [intake, 1.5 x discharge] (and never
// negative).
double CalculatePumpChamberPressure(double x1, double x2, double area, double pdia, double pc,
                                    double lv, double fillage, double n, double intake,
                                    double discharge, double spm, PumpStates state);

// The two state machines of the standard solver: the standard one and the
// experimental one, which derives its fluid load from the pressures, the
// fillage and the gas factor and lowers it by the plunger slippage.
class PumpStateMachine {
 public:
  // Everything constant through a run is taken from PRED once: the bottom
  // node's area, modulus and length, the stretch of the tubing, the last
  // taper's EA and, for the experimental machine, the fluid load; and so is
  // every product and quotient of those that a step would otherwise form
  // again (the same operations on the same values: the same bits).
  PumpStateMachine(const WaveConfig& pred, const PumpFluid& fluid, PumpMemory& memory,
                   bool experimental);

  // Bottom-node displacement of the level being built: `next` holds its
  // nodes 0..M-1, `current` the present level.  Moves the state and records
  // its events at `step`.  An unknown state gives 0.
  inline double Next(int step, const double* next, const double* current);

  double stretch() const { return s_; }  // ft

 private:
  // A spring's stage: the bottom node held toward rest at `rest` by the
  // spring constant k per ft, kDx = k dx and denominator = k dx + 1.5.
  struct Spring {
    double kDx = 0, denominator = 0;
  };
  // Displacement giving the bottom node the load of the spring `k`: the
  // boundary rows of both machines.
  static double spring(double base, const Spring& k, double rest) {
    return (base + k.kDx * rest) / k.denominator;
  }
  static Spring springOf(double k, double dx) { return {k * dx, k * dx + 1.5}; }
  double pickup(double base, double u1) const {
    return curveFree_ ? spring(base, pickupSpring_, m_.lastDispNoLoad) : pickupCurve(base, u1);
  }
  double unloading(double base, double u1) const {
    return curveFree_ ? spring(base, spring_, m_.lastDispFullLoad + s_) : unloadingCurve(base, u1);
  }
  // The stages when a gas curve may apply (curveFree_ false).
  double pickupCurve(double base, double u1) const;
  double unloadingCurve(double base, double u1) const;
  // Axial stress at the bottom for bottom displacement u.
  double stress(double u, double base) const { return E_ * (1.5 * u - base) / dx_; }

  PumpMemory& m_;
  bool experimental_;
  int M_;
  double A_ = 0, E_ = 0, dx_ = 0;  // node M-1: ft2, psf, ft
  double fo_, fillage_, n_;
  double s_ = 0.01;       // stretch of the tubing under fo, ft (at least 0.01)
  double F_;              // fluid load of the machine, lb
  double k_;              // F / (s A E), 1/ft
  double kPickup_;        // k on pickup (the experimental machine lowers it by slippage)
  double fullLoad_;       // load carried in FullLoad, lb
  double fillageEA_ = 0;  // EA of the last taper, 0 when the curve cannot be used
  bool gas_;              // experimental: fillage < 1 and n > 0
  // Of the values above, once a run:
  bool curveFree_ = true;        // no gas curve: both stages are the springs alone
  Spring spring_;                // of k
  Spring pickupSpring_;          // of kPickup
  double fullLoadStrain_ = 0;    // dx fullLoad / (A E), the strain carried in FullLoad x dx
  double fullLoadStress_ = 0;    // F / A, the stress that ends the pickup
  double fillageStrain_ = 0;     // fo / fillageEA, the full-load strain of the curve
  double curveLoad_ = 0;         // dx F, the experimental gas curve's load x dx
  double pickupCurveEA_ = 0;     // 12 A E, the experimental pickup curve's scale
  double unloadingCurveEA_ = 0;  // -12 A E, the experimental unloading curve's scale
};

inline double PumpStateMachine::Next(int step, const double* next, const double* current) {
  const double u1 = next[M_ - 1];
  const double base = 2.0 * u1 - 0.5 * next[M_ - 2];  // 1.5 x the free end
  const double uk = current[M_];

  switch (static_cast<PumpStates>(m_.state)) {
    case PumpStates::Initial: {
      const double freeEnd = base / 1.5;
      m_.state = static_cast<int32_t>(PumpStates::NoLoad);
      m_.lastDispNoLoad = uk;
      if (freeEnd <= uk) m_.Enter(PumpStates::LoadPickup, step, freeEnd);
      return freeEnd;
    }
    case PumpStates::NoLoad: {
      const double freeEnd = base / 1.5;
      m_.lastDispNoLoad = uk;
      if (freeEnd < m_.lastDispUnloading)
        m_.Enter(PumpStates::Unloading, step, freeEnd);
      else if (freeEnd <= uk)
        m_.Enter(PumpStates::LoadPickup, step, freeEnd);
      return freeEnd;
    }
    case PumpStates::LoadPickup: {
      const double u = pickup(base, u1);
      m_.lastDispPickup = uk;
      if (u > m_.lastDispNoLoad)
        m_.Enter(PumpStates::NoLoad, step, u);
      else if (stress(u, base) >= fullLoadStress_)
        m_.Enter(PumpStates::FullLoad, step, u);
      return u;
    }
    case PumpStates::FullLoad: {
      const double u = (base + fullLoadStrain_) / 1.5;
      if (u > m_.lastDispPickup) {
        m_.Enter(PumpStates::LoadPickup, step, u);
      } else {
        m_.lastDispFullLoad = uk;
        if (u > uk) m_.Enter(PumpStates::Unloading, step, u);
      }
      return u;
    }
    case PumpStates::Unloading: {
      const double u = unloading(base, u1);
      m_.lastDispUnloading = uk;
      if (u < m_.lastDispFullLoad)
        m_.state = static_cast<int32_t>(PumpStates::FullLoad);  // a step back, no event
      else if (stress(u, base) <= 0)
        m_.Enter(PumpStates::NoLoad, step, u);
      return u;
    }
  }
  return 0.0;
}
