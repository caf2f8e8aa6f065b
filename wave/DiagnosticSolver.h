// The diagnostic solver: the downhole pump card of a diagnostic
// configuration from its measured surface card.  The damped wave equation
//   EA u_xx = m u_tt + m nu u_t   (u displacement, ft, positive downward)
// is marched node by node down the rod string, with the surface position and
// load as the two boundary values, over one stroke repeated periodically.
//
// Level n is the displacement of node level n (level 0 the polished rod) at
// the time indices k = 0 .. T-1, T = N + 2M - 1 for N points a stroke and M
// nodes; point k mod N of the card.  Level n + 1 needs level n at k - 1 and
// k + 1, so each level covers two time indices fewer than the one above and
// the pump level covers exactly one stroke.  Three rolling arrays hold the
// levels, so memory stays of order N + M.
#pragma once

#include <algorithm>
#include <cstdint>

class WaveConfig;

// Design settings the solver reads.
struct DiagnosticOptions {
  bool subtractBuoyancyForce = false;  // loads from level 2 down less the node's fluid force
  bool shiftPositionsToZero = false;   // pump (and intermediate) positions moved to a minimum of 0
};

// Colour word of every diagnostic pump point (ARGB).
constexpr int32_t kDiagnosticPumpColor = 0x00FF00FF;

// Solves a prepared diagnostic configuration (time step and nodes built):
// writes the pump position, load, colour and velocity of every point, the
// per-node rod-load extremes and, when enabled, the intermediate cards.
// Returns 1; 0 with one log line and nothing written when the configuration
// lacks a card, its arrays, nodes, load-extreme arrays, a time step or a rod
// string with a taper longer than 0 ft, has 3 nodes or fewer, or holds a
// surface point that is not a finite number.  Allocation failure throws
// (nothing is kept).
int SolveDiagnostic(WaveConfig& config, const DiagnosticOptions& options);

// The card is taken to start at the bottom of the stroke: of its N points the
// first N / 2 (integer halving) are the upstroke, the rest the downstroke.
// Calls body(begin, end, upstroke, column) for each run of time indices
// [begin, end) within [lo, hi) (lo >= 0) that lies in one stroke half of one
// stroke; column is the card point of `begin`, so index k of the run is
// point column + (k - begin).  Always inlined, so that a vectorised kernel
// keeps the loops of its body in its own instruction set.
template <class Body>
__attribute__((always_inline)) inline void ForEachStrokeHalf(int lo, int hi, int N, Body&& body) {
  const int half = N / 2;
  int column = lo % N;
  for (int k = lo; k < hi;) {
    const bool upstroke = column < half;
    const int end = std::min(hi, k + ((upstroke ? half : N) - column));
    body(k, end, upstroke, column);
    column += end - k;
    if (column == N) column = 0;
    k = end;
  }
}
