/*
 * Allocates, reuses, frees and swaps the two parallel row sets, loads and positions, which share
 * one row count and one point count. A request for the shape already held just marks the store
 * current; a new shape frees the old rows before allocating, so the two do not coexist in memory.
 * A refused shape or a failed allocation leaves both pointers null and rows at 0.
 */
#include "wave/IntermediateCards.h"

#include <cstdlib>
#include <utility>

#include "base/Log.h"

namespace {

// A set of `rows` row pointers, each to `points` doubles; null when any
// allocation fails (what was allocated is freed).
double** allocateSet(int rows, int points) {
  auto** set = static_cast<double**>(std::calloc(static_cast<std::size_t>(rows), sizeof(double*)));
  if (!set) return nullptr;
  for (int r = 0; r < rows; ++r) {
    set[r] = static_cast<double*>(std::malloc(static_cast<std::size_t>(points) * sizeof(double)));
    if (!set[r]) {
      for (int q = 0; q < r; ++q) std::free(set[q]);
      std::free(set);
      return nullptr;
    }
  }
  return set;
}

}  // namespace

int IntermediateCards::ReallocIntermediateCards(int nodes, int pointCount) {
  if (!enabled) return 1;
  if (loads && positions && rows == nodes + 1 && points == pointCount) {
    current = true;
    return 1;
  }
  FreeIntermediateCards();
  // An empty shape counts as success but leaves the store freed, so Holds() is false afterwards.
  if (nodes < 0 || pointCount < 1) return 1;
  // Multiplied in 64 bits, so the limit is tested on the true product: 23 nodes x 200 points give
  // 24 x 200 = 4800 cells.
  const std::int64_t cells = (std::int64_t{nodes} + 1) * pointCount;
  if (cells > kMaxCells) {
    Logme("Warning: intermediate cards of %d rows x %d points exceed %lld values a set: not kept",
          nodes + 1, pointCount, static_cast<long long>(kMaxCells));
    return 0;
  }
  rows = nodes + 1;
  points = pointCount;
  loads = allocateSet(rows, points);
  positions = loads ? allocateSet(rows, points) : nullptr;
  if (!loads || !positions) {
    FreeIntermediateCards();  // each set is whole or null
    Logme("MALLOC ERROR");
    return 0;
  }
  current = true;
  return 1;
}

int IntermediateCards::FreeCardArray(double** set) {
  if (!set) return 1;
  // Needs the row count the set was allocated with, so rows may be zeroed only after both sets are
  // freed.
  for (int r = 0; r < rows; ++r) std::free(set[r]);
  std::free(set);
  return 1;
}

int IntermediateCards::FreeIntermediateCards() {
  FreeCardArray(loads);
  FreeCardArray(positions);
  loads = positions = nullptr;
  rows = 0;
  current = false;
  return 1;
}

// `enabled` stays behind: it is a setting of the object, not part of the rows.
void IntermediateCards::SwapRows(IntermediateCards& other) noexcept {
  std::swap(current, other.current);
  std::swap(rows, other.rows);
  std::swap(points, other.points);
  std::swap(loads, other.loads);
  std::swap(positions, other.positions);
}
