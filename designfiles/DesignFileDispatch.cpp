// Reading and writing design files by path or from text: the file type from
// the path's extension, whole files read into memory, templates parsed, and
// the reader or writer of that type called.
#include "designfiles/DesignFileDispatch.h"

#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "base/FileIO.h"
#include "base/Log.h"
#include "designfiles/CsvExport.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"
#include "designfiles/DesignFileTypes.h"
#include "designfiles/QrodFile.h"
#include "designfiles/RodstarFile.h"
#include "designfiles/SrodFile.h"
#include "designfiles/XmlDesignFile.h"

namespace {

// Gate for both read entries, run before readDesignText. CSV is left out because it can only be
// written here. A type added to this test needs a case in readDesignText too, or the read gives 0
// with nothing logged.
bool isReadableType(char type) {
  return type == kQrodFile || type == kRodstarFile || type == kSrodFile || type == kDalvFile;
}

// Parses a copy of a built-in XML template.
bool loadBuiltInTemplate(pugi::xml_document& doc, const char* text, const char* who) {
  if (!text) {
    Logme("ERROR: %s: the template pointer is null", who);
    return false;
  }
  std::size_t length = 0;
  // The && keeps LoadXmlCopy from running with a length that was not accepted; the caller gets
  // false either way.
  return BoundedTextLength(who, "the template", text, length) &&
         LoadXmlCopy(doc, text, length, who);
}

// Both callers have already refused other types with a logged line, so the default only completes
// the switch and stays silent.
int32_t readDesignText(dalv& d, std::string_view text, char type) {
  switch (type) {
    case kQrodFile: return ParseDesignFileQrod(d, text);
    case kRodstarFile: return ParseDesignFileRodstar(d, text);
    case kSrodFile: return ParseDesignFileSrod(d, text);
    case kDalvFile: return ParseDesignFileDalvText(d, text.data(), text.size());
    default: return 0;
  }
}

}  // namespace

// The file is read before its type is judged, so an unreadable or empty file is reported as such
// even when its extension is unsupported too. The design is first handed on after both checks.
int32_t ReadDesignFileAt(dalv& d, const char* path) {
  constexpr const char* fn = "ParseDesignFile";
  if (!CheckPathArgument(fn, "path", path)) return 0;
  Logme("Opening design file: %s", path);
  std::string text;
  if (!ReadNonEmptyFile(fn, path, text)) return 0;
  const char type = GetDesignFileTypeFromPath(path);
  if (!isReadableType(type)) {
    Logme("ERROR: %s: %s is not a design file type that can be read", fn, path);
    return 0;
  }
  return readDesignText(d, text, type);
}

// Here the caller names the type, as there is no path to take it from. No length is passed either,
// so the end must be found in the text itself.
int32_t ReadDesignFileText(dalv& d, const char* text, char type) {
  constexpr const char* fn = "ParseDesignFileContents";
  if (!text) {
    Logme("ERROR: %s: null text", fn);
    return 0;
  }
  if (!isReadableType(type)) {
    // Logged as a number since the character may not be printable. The inner cast keeps it from
    // going negative where char is signed: byte 0xE9 shows as 233, not -23.
    Logme("ERROR: %s: unknown design file type %d (Q, R, S or Z expected)", fn,
          static_cast<int>(static_cast<unsigned char>(type)));
    return 0;
  }
  std::size_t length = 0;
  if (!BoundedTextLength(fn, "the text", text, length)) return 0;
  return readDesignText(d, std::string_view(text, length), type);
}

// CSV and dalv are written from the design alone; the other three types start from a built-in
// template. A template that fails its checks returns 0 before the writer is called with the path.
int32_t WriteDesignFileAt(const DesignState& d, const char* path) {
  constexpr const char* fn = "WriteDesignFile";
  if (!CheckPathArgument(fn, "path", path)) return 0;
  switch (GetDesignFileTypeFromPath(path)) {
    case kCsvFile: return WriteDesignFileCSV(d, path);
    // The braces are needed: without them the later case labels would jump past initialized
    // locals, which C++ does not allow.
    case kQrodFile: {
      const char* text = DesignFileTemplateQrod;
      std::size_t length = 0;
      if (!text) {
        Logme("ERROR: %s: the built-in QRod template pointer is null", fn);
        return 0;
      }
      if (!BoundedTextLength(fn, "the built-in QRod template", text, length)) return 0;
      return WriteDesignFileQrod(d, path, splitQrodLines(std::string_view(text, length)));
    }
    case kRodstarFile: {
      pugi::xml_document doc;
      if (!loadBuiltInTemplate(doc, DesignFileTemplateRodstar,
                               "WriteDesignFile: built-in Rodstar template"))
        return 0;
      return WriteDesignFileRodstar(d, path, doc);
    }
    case kSrodFile: {
      pugi::xml_document doc;
      if (!loadBuiltInTemplate(doc, DesignFileTemplateSrod,
                               "WriteDesignFile: built-in SROD template"))
        return 0;
      return WriteDesignFileSrod(d, path, doc);
    }
    case kDalvFile: return WriteDesignFileDalv(d, path);
    default:
      Logme(
          "ERROR: %s: %s is not a design file type that can be written (.rsdx, .rsvx, .inp6, "
          ".inp6e, .qrd, .dalv or .csv)",
          fn, path);
      return 0;
  }
}

int32_t WriteDesignFileAtWithTemplate(const DesignState& d, const char* path,
                                      const char* templatePath) {
  constexpr const char* fn = "WriteDesignFileWithTemplate";
  if (!CheckPathArgument(fn, "path", path) || !CheckPathArgument(fn, "template path", templatePath))
    return 0;
  const char type = GetDesignFileTypeFromPath(path);
  // This compares type codes, not extension text. Two .csv paths therefore pass here and are
  // refused by the next check, which admits only the three types written from a template.
  if (type != GetDesignFileTypeFromPath(templatePath)) {
    Logme("Export file and template types do not match. Export Failed.");
    return 0;
  }
  if (type != kQrodFile && type != kRodstarFile && type != kSrodFile) {
    Logme("Unsupported File Type");
    return 0;
  }
  // The type is one of three known letters by now, so %c prints cleanly.
  Logme("WriteDesignFileWithTemplate %c", type);
  // The whole template is read before the output is written, so the two
  // paths may name the same file.
  std::string text;
  if (type == kQrodFile) Logme("Opening qrod file: %s", templatePath);
  if (!ReadNonEmptyFile(fn, templatePath, text)) return 0;
  if (type == kQrodFile) return WriteDesignFileQrod(d, path, splitQrodLines(text));
  pugi::xml_document doc;
  // QRod has returned above, so only Rodstar and SROD are left and a two-way choice is enough,
  // here and in the final return. A fourth template type would fall into the SROD branch.
  const char* who = type == kRodstarFile ? "Couldn't load custom rodstar file template"
                                         : "Couldn't load custom SROD file template";
  if (!LoadXmlCopy(doc, text.data(), text.size(), who)) return 0;
  return type == kRodstarFile ? WriteDesignFileRodstar(d, path, doc)
                              : WriteDesignFileSrod(d, path, doc);
}
