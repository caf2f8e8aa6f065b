// What the two XML design formats (Rodstar and SROD) share: parsing a copy of
// the text, finding the element that holds the design, reading and replacing
// element texts, and saving a filled template.
//
// Element names are compared as whole strings ("r:" prefix included); there
// is no namespace processing.  Parsing keeps pugixml's default options, so a
// document type declaration is skipped and no entity is ever expanded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <string_view>

#include <pugixml.hpp>

class dalv;
class DesignState;
class RodData;
struct DesignFileValues;

// Parses a copy of text[0 .. length) (the caller's bytes are never written),
// detecting the encoding (UTF-8, UTF-16, UTF-32, with or without a byte
// order mark) from the bytes.  False after one log line naming `who` with
// the parser's description and the byte offset of the fault.
bool LoadXmlCopy(pugi::xml_document& doc, const char* text, std::size_t length, const char* who);

// The child element `name` of the document's root element; an empty node,
// after one log line naming `who`, when there is none.
pugi::xml_node FindDesignSection(const pugi::xml_document& doc, const char* name, const char* who);

// The first text of element `name` under `parent`; "" when absent.
std::string XmlText(pugi::xml_node parent, const char* name);

// The number in element `name` under `parent`, read as strtod reads it in
// the C locale (leading white space, text after the number ignored); 0 when
// the element is absent, empty or holds no number.  A NaN or an infinity
// reads 0 after one warning naming `who`.
double XmlNumber(pugi::xml_node parent, const char* name, const char* who);

// The decimal integer in element `name` under `parent` (text after the
// digits ignored, "3.9" reads 3); 0 when absent, empty, not a number or out
// of the int32 range.
int32_t XmlInteger(pugi::xml_node parent, const char* name);

// The same for attribute `name` of `node`.
int32_t XmlIntegerAttribute(pugi::xml_node node, const char* name);

// Replaces the text of element `name` under `parent`: its last child when
// that is a text or CDATA node; an element without children gets a text
// node.  An absent element, or one whose last child is another element, is
// left as it is.
void SetXmlText(pugi::xml_node parent, const char* name, const std::string& value);

// Appends element `name` holding one text node with `value`.
void AppendXmlText(pugi::xml_node parent, const char* name, const std::string& value);

// Serialises `doc` indented with tabs after pugixml's XML declaration, in
// UTF-8, and writes it to `path` through a temporary file that replaces the
// target only when complete.  False after one log line naming `who`.
bool SaveXmlFile(const pugi::xml_document& doc, const char* path, const char* who);

// A whole read: parses a copy of `text`, finds the root's child `section`
// and applies what `read` takes from it (ApplyDesignFileValues).  1 when
// applied; 0 after one log line naming `who`, the design unchanged, when
// the text does not parse, lacks the section or holds a rod string the
// engine refuses.
int32_t ReadXmlDesignFile(DesignState& d, std::string_view text, const char* section,
                          const char* who,
                          DesignFileValues (*read)(pugi::xml_node, const RodData&));

// A whole write: `fill` writes the design into the template's `section`,
// then the template is saved to `path`.  1 when saved; 0 after one log line
// naming `who`, nothing written, when the template lacks the section or the
// file cannot be written.
int32_t WriteXmlDesignFile(const DesignState& d, pugi::xml_document& filledTemplate,
                           const char* path, const char* section, const char* who,
                           void (*fill)(pugi::xml_node, const DesignState&));
