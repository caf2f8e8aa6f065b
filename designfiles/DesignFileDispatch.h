// Reading and writing design files by path or from text: the file type from
// the path's extension (or the caller's type letter), whole files read into
// memory, templates parsed, and the reader or writer of that type called.
// Readers work on a copy of the text, never on the caller's bytes, and read
// all or nothing (dalv::ReadAllOrNothing); writers build the whole file in
// memory and replace the target only when all of it is written.  Each
// answers 1 when done; 0 after one log line, and then a reader has changed
// nothing (a QRod text always reads, 1).
#pragma once

#include <cstdint>

#include "core/DalvObject.h"

// The design file at path, of the type its extension names (QRod, Rodstar,
// SROD or a design document).
int32_t ReadDesignFileAt(dalv& d, const char* path);
// A design text of `type` (kQrodFile, kRodstarFile, kSrodFile, kDalvFile).
int32_t ReadDesignFileText(dalv& d, const char* text, char type);
// The design to path in the type its extension names (CSV too), from the
// built-in template of that type.
int32_t WriteDesignFileAt(const DesignState& d, const char* path);
// The same from the template file at templatePath, of the same type (QRod,
// Rodstar or SROD); the template is read whole first, so the two paths may
// name the same file.
int32_t WriteDesignFileAtWithTemplate(const DesignState& d, const char* path,
                                      const char* templatePath);
