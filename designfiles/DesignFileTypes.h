// The kinds of design file the library reads and writes, told apart by the
// extension of a path's final component.
#pragma once

// Type letters; the same letters are the type argument of
// ParseDesignFileContents.
constexpr char kRodstarFile = 'R';  // Rodstar XML: "rsdx", "rsvx"
constexpr char kSrodFile = 'S';     // SROD XML: "inp6", "inp6e"
constexpr char kQrodFile = 'Q';     // QRod key:value text: "qrd"
constexpr char kDalvFile = 'Z';     // the JSON design document: "dalv"
constexpr char kCsvFile = 'C';      // CSV export of the cards: "csv"
constexpr char kNoDesignFile = 0;   // anything else

// The type of `path` from the text after the last '.' of its final component
// (after the last '/'), compared case-insensitively as a prefix with each
// extension above: "a.RSDX", "a.rsdx2" and "x.csvx" are typed by their
// first letters.  No '.', or a '.' that starts the final component, gives
// kNoDesignFile; so does a folder's extension ("dir.csv/out").  A null path
// gives kNoDesignFile.
char GetDesignFileTypeFromPath(const char* path);
