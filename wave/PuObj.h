// The surface pumping unit: from the unit's geometry and ratings it derives the
// stroke, the polished-rod position at a crank angle or a time step, torque
// factors, the counterbalance moment and the permissible-load curve.
//
// Families, chosen by the letter `Type`:
//   'C', 'R'  beam unit of the first geometry (a class I lever: the centre
//             bearing between pitman and polished rod); 'R' adds the crank
//             phase angle `Tau` to the counterbalance torque
//   'A', 'M'  beam unit of the second geometry (a class III lever: the bearing
//             at the rear end of the beam), stroke and position negated; 'A'
//             takes its counterbalance from the air-cylinder values
//   'X'       long-stroke belt unit (sprocket and belt)
//   'H'       hydraulic unit (trapezoidal motion in time)
//
// Beam geometry (in): A bearing to polished rod, C bearing to pitman pin,
// P pitman, R crank, K crankshaft to bearing, I its horizontal part.  Angles
// (rad): phi of the crankshaft-to-bearing line from the vertical, theta of
// the crank, beta between beam and pitman, psi between beam and the
// bearing-to-crankshaft line, alpha between pitman and crank.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string_view>

#include "dalv/dalv.h"

// Beam linkage at one crank angle.
struct PositionParms {
  double psi;  // beam angle, rad
  double J;    // crankshaft to pitman pin on the beam, in
};

// Angles and torque factor at one crank angle.
struct TorqueParams {
  double alpha;
  double beta;
  double psi;
  double J;
  double torqueFactor;  // in: polished-rod travel per radian of crank
  double theta;         // the crank angle asked for, rad
};

// Belt unit at one sprocket angle.
struct RotaflexPosition {
  double position;      // in
  double torqueFactor;  // in: d(position) / d(sprocket angle)
  double acceleration;  // in/s2
};

class PuObj {
 public:
  // The defaults of a conventional unit, geometry derived.
  PuObj();
  ~PuObj() = default;

  // The description block, byte for byte as the host's record.
  PuInfo_t GetInfo() const;
  // Replaces the description as every description setter does: clears the
  // belt and hydraulic inputs and the derived part (ResetDefaults), copies
  // the record over the description block and derives the geometry anew.
  void SetInfo(const PuInfo_t& info);

  // Sets every member after `strokeLength` to 0: the belt and hydraulic
  // inputs and everything derived.  The description stays.
  void ResetDefaults();

  // Derives everything from the description.  Always 1.  Logs one line for a
  // type letter it does not know, and one "Warning: " line when the stroke or
  // the torque factor at 90 degrees is not finite (a linkage that cannot
  // close, NaN dimensions); the values are kept as computed.
  int RecalcParams();

  // Beam linkage at crank angle theta (rad); psi = J = 0 outside the beam
  // families.
  PositionParms CalcPositionParms(double theta) const;
  // Angles and torque factor at a crank angle in degrees; alpha and the
  // torque factor are 0 outside the beam families.
  TorqueParams CalcTorqueParams(double thetaDegrees) const;
  // Maximum counterbalance moment (in-lb) from `torqueFactor90`.  For 'A' it
  // first rewrites `CBE` and `B` from the air-cylinder values.
  double CalcCbeM();
  // Counterbalance torque (in-lb) at crank angle theta (rad).
  double CalcCbeTorque(double theta) const;
  // The stroke (in) by the rule of RecalcParams, not stored.
  double CalcStrokeLength() const;

  // Polished-rod position (in) at time step `step` of a stroke of `points`
  // steps of `dt` s.  Beam units turn the crank once per stroke from theta = 0;
  // 'H' follows its trapezoid in time; 'X' gives 0 (its motion is not
  // followed in time).  Steps repeat every `points`; points <= 0 gives 0.  The
  // two trailing arguments are accepted and not read.
  double CalculateSurfacePositionFromTimeStep(int step, int points, double dt, double = 0.0,
                                              double = 0.0) const;

  // Belt unit at sprocket angle theta (rad, one cycle is `beltCycleAngle`)
  // and spm; three zeros for theta outside the cycle or NaN.
  RotaflexPosition CalcRotaflexPosition(double theta, double spm) const;

  // Permissible-load curve by family: positions (in) and the largest
  // polished-rod loads (lb) the gear reducer and the structure allow.  The
  // buffers must hold n entries; 'H' and 'X' write n points, the beam curve
  // its 72 points while below n (other n: one size message, and entries past
  // 71 stay untouched).  n = 0 writes nothing and returns 1; a null buffer
  // with n > 0 logs one line, writes nothing and returns 0.  Otherwise 1.
  int GetPermissibleLoads(double spm, double* positions, double* loads, unsigned long n) const;
  // Points the curve of this family writes for a request of n.
  unsigned long PermissibleLoadPoints(unsigned long n) const;
  int CalcPermissibleLoadBeam(double* positions, double* loads, unsigned long n) const;
  int CalcPermissibleLoadRotaflex(double spm, double* positions, double* loads,
                                  unsigned long n) const;
  int CalcPermissibleLoadHydraulic(double* positions, double* loads, unsigned long n) const;

  // `unitId` as stored, read with a bound of its size: a text without a zero
  // byte is all 32 bytes.
  std::string_view UnitId() const;

  // Points of the beam permissible-load curve, every 5 degrees of crank.
  static constexpr unsigned long kBeamCurvePoints = 72;

  // --- The description: exactly the layout of PuInfo_t. ---
  int32_t Rotate;             // sign of crank rotation
  double A;                   // in
  double P;                   // in
  double C;                   // in
  double I;                   // in
  double K;                   // in
  double R;                   // in
  double Torque;              // gear reducer rating, in-lb
  double Structure;           // structure rating, lb; cap of every permissible load
  double MaxStroke;           // in; the stroke of an 'H' unit
  char Type;                  // family letter
  dalv_bool isDoubleReducer;  // stored only
  double CBE;                 // counterbalance effect, lb
  double B;                   // structural unbalance, lb
  double Tau;                 // crank phase angle, degrees
  double Cyl;                 // air-balance values, read only for 'A'; DBL_MIN = unset
  double CylFactor;
  double S;

  // --- Stored and serialised only. ---
  char unitId[32] = {};  // catalogue unit identifier
  int32_t crankHoleIndex = 0;
  char inputMode = 'B';  // how the unit was entered

  double strokeLength = 100.0;  // in, set by RecalcParams

  // --- Cleared by ResetDefaults: belt and hydraulic inputs, then derived. ---
  double sprocketRadius = 0;         // 'X': r, in
  double sprocketDistance = 0;       // 'X': h, between the sprocket centres, in
  double beltLoadTerm1 = 0;          // 'X': added to every permissible load, lb
  double beltLoadTerm2 = 0;          // 'X': likewise, lb
  double beltTravelLoadTerm = 0;     // 'X': scaled by (1 - position / stroke), lb
  double hydUpstrokeTime = 0;        // 'H': time the upstroke ramp reaches the top, s
  double hydDownstrokeDuration = 0;  // 'H': length of the downstroke ramp, s
  double hydDownstrokeStart = 0;     // 'H': s
  double hydDownstrokeEnd = 0;       // 'H': s

  double phi = 0;
  double cSquared = 0, kSquared = 0, pSquared = 0, rSquared = 0;
  double twoKC = 0;
  double psiBottom = 0, psiTop = 0;  // beam angles at the two ends of the stroke
  double tauRad = 0;
  double counterbalanceMoment = 0;  // M, in-lb
  double torqueFactor90 = 0;        // in, at a crank angle of 90 degrees
  double beltLength = 0;            // 'X'
  double beltCycleAngle = 0;        // 'X': sprocket angle of one cycle, rad
  double beltStroke = 0;            // 'X'

 private:
  bool isBeam() const;
  // +1 for the families whose position is A x (psiBottom - psi), -1 for those
  // that negate it.
  double positionSign() const;
  // alpha of the beam families at crank angle theta, from beta and psi.
  double alphaAt(double theta, double beta, double psi) const;
  double betaAt(double theta) const;
  double hydraulicPosition(double t) const;
};
