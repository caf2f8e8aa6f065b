// The JSON design document: the whole design as one JSON object, as ".dalv"
// files and the design service hold it.
//
// The builder and the file writer are declared here, the readers in
// designfiles/DesignDocumentReader.h; all work on the design's state through
// its own calls:
//   BuildDesignJson(d)                    the document of the design
//   ParseDesignFileDalv(d, doc)           reads a parsed document
//   ParseDesignFileDalvText(d, text, n)   parses text whole, then reads it
//   WriteDesignFileDalv(d, path)          writes the compact text, a number that
//                                         is not finite as 0.0
// The members of each section are the rows of its table in
// designfiles/DocumentKeys.h, which the builder and the readers both walk.
// Objects keep their members sorted by key, so the text lists them in byte
// order of the keys whatever order they were built or read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/JsonText.h"
#include "cloud/JsonText.h"
#include "core/DalvObject.h"

// Entries a taper, tubing or casing section may hold.
constexpr std::size_t kMaxDocumentSectionEntries = 100;
// Pairs a measured card ("dyn") may hold.
constexpr std::size_t kMaxDocumentCardPairs = 30000;
// Upscaled point counts a document may ask for; others count as absent.
constexpr int32_t kMaxDocumentUpscaledPoints = 100000;

// JSON values (every kind counts, containers included) of the largest
// design the readers take in: the survey as [md, inclination, azimuth]
// entries, the card as [position, load] pairs, taper and tubing sections of
// both sides with their eight members each, the casings with six, and the
// rest of the document (texts, versions, the two sides' values, pump, unit,
// Fourier terms: the builder writes 77 values) well inside 200.
constexpr std::size_t kLargestDocumentValues =
    (1 + static_cast<std::size_t>(kMaxDeviationSurveyPoints) * 4) +
    (1 + kMaxDocumentCardPairs * 3) + 2 * 2 * (1 + kMaxDocumentSectionEntries * 9) +
    (1 + kMaxDocumentSectionEntries * 7) + 200;
// Values a document text may hold; a text holding more is refused where the
// parser meets the first value past them, before it is built, so a read's
// tree stays within tens of megabytes whatever the text's length (empty
// objects, a few bytes of text each, would otherwise take some 90 bytes of
// memory each).  Over twice the largest design the readers take in, and
// above the document of any design the library holds (a card of 100000
// points written whole is 300001 values).
constexpr std::size_t kMaxDocumentValues = 400000;
static_assert(kMaxDocumentValues >= 2 * kLargestDocumentValues,
              "the value bound leaves room over the largest design read");
// A fetched design arrives inside the service's reply, beside a few members
// of the reply's own.
static_assert(kMaxCloudJsonValues >= kMaxDocumentValues + 1000,
              "a reply bound leaves room for the largest document a read takes");

// The compact text of a document is DumpJson(doc): no white space between
// tokens, no final line break, invalid UTF-8 written as U+FFFD.

// The document of the design; building reads the design and changes nothing.
nlohmann::json BuildDesignJson(const DesignState& d);
// Append one object per taper, tubing section or casing of PRED (pred) or
// MEAS; a missing rod string or tubing leaves `out` empty with a warning.
// Always 1.
int BuildDesignDalvTaperSection(const DesignState& d, nlohmann::json& out, bool pred);
int BuildDesignDalvTubingSection(const DesignState& d, nlohmann::json& out, bool pred);
int BuildDesignDalvCasingSection(const DesignState& d, nlohmann::json& out);
// Writes the compact document text to path, atomically: 1, or 0 (logged)
// with any old file left as it was.
int32_t WriteDesignFileDalv(const DesignState& d, const char* path);
