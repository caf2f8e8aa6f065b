// The JSON design document: the whole design as one JSON object, as ".dalv"
// files and the design service hold it.
//
// The builder, the readers and the file writer are methods of the design
// object (core/DalvObject.h):
//   dalv::BuildDesignJson()                    the document of the design
//   dalv::ParseDesignFileDalv(doc)             reads a parsed document
//   dalv::ParseDesignFileDalvText(text, n)     parses text whole, then reads it
//   dalv::WriteDesignFileDalv(path)            writes the compact text, a number that
//                                              is not finite as 0.0
// Objects keep their members sorted by key, so the text lists them in byte
// order of the keys whatever order they were built or read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "base/JsonText.h"
#include "core/DalvObject.h"

// Deepest nesting of arrays and objects a document text may have; the
// documents the builder writes nest 4 deep.
constexpr int kMaxDocumentDepth = 64;
// Entries a taper, tubing or casing section may hold.
constexpr std::size_t kMaxDocumentSectionEntries = 100;
// Pairs a measured card ("dyn") may hold.
constexpr std::size_t kMaxDocumentCardPairs = 30000;
// Upscaled point counts a document may ask for; others count as absent.
constexpr int32_t kMaxDocumentUpscaledPoints = 100000;

// The compact text of a document is DumpJson(doc): no white space between
// tokens, no final line break, invalid UTF-8 written as U+FFFD.
