// Discretisation of a run configuration in time and depth: the time step,
// the predictive point count, the damping coefficients and the node array
// with every coefficient the solvers use.
//
// Diagnostic configurations take dt from the measured card and refine nodes
// until none is longer than the wave travels in one step (c dt); the
// predictive one chooses dt from the nodes and coarsens nodes until none is
// shorter than c dt.  dt is itself often L/c, so the stability compares and
// the counts derived from them allow a relative rounding of 1e-9.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "base/Log.h"
#include "wave/EngineConstants.h"
#include "wave/WaveConfig.h"

namespace {

constexpr double kStabilityTolerance = 1e-9;
constexpr double kMassFactor =
    kSquareInchesPerSquareFoot * kGravity;  // 4633.0416: A R / this is mass per ft
constexpr double kInverseGravity = 1.0 / kGravity;
// The older predictive algorithm always uses this many nodes.
constexpr int kAlgorithm1Nodes = 23;

bool longerThan(double dx, double vdt) { return dx > vdt * (1 + kStabilityTolerance); }
bool shorterThan(double dx, double vdt) { return dx < vdt * (1 - kStabilityTolerance); }
double floorTolerant(double x) { return std::floor(x * (1 + kStabilityTolerance)); }
double ceilTolerant(double x) { return std::ceil(x * (1 - kStabilityTolerance)); }

// A count held in double as an int for a log line: saturated, NaN as 0.
int countForLog(double n) {
  if (!(n > 0)) return 0;
  return n >= INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

}  // namespace

bool WaveConfig::storePredStep(double step, double points) {
  if (!(points >= 0 && points <= kMaxCardPoints)) {
    Logme(
        "ERROR: %s predictive point count %.0f (time step %g s at %g spm) is beyond the %d a "
        "card holds: refused",
        name, points, step, spm, kMaxCardPoints);
    return false;
  }
  dt = step;
  pointCount = static_cast<int32_t>(points);
  return ClearAndReallocArrays() == 1;
}

int WaveConfig::UpdateCDTs() {
  if (!taperObj) {
    Logme("Warning: %s UpdateCDTs() called before the taper was set", name);
    return 0;
  }
  const TaperObj& rods = *taperObj;
  if (rods.validCount < 1) {
    Logme("Warning: %s UpdateCDTs() called with no taper longer than 0 ft", name);
    return 0;
  }
  if (isDiag) {
    if (pointCount < 1) {
      Logme("Warning: %s UpdateCDTs() called without valid PointCount", name);
      return 0;
    }
    dt = period / pointCount;
  } else if (algorithm == 1) {
    const double vmax = rods.GetFastestWaveVelocity();
    const double step = rods.totalLength / (kAlgorithm1Nodes - 1) / vmax / 1.15;
    if (!storePredStep(step, std::round(period / step))) return 0;
    // The node count changes here; nodes of another count must not outlive it.
    if (nodeCount != kAlgorithm1Nodes) freeFeaNodes();
    nodeCount = nodesPerSection = kAlgorithm1Nodes;
  } else {
    const double step = FindOptimalPredDT();
    if (!storePredStep(step, std::ceil(period / step))) return 0;
  }
  const double vmin = rods.GetSlowestWaveVelocity();
  dampCoefUp = dampingUp * M_PI * vmin / (2.0 * rods.totalLength);
  dampCoefDown = dampingDown * M_PI * vmin / (2.0 * rods.totalLength);
  dampCoefUpDt = dampCoefUp * dt;
  dampCoefDownDt = dampCoefDown * dt;
  return 1;
}

double WaveConfig::FindOptimalPredDT() {
  const TaperObj* rods = taperObj.get();
  const double vmax = rods ? rods->GetFastestWaveVelocity() : DBL_MIN;
  const double lmin = rods ? rods->GetShortestTaperLength() : DBL_MAX;
  const int minNodes = std::max(minNodesPerTaper, 1);
  const double nd = std::ceil(lmin / desiredNodeLength);
  const double dxMin = lmin / minNodes;

  double step;
  int nodes;
  if (nd < minNodes) {
    step = dxMin / vmax;
    nodes = minNodes;
  } else {
    step = period / desiredPointCount;
    nodes = countForLog(nd);
  }
  double dx = dxMin;
  if (dxMin > desiredNodeLength) {
    step = desiredNodeLength / vmax;
    nodes = countForLog(nd);
    dx = desiredNodeLength;
  }
  if (shorterThan(dx, vmax * step)) {
    const double vDt = vmax * step;
    Logme(
        "TODO: FindOptimalPredDT() FAIL stability tmpPointCount:%d tmpNodeCount:%d tmpDX:%f "
        "tmpDT:%f, vDt:%f",
        countForLog(std::ceil(period / step)), nodes, dx, step, vDt);
    step = dx / vmax;
    Logme(
        "TODO: FindOptimalPredDT() NEW --------> tmpPointCount:%d tmpNodeCount:%d tmpDX:%f "
        "tmpDT:%f, vDt:%f",
        countForLog(std::ceil(period / step)), nodes, dx, step, vDt);
  }
  nodesPerSection = nodes;
  return step;
}

// Node count and length of every valid taper, into the taper items and
// `counts`; the total, counted in double so that no conversion overflows
// before the caller checks it.  minNodeLength comes down to the shortest
// node.  The older predictive algorithm lays nodesPerSection nodes along the
// whole string instead.
double WaveConfig::countTaperNodes(TaperObj& rods, double* counts) {
  const bool olderPred = !isDiag && algorithm == 1;
  double total = 0;
  for (int k = 0; k < rods.count; ++k) {
    TaperItem& t = rods.items[k];
    t.nodeCount = 0;
    t.nodeLength = 0;
    if (!t.IsValid()) continue;
    const double vdt = t.waveVelocity * dt;
    double n, dx;
    if (isDiag) {
      n = std::floor(t.L / diagNodeLength);
      if (n < minNodesPerTaper) {
        Logme(
            "Warning: %s Taper #%d - the desired node length (%0.1fft) resulted in a count (of "
            "%d) less than the desired count #%d",
            name, k, diagNodeLength, countForLog(n), minNodesPerTaper);
        n = minNodesPerTaper;
      }
      if (!(n >= 1)) n = 1;
      dx = t.L / n;
      if (longerThan(dx, vdt)) {
        Logme(
            "WARN: DIAG stability: %s Taper #%d - nodeLength (%0.1fft) was longer than vDt "
            "(%0.1f) (current tmpNodeCount: %d)",
            name, k, dx, vdt, countForLog(n));
        n = std::max(ceilTolerant(t.L / vdt), 1.0);
        dx = t.L / n;
        Logme(">>>>>>>>>>>>>>>- nodeLength %0.1fft tmpNodeCount: %d", dx, countForLog(n));
      }
    } else {
      n = std::max(nodesPerSection, 1);
      dx = olderPred ? rods.totalLength / std::max(n - 1, 1.0) : t.L / n;
      if (shorterThan(dx, vdt)) {
        Logme(
            "WARN: PRED Stability: %s Taper #%d - nodeLength (%0.1fft) was shorter than vDt "
            "(%0.1f) (current tmpNodeCount: %d)",
            name, k, dx, vdt, countForLog(n));
        n = std::max(floorTolerant(t.L / vdt), 1.0);
        dx = t.L / n;
        Logme(">>>>>>>>>>>>>>>- nodeLength %0.1fft tmpNodeCount: %d", dx, countForLog(n));
      }
    }
    minNodeLength = std::min(minNodeLength, dx);
    t.nodeLength = dx;
    t.nodeCount = countForLog(n);
    counts[k] = n;
    total += n;
  }
  return olderPred ? nodesPerSection : total;
}

void WaveConfig::BuildFeaNodes() {
  if (!taperObj || !taperObj->items) {
    Logme("Warning: %s BuildFeaNodes() was called before Rod Taper was set", name);
    return;
  }
  freeFeaNodes();
  nodeCount = 0;  // until nodes are built
  minNodeLength = DBL_MAX;
  TaperObj& rods = *taperObj;
  if (rods.count < 1 || rods.validCount < 1) {
    Logme("Invalid Node Count");
    return;
  }
  if (!(std::isfinite(dt) && dt > 0)) {
    Logme("Warning: %s BuildFeaNodes() needs a time step above 0 (dt %g): no nodes", name, dt);
    return;
  }

  const bool olderPred = !isDiag && algorithm == 1;
  std::vector<double> counts(static_cast<std::size_t>(rods.count), 0.0);
  const double total = countTaperNodes(rods, counts.data());

  if (!(total >= 1)) {
    Logme("Invalid Node Count");
    return;
  }
  if (total > kMaxFeaNodes) {
    Logme("ERROR: %s BuildFeaNodes() needs %.0f nodes, more than the %d allowed: no nodes", name,
          total, kMaxFeaNodes);
    return;
  }
  // A run marches every node over every point: refused here, before the
  // nodes are allocated, when that work passes what any real well needs.
  if (total * std::max(pointCount, 0) > kMaxNodeUpdatesPerStroke) {
    Logme(
        "ERROR: %s BuildFeaNodes() needs %.0f nodes for a card of %d points, %.0f node updates a "
        "stroke, more than the %.0f allowed: no nodes",
        name, total, pointCount, total * pointCount, kMaxNodeUpdatesPerStroke);
    return;
  }

  const int m = static_cast<int>(total);
  const auto rows = static_cast<std::size_t>(m) + 1;
  if (!feaNodes.Assign(rows - 1) || !rodLoadMax.Assign(rows, -DBL_MAX) ||
      !rodLoadMin.Assign(rows, DBL_MAX)) {
    freeFeaNodes();
    Logme("MALLOC ERROR");
    return;
  }
  nodeCount = m;

  if (olderPred) {
    // The older algorithm lays its nodes by depth lookups along the string.
    double z = 0;
    for (int j = 0; j < m; ++j) {
      const double dxq = j > 0 ? feaNodes[j - 1].DX : 0;
      const int a = rods.GetRodSectionIndex((z - dxq) + dxq);
      const int b = rods.GetRodSectionIndex(z + dxq);
      fillNode(j, a, b, z);
      z += feaNodes[j].DX;
    }
  } else {
    // Each taper gets exactly its own nodes, laid from its top depth, so
    // rounding in a running sum of node lengths never moves a node into the
    // taper above.
    int j = 0;
    for (int k = 0; k < rods.count; ++k) {
      const TaperItem& t = rods.items[k];
      for (int i = 0; i < static_cast<int>(counts[k]); ++i, ++j) {
        const int above = j > 0 ? feaNodes[j - 1].taperIndex : k;
        fillNode(j, above, k, t.topDepth + i * t.nodeLength);
      }
    }
  }
  fillTimeMarchingTerms();
}

void WaveConfig::fillNode(int j, int a, int b, double z) {
  const TaperObj& rods = *taperObj;
  const TaperItem& ta = rods.items[a];
  const TaperItem& tb = rods.items[b];
  FiniteElementNode& node = feaNodes[j];
  const double dt2 = dt * dt;

  node.DX = tb.nodeLength;
  node.depth = z + node.DX;
  node.depthSum = j > 0 ? feaNodes[j - 1].depthSum + node.DX : node.DX;
  const double vdt = tb.waveVelocity * dt;
  if (isDiag && longerThan(node.DX, vdt))
    Logme("Error: Diagnostic stability criterion not met node[%d]->DX:%f [not]> vDt:%f", j, node.DX,
          vdt);
  if (!isDiag && shorterThan(node.DX, vdt))
    Logme("Error: Predictive stability criterion not met node[%d]->DX:%f [not]> vDt:%f", j, node.DX,
          vdt);

  node.areaFt2 = tb.area / kSquareInchesPerSquareFoot;
  node.taperIndex = b;
  node.EAnext = tb.EA;
  node.EAprev = ta.EA;
  node.RwfBelow = rods.GetRwfBelowDepth(node.depth);
  node.buoyantWeightAbove = ta.buoyantWeight;
  node.fluidForce = tb.area * node.depth * kFluidGradient * sgFluid;

  // Node above (node 0: itself).
  const double dxp = j > 0 ? feaNodes[j - 1].DX : node.DX;
  const double mb = tb.area * tb.R / kMassFactor;
  const double ma = ta.area * ta.R / kMassFactor;
  const double mu = (mb + ma) / 2.0 * (node.DX + dxp) / 2.0 / dt2;
  const double kb = tb.EA / node.DX;
  const double ka = ta.EA / dxp;
  node.massDt2 = mu;
  node.stiffBelow = kb;
  node.stiffAbove = ka;
  node.diagUpLater = mu * (1.0 + dampCoefUpDt);
  node.diagUpNow = kb + ka - mu * (2.0 + dampCoefUpDt);
  node.diagDownLater = mu * (1.0 + dampCoefDownDt);
  node.diagDownNow = kb + ka - mu * (2.0 + dampCoefDownDt);
  node.diagEarlier = mu;
  node.diagAbove = -ka;

  const double sa = ta.EA * dxp / kSquareInchesPerSquareFoot;
  const double sb = tb.EA * node.DX / kSquareInchesPerSquareFoot;
  const double cadt = ta.waveVelocity * dt;
  const double cbdt = tb.waveVelocity * dt;
  const double mn = sa / (2.0 * cadt * cadt) + sb / (2.0 * cbdt * cbdt);
  const double yup = sa * dampCoefUp / (2.0 * cadt) + sb * dampCoefUp / (2.0 * cbdt);
  const double ydn = sa * dampCoefDown / (2.0 * cadt) + sb * dampCoefDown / (2.0 * cbdt);
  const double nu = mn + yup;
  const double nd = mn + ydn;
  node.upCenter = (2.0 * mn + yup - kb - ka) / nu;
  node.upMass = -mn / nu;
  node.upBelow = kb / nu;
  node.upAbove = ka / nu;
  node.downCenter = (2.0 * mn + ydn - kb - ka) / nd;
  node.downMass = -mn / nd;
  node.downBelow = kb / nd;
  node.downAbove = ka / nd;

  node.weightBelow = tb.area / kSquareInchesPerSquareFoot * tb.R;
  node.weightAbove = ta.area / kSquareInchesPerSquareFoot * ta.R;
  node.cdDTup = dampCoefUp * dt;
  node.cDTdn = dampCoefDown * dt;
  node.modulusPsf = tb.E * kSquareInchesPerSquareFoot;
  node.density = tb.R;

  // Share of the node in taper b (q) and in taper a (r), snapped to whole
  // near the ends.
  double q = 0.5, r = 0.5;
  if (a != b) {
    q = std::fabs(node.depth - tb.topDepth) / node.DX;
    r = 1.0 - q;
    if (r < 0.001) {
      q = 1;
      r = 0;
    } else if (q < 0.001) {
      q = 0;
      r = 1;
    } else if (r > 0.999) {
      q = 0;
      r = 1;
    } else if (q > 0.999) {
      q = 1;
      r = 0;
    }
  }
  const double span = dxp * q + node.DX * r;
  node.gama = (node.weightBelow * q + node.weightAbove * r) * span * span / dt2 * kInverseGravity;
}

void WaveConfig::fillTimeMarchingTerms() {
  if (nodeCount < 2) return;
  const double w = taperObj->piOver2L / dt;
  const double dt2 = dt * dt;
  for (int i = 1; i < nodeCount; ++i) {
    FiniteElementNode& node = feaNodes[i];
    node.timeMass = node.timeDamp = 0;
    for (const FiniteElementNode* n : {&feaNodes[i - 1], &feaNodes[i]}) {
      const double c = std::sqrt(n->modulusPsf * kGravity / n->density);
      const double stiffLength = n->areaFt2 * n->modulusPsf * n->DX;
      node.timeMass += stiffLength / (2.0 * c * c * dt2);
      node.timeDamp += stiffLength * w / (2.0 * c);
    }
    const FiniteElementNode& above = feaNodes[i - 1];
    node.timeStiffAbove = above.areaFt2 * above.modulusPsf / above.DX;
    node.timeStiffBelow = node.areaFt2 * node.modulusPsf / node.DX;
  }
}

int WaveConfig::UpdateCalcdConfig() {
  if (needsUpdateCDTs || needsBuildFeaNodes) {
    UpdateCDTs();
    needsUpdateCDTs = false;
  }
  if (needsBuildFeaNodes) {
    BuildFeaNodes();
    needsBuildFeaNodes = false;
  }
  return 1;
}

bool WaveConfig::PrepareForRun() {
  if (needsUpdateCDTs || needsBuildFeaNodes) {
    if (UpdateCDTs() != 1) return false;
  }
  if (needsBuildFeaNodes) {
    BuildFeaNodes();
    if (!HasValidFeaNodes()) return false;
  }
  needsUpdateCDTs = needsBuildFeaNodes = false;
  return true;
}
