// QRod design files: plain text, one "key:value" item per line, in the
// design's own units.  The reader applies the twelve keys it knows; the
// writer replaces their values in a template's items and carries every
// other item through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/DalvObject.h"

// Longest value text kept, in bytes.
constexpr std::size_t kQrodValueMax = 127;

// One item: a line holding at least one ':'.
struct QrodLineItem_t {
  std::string key;    // the text before the first ':', as written (not trimmed)
  std::string value;  // the rest of the line cut to kQrodValueMax bytes at a UTF-8
                      // character boundary, then trimmed of blanks, tabs, CR, LF and '"'
  double number;      // the rest of the line as strtod reads it in the C locale;
                      // NaN when it holds no number or one out of range
};

// The items of `text` in order.  Lines end at LF (a CR before it stays in
// the line, and trimming removes it from the value); empty lines and lines
// without ':' are dropped.
std::vector<QrodLineItem_t> splitQrodLines(std::string_view text);

// Reads a QRod text into the design, all or nothing (dalv::ReadAllOrNothing):
// the known keys holding a number, the title; a key without a number keeps
// the value in force (one warning).  Always 1.
int32_t ParseDesignFileQrod(dalv& d, std::string_view text);
// Writes `items` (a template's) to path atomically, the known keys' values
// replaced by the design's.  1, or 0 (logged) with any old file kept.
int32_t WriteDesignFileQrod(const DesignState& d, const char* path,
                            std::vector<QrodLineItem_t> items);
