// Rodstar design files: XML documents whose root element holds the design in
// an <r:input> element, in the design's own units.  The reader fills mainly
// the predictive configuration and the fluid and pump values of all three;
// the writer takes everything from the predictive configuration.  Both are
// dalv methods (ParseDesignFileRodstar, WriteDesignFileRodstar).
#pragma once

// A nominal tubing size, in.
struct TubingSize {
  double OD, ID;
};

// 2.875 in tubing of 2.441 in bore, taken when a file names no usable size.
constexpr TubingSize kDefaultTubingSize{2.875, 2.441};

// The tubing size for an outside diameter `od` and inside diameter `id` read
// from a Rodstar file: the first nominal size (1.9, 2.375, 2.875, 3.5, 4.0,
// 4.5 in) less than 0.01 in from od, with that size's bore; an id more than
// 0.01 in from the bore is logged and replaced by it.  An od that matches no
// size is logged and gives kDefaultTubingSize, as does an od of 0 or less
// (without a message).  Differences are taken as the decimal texts mean
// them: 2.885 is 0.01 from 2.875, not less.
TubingSize RodstarTubingSize(double od, double id, const char* who);
