// Optional store of the card at the upper end of every node of one run:
// row 0 is the surface card, the last row the pump card.
#pragma once

#include <cstdint>

class IntermediateCards {
 public:
  IntermediateCards() = default;
  ~IntermediateCards() { FreeIntermediateCards(); }
  IntermediateCards(const IntermediateCards&) = delete;
  IntermediateCards& operator=(const IntermediateCards&) = delete;

  // Makes room for nodes + 1 rows of `points` values in both sets; keeps the
  // store (and its contents) when it already has that shape.  Does nothing
  // when disabled.  On allocation failure frees everything, logs
  // "MALLOC ERROR" and returns 0; else 1.  Rows are not cleared.
  int ReallocIntermediateCards(int nodes, int points);
  // Frees both sets; rows 0.  Returns 1.
  int FreeIntermediateCards();
  // Frees the current rows of one set and its row array (null is fine).
  int FreeCardArray(double** set);

  bool enabled = false;
  int32_t rows = 0;  // node count + 1 while allocated
  int32_t points = 0;
  double** loads = nullptr;      // rows x points, lb
  double** positions = nullptr;  // rows x points, in
};
