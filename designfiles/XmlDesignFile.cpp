/*
 * Carries designs between XML text and the engine through one shared read path and one shared
 * write path, each given a section name and a callback for its format. A read parses the text,
 * finds the section, lets the callback collect the values and only then applies them to the
 * design. A write lets the callback edit an already parsed template, then serialises the whole
 * tree in memory before the file is written. Both stop with 0 when the section is missing.
 */
#include "designfiles/XmlDesignFile.h"

#include <cmath>

#include "base/FileIO.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "designfiles/DesignFileValues.h"

namespace {

int32_t integerOf(const char* text) {
  int32_t value = 0;
  return ParseInt32(text, value) ? value : 0;
}

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, std::size_t size) override {
    // pugixml may deliver the document in several chunks, so each call has to append.
    out_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& out_;
};

}  // namespace

bool LoadXmlCopy(pugi::xml_document& doc, const char* text, std::size_t length, const char* who) {
  const pugi::xml_parse_result r =
      doc.load_buffer(text, length, pugi::parse_default, pugi::encoding_auto);
  if (r) return true;
  Logme("ERROR: %s: not a well-formed XML document: %s at byte %lld", who, r.description(),
        static_cast<long long>(r.offset));
  return false;
}

pugi::xml_node FindDesignSection(const pugi::xml_document& doc, const char* name, const char* who) {
  const pugi::xml_node root = doc.document_element();
  // Without a root element this is a lookup on an empty node, which pugixml answers with another
  // empty node, so the check below covers both cases.
  const pugi::xml_node section = root.child(name);
  if (!section)
    Logme("ERROR: %s: the root element <%s> holds no <%s> element", who, root.name(), name);
  return section;
}

std::string XmlText(pugi::xml_node parent, const char* name) {
  return parent.child(name).text().get();
}

double XmlNumber(pugi::xml_node parent, const char* name, const char* who) {
  double value = 0;
  // Missing or unreadable text gives 0 silently; only a parsed NaN or infinity reaches the
  // warning.
  if (!ParseDouble(parent.child(name).text().get(), value)) return 0;
  if (std::isfinite(value)) return value;
  Logme("Warning: %s: <%s> is not a finite number; 0 is used", who, name);
  return 0;
}

int32_t XmlInteger(pugi::xml_node parent, const char* name) {
  return integerOf(parent.child(name).text().get());
}

int32_t XmlIntegerAttribute(pugi::xml_node node, const char* name) {
  return integerOf(node.attribute(name).value());
}

void SetXmlText(pugi::xml_node parent, const char* name, const std::string& value) {
  pugi::xml_node element = parent.child(name);
  if (!element) return;
  pugi::xml_node text = element.last_child();
  if (!text) text = element.append_child(pugi::node_pcdata);
  if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)
    text.set_value(value.c_str());
}

void AppendXmlText(pugi::xml_node parent, const char* name, const std::string& value) {
  // Existing elements of the same name are not looked up, so repeated calls build a list of
  // siblings.
  parent.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
}

bool SaveXmlFile(const pugi::xml_document& doc, const char* path, const char* who) {
  std::string out;
  StringWriter writer(out);
  doc.save(writer, "\t", pugi::format_indent, pugi::encoding_auto);
  return WriteWholeFileAtomically(who, path, out);
}

int32_t ReadXmlDesignFile(DesignState& d, std::string_view text, const char* section,
                          const char* who,
                          DesignFileValues (*read)(pugi::xml_node, const RodData&)) {
  pugi::xml_document doc;
  if (!LoadXmlCopy(doc, text.data(), text.size(), who)) return 0;
  const pugi::xml_node node = FindDesignSection(doc, section, who);
  if (!node) return 0;
  // The node points into doc, so doc must stay alive until the callback has returned.
  return ApplyDesignFileValues(d, read(node, d.rodData), who);
}

int32_t WriteXmlDesignFile(const DesignState& d, pugi::xml_document& filledTemplate,
                           const char* path, const char* section, const char* who,
                           void (*fill)(pugi::xml_node, const DesignState&)) {
  const pugi::xml_node node = FindDesignSection(filledTemplate, section, who);
  if (!node) return 0;
  // This edits the caller's tree in place, and the edits remain even when the save fails.
  fill(node, d);
  return SaveXmlFile(filledTemplate, path, who) ? 1 : 0;
}
