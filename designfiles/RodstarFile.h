// Rodstar design files: XML documents whose root element holds the design in
// an <r:input> element, in the design's own units.  The reader fills mainly
// the predictive configuration and the fluid and pump values of all three;
// the writer takes everything from the predictive configuration.
#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "core/DalvObject.h"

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

// Reads a Rodstar text into the design, all or nothing
// (dalv::ReadAllOrNothing): 1 when read; 0 (logged), the design unchanged.
int32_t ParseDesignFileRodstar(dalv& d, std::string_view text);
// Fills the design into a parsed template and writes it to path atomically:
// 1, or 0 (logged) with any old file kept.
int32_t WriteDesignFileRodstar(const DesignState& d, const char* path,
                               pugi::xml_document& filledTemplate);
