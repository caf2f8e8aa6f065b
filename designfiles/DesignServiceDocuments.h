// The design's document to and from the design service: the service stores
// the JSON design document, so these join the document's builder and reader
// with the design's cloud link.
#pragma once

#include <cstdint>

#include "core/DalvObject.h"

// Saves the design's document (BuildDesignJson), over the stored design of
// the same identifier when `overwrite`: 1, or 0 (logged where it failed).
int32_t SaveDesignToService(dalv& d, bool overwrite);
// Fetches the design of `id` and reads its document together with the
// identifier, all or nothing: 1, or 0 (logged) with the design unchanged
// for a null or unusable id, an empty answer or a document that cannot be
// read.
int32_t ReadDesignFromService(dalv& d, const char* id);
