// Optional store of the card at the upper end of every node of one run:
// row 0 is the surface card, the last row the pump card.
#pragma once

#include <cstdint>

class IntermediateCards {
 public:
  IntermediateCards() = default;
  ~IntermediateCards() { FreeIntermediateCards(); }
  // The rows (up to kMaxCells a set) and whether they are kept stay with
  // the object that holds the store: a copy starts with none, disabled, and
  // an assignment keeps the target's.  Both carry only `current`, so that
  // a configuration given a state whose outputs were cleared no longer
  // reads its rows.
  IntermediateCards(const IntermediateCards& o) noexcept : current(o.current) {}
  IntermediateCards& operator=(const IntermediateCards& o) noexcept {
    current = o.current;
    return *this;
  }
  // The rows of the two stores trade places, with their shape and `current`.
  void SwapRows(IntermediateCards& other) noexcept;

  // Cells a set may hold: a larger store is not kept.
  static constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

  // Makes room for nodes + 1 rows of `points` values in both sets; keeps the
  // store (and its contents) when it already has that shape.  Does nothing
  // when disabled.  A shape of more than kMaxCells cells a set, or an
  // allocation failure ("MALLOC ERROR"), frees everything, logs one line and
  // returns 0; else 1.  Rows are not cleared: the run that asks for them
  // writes every cell, and the store reads as that run's (current) from here.
  int ReallocIntermediateCards(int nodes, int points);
  // Whether the store is enabled and holds nodes + 1 rows of `points` values
  // of the configuration's last run.
  bool Holds(int nodes, int pointCount) const {
    return enabled && current && loads && positions && rows == nodes + 1 && points == pointCount &&
           pointCount > 0;
  }
  // The rows no longer hold the last run's cards: nothing reads them until a
  // run fills them again.  They stay allocated for that run.
  void Clear() { current = false; }
  // Frees both sets; rows 0.  Returns 1.
  int FreeIntermediateCards();
  // Frees the current rows of one set and its row array (null is fine).
  int FreeCardArray(double** set);

  bool enabled = false;
  bool current = false;  // the rows hold the cards of the last run, not cleared since
  int32_t rows = 0;      // node count + 1 while allocated
  int32_t points = 0;
  double** loads = nullptr;      // rows x points, lb
  double** positions = nullptr;  // rows x points, in
};
