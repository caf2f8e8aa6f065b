// Measured-card text files: a point count, one "position,load" line per
// point, and lines after the points of which line 1 holds the pumping speed
// (strokes/min) and line 9 the design title.  LoadCardText and LoadCardFile
// read the whole text first and load the card only when all of it can be
// taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class dalv;

// Points a card text may hold.
constexpr int32_t kMaxCardTextPoints = 19999;

struct CardText {
  std::vector<double> positions, loads;  // in, lb; points without a line stay 0
  std::optional<double> spm;             // from line 1 after the points
  std::optional<std::string> title;      // from line 9 after the points
  int32_t missingFields = 0;             // point fields absent or not a finite number
  int32_t firstMissingPoint = -1;        // point of the first of them, from 0
};

// Reads a card text without changing anything.  The first line ends at the
// first CR or LF; later lines end at LF, and a CR before the LF is part of
// the line.  Lines that are empty, or hold only a CR, are skipped.  A point
// line is split at its first comma and each field read as strtod reads it
// in the C locale, text after the number ignored; a field that is missing
// or holds no finite number is 0 and counted.  The speed line gives 0 when
// it does not start with a number.  False after one log line when the text
// has no first line or its count is outside 1 .. kMaxCardTextPoints.
bool ReadCardText(std::string_view text, CardText& card);

// Loads the card of a text (the text of LoadDynFromFileContents) or of a
// file (LoadDynFromFile) into the design, all or nothing
// (dalv::ReadAllOrNothing): the points as the measured card, the speed line's
// speed as the diagnostic speed, line 9 as the title.  1 when loaded; 0
// after one log line with the design unchanged for a null or empty text, a
// path that cannot be read, a text ReadCardText refuses, a speed of 0 or
// less, or no speed line while the design's diagnostic speed is not above 0.
int32_t LoadCardText(dalv& d, const char* text);
int32_t LoadCardFile(dalv& d, const char* path);
