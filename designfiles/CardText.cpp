/*
 * Loads a measured card from text into a design in two stages. ReadCardText parses the whole text
 * into a CardText and touches no design; loadCardText then checks the speed and applies the result
 * inside ReadAllOrNothing. The two entry points at the end check and obtain the text, then hand it
 * to loadCardText. Lines are views into that text, so it must outlive the parse.
 */
#include "designfiles/CardText.h"

#include <cmath>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "core/DalvObject.h"

namespace {

// Counts only lines that CardLines::next returns, so blank lines do not shift these positions.
constexpr int kSpeedLine = 1;  // lines after the points, counted from 0
constexpr int kTitleLine = 9;

// Yields the text's lines as the format splits them.
class CardLines {
 public:
  explicit CardLines(std::string_view text) : text_(text) {}

  // The first line, ended by CR or LF; false when the text holds only line
  // breaks.
  bool first(std::string_view& line) {
    const std::size_t start = text_.find_first_not_of("\r\n");
    if (start == std::string_view::npos) return false;
    std::size_t end = text_.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(start, end - start);
    // Stays on the line break itself. For "3\r\n1,2" pos_ is 1, so next() first meets the lone CR,
    // skips it and then returns "1,2".
    pos_ = end;
    return true;
  }

  // The next line that is not empty and not a lone CR; false at the end.
  bool next(std::string_view& line) {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      if (!line.empty() && line != "\r") return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The number a field starts with, or false when it has none (or it is not
// finite).
bool fieldNumber(std::string_view field, double& value) {
  // A view has no terminating NUL. Parsing in place could run past the field, and an empty load
  // could pick up the number on the following line.
  const std::string terminated(field);
  return ParseDouble(terminated.c_str(), value) && std::isfinite(value);
}

}  // namespace

bool ReadCardText(std::string_view text, CardText& card) {
  CardLines lines(text);
  std::string_view line;
  if (!lines.first(line)) {
    Logme("Invalid file contents");
    return false;
  }
  int32_t count = 0;
  if (!ParseInt32(std::string(line).c_str(), count)) count = 0;
  if (count <= 0 || count > kMaxCardTextPoints) {
    Logme("Invalid file point count");
    return false;
  }
  // Replaced only once the count is accepted, so a refused text leaves the caller's card as it
  // was.
  card = CardText{};
  card.positions.assign(static_cast<std::size_t>(count), 0.0);
  card.loads.assign(static_cast<std::size_t>(count), 0.0);
  int32_t stored = 0;
  // The count is tested first: calling next() after the last point would swallow the first line
  // after the points.
  while (stored < count && lines.next(line)) {
    const std::size_t comma = line.find(',');
    // Without a comma the whole line is the position: "12.5" gives position 12.5, load 0 and one
    // missing field.
    const std::string_view fields[2] = {line.substr(0, comma), comma == std::string_view::npos
                                                                   ? std::string_view()
                                                                   : line.substr(comma + 1)};
    double* targets[2] = {&card.positions[static_cast<std::size_t>(stored)],
                          &card.loads[static_cast<std::size_t>(stored)]};
    for (int f = 0; f < 2; ++f) {
      if (fieldNumber(fields[f], *targets[f])) continue;
      *targets[f] = 0;
      // Counts fields, not points: "x,y" adds 2. Points whose line is absent are not counted.
      if (card.missingFields++ == 0) card.firstMissingPoint = stored;
    }
    ++stored;
  }
  for (int after = 0; after <= kTitleLine && lines.next(line); ++after) {
    if (after == kSpeedLine) {
      double spm = 0;
      // An unreadable speed is stored as 0, not left unset, so loadCardText refuses it instead of
      // falling back on the design's speed.
      card.spm = fieldNumber(line, spm) ? spm : 0;
    } else if (after == kTitleLine) {
      char title[sizeof dalv::designTitle];
      CopyText(title, std::string(line).c_str());
      trimString(title);
      card.title = title;
    }
  }
  return true;
}

namespace {

int32_t loadCardText(dalv& design, std::string_view text, const char* who) {
  CardText card;
  if (!ReadCardText(text, card)) return 0;
  const int32_t count = static_cast<int32_t>(card.positions.size());
  if (card.spm && !(*card.spm > 0)) {
    Logme("ERROR: %s: speed %g strokes/min on the speed line; above 0 expected, nothing loaded",
          who, *card.spm);
    return 0;
  }
  // Without a speed line the card takes the design's speed, which must be
  // one a card can run and be stored with.
  if (!card.spm && !(design.measConfig.spm > 0)) {
    Logme(
        "ERROR: %s: the text has no speed line and the design's diagnostic speed is %g; a card "
        "needs a speed above 0, nothing loaded",
        who, design.measConfig.spm);
    return 0;
  }
  if (card.missingFields)
    Logme(
        "Warning: %s: %d point fields missing or holding no number read as 0 (the first at point "
        "%d)",
        who, card.missingFields, card.firstMissingPoint);
  return design.ReadAllOrNothing([&card, count](DesignState& d) {
    Logme("LoadDynFromFileContents() PointCount: %d", count);
    if (card.spm) {
      d.measConfig.SetSpm(*card.spm);
      d.upscConfig.SetSpm(*card.spm);
    }
    // A 0 here comes after the speeds were set on d; ReadAllOrNothing keeps that from reaching the
    // design.
    if (!d.ReplaceMeasuredCard(card.positions.data(), card.loads.data(), count)) return 0;
    if (card.title) CopyText(d.designTitle, card.title->c_str());
    return 1;
  });
}

}  // namespace

int32_t LoadCardText(dalv& d, const char* text) {
  constexpr const char* fn = "LoadDynFromFileContents";
  // A text of line breaks alone passes this test and is refused by ReadCardText.
  if (!text || !*text) {
    Logme("Invalid file contents: null or empty");
    return 0;
  }
  std::size_t length = 0;
  if (!BoundedTextLength(fn, "the card text", text, length)) return 0;
  return loadCardText(d, std::string_view(text, length), fn);
}

int32_t LoadCardFile(dalv& d, const char* path) {
  constexpr const char* fn = "LoadDynFromFile";
  if (!CheckPathArgument(fn, "path", path)) return 0;
  Logme("Opening dyno file: %s", path);
  std::string text;
  if (!ReadNonEmptyFile(fn, path, text)) return 0;
  return loadCardText(d, text, fn);
}
