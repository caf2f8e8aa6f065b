#include "wave/PuObj.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "base/Log.h"
#include "base/MathHelpers.h"
#include "base/Text.h"

// The description block is the host's record byte for byte: the same members
// at the same offsets, so it is copied in and out as one block.
static_assert(std::is_standard_layout_v<PuObj> && std::is_trivially_copyable_v<PuObj>,
              "PuObj is copied as bytes");
#define DALV_PU_SAME_OFFSET(m) \
  static_assert(offsetof(PuObj, m) == offsetof(PuInfo_t, m), "PuObj." #m " offset")
DALV_PU_SAME_OFFSET(Rotate);
DALV_PU_SAME_OFFSET(A);
DALV_PU_SAME_OFFSET(P);
DALV_PU_SAME_OFFSET(C);
DALV_PU_SAME_OFFSET(I);
DALV_PU_SAME_OFFSET(K);
DALV_PU_SAME_OFFSET(R);
DALV_PU_SAME_OFFSET(Torque);
DALV_PU_SAME_OFFSET(Structure);
DALV_PU_SAME_OFFSET(MaxStroke);
DALV_PU_SAME_OFFSET(Type);
DALV_PU_SAME_OFFSET(isDoubleReducer);
DALV_PU_SAME_OFFSET(CBE);
DALV_PU_SAME_OFFSET(B);
DALV_PU_SAME_OFFSET(Tau);
DALV_PU_SAME_OFFSET(Cyl);
DALV_PU_SAME_OFFSET(CylFactor);
DALV_PU_SAME_OFFSET(S);
#undef DALV_PU_SAME_OFFSET
static_assert(offsetof(PuObj, unitId) >= sizeof(PuInfo_t), "description block ends before unitId");
// ResetDefaults clears the tail from sprocketRadius as bytes: it must hold
// doubles only, up to the end of the object.
static_assert(offsetof(PuObj, beltStroke) + sizeof(double) == sizeof(PuObj) &&
                  (sizeof(PuObj) - offsetof(PuObj, sprocketRadius)) == 23 * sizeof(double),
              "PuObj tail is the 23 doubles from sprocketRadius to beltStroke");

namespace {

constexpr double kHalfPi = M_PI / 2.0;

void fillDefaults(PuInfo_t& d) {
  std::memset(&d, 0, sizeof d);  // padding bytes too: the host sees them
  d.Rotate = 1;
  d.A = 129.0;
  d.P = 132.0;
  d.C = 111.07205;
  d.I = 111.0;
  d.K = 175.55;
  d.R = 42.0;
  d.Torque = 320000.0;
  d.Structure = 29800.0;
  d.MaxStroke = 100.0;
  d.Type = 'C';
  d.isDoubleReducer = 0;
  d.CBE = 15418.0;
  d.B = 550.0;
  d.Tau = 0.0;
  d.Cyl = DBL_MIN;  // DBL_MIN marks the air-balance values as unset
  d.CylFactor = DBL_MIN;
  d.S = DBL_MIN;
}

// The type letter as log text: the letter itself, or its code when it is not
// printable ASCII.
struct TypeText {
  char text[8];
};
TypeText typeText(char type) {
  TypeText out;
  const auto code = static_cast<unsigned char>(type);
  if (code >= 0x20 && code < 0x7F)
    std::snprintf(out.text, sizeof out.text, "%c", type);
  else
    std::snprintf(out.text, sizeof out.text, "0x%02X", code);
  return out;
}

// A curve request: n = 0 asks for nothing; a null buffer with n > 0 is
// refused with one line.
bool buffersGiven(const char* fn, const double* positions, const double* loads, unsigned long n) {
  if (positions && loads) return true;
  Logme("ERROR: %s: null %s buffer for %lu points, nothing written", fn,
        positions ? "load" : "position", n);
  return false;
}

}  // namespace

PuObj::PuObj() {
  PuInfo_t defaults;
  fillDefaults(defaults);
  std::memcpy(static_cast<void*>(this), &defaults, sizeof defaults);
  RecalcParams();
}

PuInfo_t PuObj::GetInfo() const {
  PuInfo_t info;
  std::memcpy(&info, static_cast<const void*>(this), sizeof info);
  return info;
}

void PuObj::SetInfo(const PuInfo_t& info) {
  ResetDefaults();
  std::memcpy(static_cast<void*>(this), &info, sizeof info);
  RecalcParams();
}

void PuObj::ResetDefaults() {
  std::memset(static_cast<void*>(&sprocketRadius), 0,
              sizeof(PuObj) - offsetof(PuObj, sprocketRadius));
}

std::string_view PuObj::UnitId() const {
  return std::string_view(unitId, FieldLength(unitId, sizeof unitId));
}

bool PuObj::isBeam() const { return Type == 'C' || Type == 'R' || Type == 'A' || Type == 'M'; }

double PuObj::positionSign() const { return (Type == 'A' || Type == 'M') ? -1.0 : 1.0; }

int PuObj::RecalcParams() {
  phi = std::asin(I / K);
  if (Type == 'M') phi += M_PI;
  if (Type == 'A') phi = M_PI - phi;

  cSquared = C * C;
  kSquared = K * K;
  pSquared = P * P;
  rSquared = R * R;
  twoKC = 2.0 * K * C;
  psiBottom = psiTop = 0.0;

  // The ends of the stroke come with crank and pitman in line: law of cosines
  // in the triangle of centre bearing, crankshaft and the beam's pitman pin,
  // whose third side is P + R (stretched) or P - R (folded).
  const double stretched = std::acos((kSquared + cSquared - (P + R) * (P + R)) / twoKC);
  const double folded = std::acos((kSquared + cSquared - (P - R) * (P - R)) / twoKC);
  switch (Type) {
    case 'C':
    case 'R':
      psiBottom = stretched;
      psiTop = folded;
      break;
    case 'A':
    case 'M':
      psiBottom = folded;
      psiTop = stretched;
      break;
    case 'X':
      beltLength = 2.0 * M_PI * sprocketRadius + 2.0 * sprocketDistance;
      beltCycleAngle = beltLength / sprocketRadius;
      beltStroke = 2.0 * sprocketRadius + sprocketDistance;
      break;
    case 'H': break;
    default: Logme("Unsupported Pumping Unit Type: %s", typeText(Type).text); break;
  }

  tauRad = degreesToRadians(Tau);
  torqueFactor90 = CalcTorqueParams(90.0).torqueFactor;
  counterbalanceMoment = CalcCbeM();
  strokeLength = CalcStrokeLength();

  if (!std::isfinite(strokeLength) || !std::isfinite(torqueFactor90))
    Logme(
        "Warning: pumping unit %s cannot be followed: stroke %g in, torque factor %g in at "
        "90 degrees (a linkage that does not close or a dimension that is not a number)",
        typeText(Type).text, strokeLength, torqueFactor90);
  return 1;
}

double PuObj::betaAt(double theta) const {
  const double d = theta - phi;
  return std::acos((cSquared + pSquared - kSquared - rSquared + 2.0 * K * R * std::cos(d)) /
                   (2.0 * C * P));
}

PositionParms PuObj::CalcPositionParms(double theta) const {
  if (!isBeam()) return {0.0, 0.0};
  const double d = theta - phi;
  const double J = std::sqrt(kSquared + rSquared - 2.0 * K * R * std::cos(d));
  const double crankSide = std::asin(R * std::sin(d) / J);
  switch (Type) {
    case 'C':
    case 'R': return {std::acos((cSquared + J * J - pSquared) / (2.0 * C * J)) - crankSide, J};
    case 'A': return {std::asin(P * std::sin(betaAt(theta)) / J) + crankSide, J};
    default:  // 'M'
      return {std::asin(P * std::sin(betaAt(theta)) / J) - crankSide, J};
  }
}

double PuObj::alphaAt(double theta, double beta, double psi) const {
  const double d = theta - phi;
  switch (Type) {
    case 'A': return d + beta + psi;
    case 'C':
    case 'R': return beta + psi - d;
    case 'M': return d - beta - psi;
    default: return 0.0;
  }
}

TorqueParams PuObj::CalcTorqueParams(double thetaDegrees) const {
  TorqueParams t;
  t.theta = degreesToRadians(thetaDegrees);
  t.beta = betaAt(t.theta);
  const PositionParms linkage = CalcPositionParms(t.theta);
  t.psi = linkage.psi;
  t.J = linkage.J;
  t.alpha = alphaAt(t.theta, t.beta, t.psi);
  t.torqueFactor = isBeam() ? std::sin(t.alpha) * (A * R * Rotate / C) / std::sin(t.beta) : 0.0;
  return t;
}

double PuObj::CalcCbeM() {
  switch (Type) {
    case 'A':
      CBE = CylFactor * (Cyl - S);
      B = CylFactor * S;
      return torqueFactor90 * (CBE - B);
    case 'C': return std::fabs(torqueFactor90 * (CBE - B));
    case 'M': return std::fabs(torqueFactor90 * (CBE - B) / std::sin(tauRad + kHalfPi));
    case 'R': return std::fabs(torqueFactor90 * (CBE - B) / std::sin(kHalfPi - tauRad));
    default: return 0.0;
  }
}

double PuObj::CalcCbeTorque(double theta) const {
  const double m = counterbalanceMoment * Rotate;
  switch (Type) {
    case 'A':
    case 'C': return m * std::sin(theta);
    case 'M': return m * std::sin(theta + tauRad);
    case 'R': return m * std::sin(theta - tauRad);
    default: return 0.0;
  }
}

double PuObj::CalcStrokeLength() const {
  if (Type == 'X') return beltStroke;
  if (Type == 'H') return MaxStroke;
  if (!isBeam()) return 0.0;
  return positionSign() * A * (psiBottom - psiTop);
}

double PuObj::hydraulicPosition(double t) const {
  // Up ramp, dwell at the top, down ramp, rest at the bottom.  A ramp without
  // length (the times are 0 unless a design file gives them) stays at 0.
  if (t <= hydUpstrokeTime) return hydUpstrokeTime > 0.0 ? strokeLength * t / hydUpstrokeTime : 0.0;
  if (t <= hydDownstrokeStart) return strokeLength;
  if (t <= hydDownstrokeEnd)
    return hydDownstrokeDuration > 0.0
               ? strokeLength * (1.0 - (t - hydDownstrokeStart) / hydDownstrokeDuration)
               : 0.0;
  return 0.0;
}

double PuObj::CalculateSurfacePositionFromTimeStep(int step, int points, double dt, double,
                                                   double) const {
  if (points <= 0 || Type == 'X') return 0.0;
  // The step within its stroke, 0..points-1 also for a negative step: every
  // stroke repeats the first exactly.
  int j = step % points;
  if (j < 0) j += points;
  if (Type == 'H') return hydraulicPosition(j * dt);
  // One crank turn per stroke, starting at theta = 0.
  const double theta = degreesToRadians(360.0 / points * j);
  return positionSign() * A * (psiBottom - CalcPositionParms(theta).psi);
}

RotaflexPosition PuObj::CalcRotaflexPosition(double theta, double spm) const {
  const double r = sprocketRadius;
  const double L = beltCycleAngle;
  const double S = strokeLength;
  const double omega = L * spm / 60.0;
  const double rw2 = r * omega * omega;
  if (theta >= 0.0 && theta <= kHalfPi)  // quarter turn up from the bottom
    return {r * (1.0 - std::cos(theta)), r * std::sin(theta), rw2 * std::cos(theta)};
  if (theta > kHalfPi && theta <= L / 2.0 - kHalfPi)  // straight run up
    return {r * (theta - kHalfPi) + r, r, 0.0};
  if (theta > L / 2.0 - kHalfPi && theta <= L / 2.0 + kHalfPi) {  // half turn over the top
    const double u = theta - L / 2.0 + kHalfPi;
    return {S - r + r * std::sin(u), r * std::cos(u), -rw2 * std::sin(u)};
  }
  if (theta > L / 2.0 + kHalfPi && theta <= L - kHalfPi)  // straight run down
    return {S - r - r * (theta - L / 2.0 - kHalfPi), -r, 0.0};
  if (theta > L - kHalfPi && theta <= L)  // quarter turn down to the bottom
    return {r * (1.0 - std::cos(L - theta)), -r * std::sin(L - theta), rw2 * std::cos(L - theta)};
  return {0.0, 0.0, 0.0};
}

int PuObj::GetPermissibleLoads(double spm, double* positions, double* loads,
                               unsigned long n) const {
  if (Type == 'H') return CalcPermissibleLoadHydraulic(positions, loads, n);
  if (Type == 'X') return CalcPermissibleLoadRotaflex(spm, positions, loads, n);
  return CalcPermissibleLoadBeam(positions, loads, n);
}

unsigned long PuObj::PermissibleLoadPoints(unsigned long n) const {
  return (Type == 'H' || Type == 'X') ? n : std::min(n, kBeamCurvePoints);
}

int PuObj::CalcPermissibleLoadBeam(double* positions, double* loads, unsigned long n) const {
  if (n == 0) return 1;
  if (!buffersGiven(__func__, positions, loads, n)) return 0;
  if (n != kBeamCurvePoints) Logme("Error: CalcPermissibleLoadBeam array size");
  const unsigned long count = PermissibleLoadPoints(n);
  const double sign = positionSign();
  for (unsigned long i = 0; i < count; ++i) {
    const TorqueParams p = CalcTorqueParams(5.0 * static_cast<double>(i));
    // Net torque on the reducer at its rating, divided by the torque factor.
    // A zero factor (no stroke, no rotation) lets the structure alone limit
    // the load, as does a load that is not a number.
    const double load = (Torque + CalcCbeTorque(p.theta)) / p.torqueFactor + B;
    loads[i] = (p.torqueFactor == 0.0 || std::isnan(load)) ? Structure : std::min(load, Structure);
    positions[i] = sign * A * (psiBottom - p.psi);
  }
  return 1;
}

int PuObj::CalcPermissibleLoadRotaflex(double spm, double* positions, double* loads,
                                       unsigned long n) const {
  if (n == 0) return 1;
  if (!buffersGiven(__func__, positions, loads, n)) return 0;
  for (unsigned long i = 0; i < n; ++i) {
    const double theta = beltCycleAngle * static_cast<double>(i) / static_cast<double>(n);
    const RotaflexPosition at = CalcRotaflexPosition(theta, spm);
    positions[i] = at.position;
    const double load = Torque / at.torqueFactor + beltLoadTerm1 + beltLoadTerm2 +
                        beltTravelLoadTerm * (1.0 - at.position / strokeLength);
    loads[i] = (at.torqueFactor == 0.0 || std::isnan(load))
                   ? Structure
                   : std::max(0.0, std::min(load, Structure));
  }
  return 1;
}

int PuObj::CalcPermissibleLoadHydraulic(double* positions, double* loads, unsigned long n) const {
  if (n == 0) return 1;
  if (!buffersGiven(__func__, positions, loads, n)) return 0;
  const double load = std::round(Structure);  // halves away from zero
  for (unsigned long i = 0; i < n; ++i) {
    positions[i] = strokeLength * static_cast<double>(i) / static_cast<double>(n);
    loads[i] = load;
  }
  return 1;
}
