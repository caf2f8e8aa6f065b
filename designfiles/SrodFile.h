// SROD design files: XML documents whose root element holds one <Case>
// element of flat child elements, some holding lists of numbers separated by
// ':'.  Files are imperial or metric (UnitsSelection 2); the reader converts
// metric depths, lengths and diameters, the writer always writes imperial.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/DalvObject.h"

// The pieces of `text` between separators, as a line-wise read with `sep` as
// the line end gives them: a trailing separator adds no piece, an empty text
// gives none, two separators in a row give an empty piece.  Each piece is
// read as strtod reads it in the C locale (a NaN or an infinity is kept); a
// piece without a number, or one out of range, gives 0.  At most
// `maxPieces` pieces are read.
std::vector<double> splitSrodTaperStringToDoubles(
    std::string_view text, char sep,
    std::size_t maxPieces = std::numeric_limits<std::size_t>::max());

// The same with each piece read as a decimal integer ("3.9" gives 3); no
// number or one beyond int32 gives 0.
std::vector<int32_t> splitSrodTaperStringToInts(
    std::string_view text, char sep,
    std::size_t maxPieces = std::numeric_limits<std::size_t>::max());

// Reads an SROD text into the design, all or nothing
// (dalv::ReadAllOrNothing): 1 when read; 0 (logged), the design unchanged.
int32_t ParseDesignFileSrod(dalv& d, std::string_view text);
// Fills the design into a parsed template and writes it to path atomically,
// imperial: 1, or 0 (logged) with any old file kept.
int32_t WriteDesignFileSrod(const DesignState& d, const char* path,
                            pugi::xml_document& filledTemplate);
