// The design-storage calls: list, fetch, save and delete designs on the
// design-management service.
#include <cstring>

#include "base/Log.h"
#include "base/Text.h"
#include "cloud/AuthFile.h"
#include "cloud/awslink.h"

using json = nlohmann::json;

namespace {

constexpr std::size_t kMaxDesignId = 511;
// The short comment of a listed design holds at most this many bytes.
constexpr std::size_t kShortCommentBytes = 127;

void copyMember(const json& element, const char* key, char* field, std::size_t size) {
  auto it = element.find(key);
  if (it != element.end() && it->is_string())
    CopyText(field, size, it->get_ref<const std::string&>().c_str());
}

bool parseReply(const HttpResult_t& r, const char* call, json& out) {
  std::string why;
  out = ParseJsonText(r.body, why);
  if (out.is_discarded()) {
    Logme("%s: the reply is not JSON: %s", call, why.c_str());
    return false;
  }
  return true;
}

// The members of a design document that travel inside "design".
const char* const kDesignMembers[] = {"well_depth", "lib", "version", "platform", "comment",
                                      "casing",     "mia", "diag",    "pred"};

json saveBody(const json& document) {
  json body = json::object();
  body["designTitle"] = document["designtitle"];
  auto comment = document.find("comment");
  if (comment != document.end() && comment->is_string())
    body["comment"] = dalvtext::truncate(comment->get<std::string>(), kShortCommentBytes);
  json design;  // null for a document without any of the members
  for (const char* key : kDesignMembers) {
    auto it = document.find(key);
    if (it == document.end()) continue;
    if (std::strcmp(key, "comment") == 0 && !it->is_string()) continue;
    design[key] = *it;
  }
  body["design"] = std::move(design);
  return body;
}

}  // namespace

bool IsUsableDesignId(const char* id, bool allowEmpty, const char* caller) {
  if (!id) {
    Logme("ERROR: %s: null design id", caller);
    return false;
  }
  const std::size_t n = FieldLength(id, kMaxDesignId + 1);
  if (n > kMaxDesignId) {
    Logme("ERROR: %s: design id longer than %zu bytes", caller, kMaxDesignId);
    return false;
  }
  if (n == 0 && !allowEmpty) {
    Logme("ERROR: %s: empty design id", caller);
    return false;
  }
  if (std::strcmp(id, ".") == 0 || std::strcmp(id, "..") == 0) {
    Logme("ERROR: %s: design id '%s' names no design", caller, id);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(id[i]);
    if (c < 0x20 || c == 0x7F) {
      Logme("ERROR: %s: design id holds a control byte", caller);
      return false;
    }
  }
  return true;
}

std::string UrlEncode(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

bool awslink::SignedInFor(const char* call) {
  if (HasValidTokens()) return true;
  Logme("%s: sign in first", call);
  return false;
}

bool awslink::FetchDesigns() {
  Logme("FetchDesigns: listing the stored designs");
  if (!SignedInFor("FetchDesigns")) return false;
  designs.clear();
  designCount = 0;
  const HttpResult_t r = RequestWithRefresh("GET", "/designs", std::string());
  if (!r.ok) {
    Logme("FetchDesigns failed: %s", r.error.c_str());
    return false;
  }
  json reply;
  if (!parseReply(r, "FetchDesigns", reply)) return false;
  auto list = reply.is_object() ? reply.find("designs") : reply.end();
  if (!reply.is_object() || list == reply.end() || !list->is_array()) {
    Logme("FetchDesigns: the reply holds no design list");
    return false;
  }
  std::vector<DesignInfo_t> fetched(list->size());
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    DesignInfo_t& d = fetched[i];
    std::memset(&d, 0, sizeof d);
    const json& element = (*list)[i];
    if (!element.is_object()) continue;
    copyMember(element, "designId", d.designId, sizeof d.designId);
    copyMember(element, "updatedAt", d.updatedAt, sizeof d.updatedAt);
    copyMember(element, "designTitle", d.designTitle, sizeof d.designTitle);
    copyMember(element, "shortcomment", d.shortcomment, sizeof d.shortcomment);
  }
  designs = std::move(fetched);
  designCount = static_cast<int32_t>(designs.size());
  Logme("FetchDesigns: %d designs", designCount);
  return true;
}

int awslink::GetDesigns(DesignInfo_t* out) const {
  if (!out || designCount <= 0 || designs.empty()) return 0;
  std::memcpy(out, designs.data(), designs.size() * sizeof(DesignInfo_t));
  return 1;
}

json awslink::GetDesign(const char* id) {
  if (!IsUsableDesignId(id, false, "GetDesign")) return json();
  Logme("GetDesign: fetching %s", id);
  if (!SignedInFor("GetDesign")) return json();
  const HttpResult_t r = RequestWithRefresh("GET", "/designs/" + UrlEncode(id), std::string());
  if (!r.ok) {
    Logme("GetDesign failed: %s", r.error.c_str());
    return json();
  }
  json reply;
  if (!parseReply(r, "GetDesign", reply)) return json();
  auto wrapper = reply.is_object() ? reply.find("design") : reply.end();
  if (!reply.is_object() || wrapper == reply.end()) {
    Logme("GetDesign: the reply holds no design");
    return json();
  }
  const json& w = *wrapper;
  json result;
  auto inner = w.is_object() ? w.find("design") : w.end();
  if (w.is_object() && inner != w.end() && inner->is_object()) {
    result = *inner;
  } else if (w.is_object() && (w.contains("diag") || w.contains("pred"))) {
    result = w;
    Logme("GetDesign: the reply holds the design document itself");
  } else {
    Logme("GetDesign: no design found in the reply");
    return json();
  }
  auto title = w.find("designTitle");
  if (title != w.end() && title->is_string()) result["designtitle"] = *title;
  result["designid"] = id;
  Logme("GetDesign: fetched %s", id);
  for (const char* section : {"diag", "pred"}) {
    auto it = result.find(section);
    if (it != result.end()) Logme("GetDesign: %s %s", section, DumpJson(*it).c_str());
  }
  return result;
}

bool awslink::SaveDesign(bool overwrite, json document) {
  // Only a named design can be replaced: a PUT to the collection itself
  // names none, so an empty identifier stores a new design.
  const bool hasId = document.is_object() && document.contains("designid") &&
                     document["designid"].is_string() &&
                     !document["designid"].get_ref<const std::string&>().empty();
  const bool put = overwrite && hasId;
  if (put && !IsUsableDesignId(document["designid"].get_ref<const std::string&>().c_str(), false,
                               "SaveDesign"))
    return false;
  Logme("SaveDesign: overwrite %s", overwrite ? "true" : "false");
  if (!SignedInFor("SaveDesign")) return false;
  if (!document.is_object() || !document.contains("designtitle") ||
      !document["designtitle"].is_string()) {
    Logme("SaveDesign: the design has no title");
    return false;
  }
  const std::string body = DumpJson(saveBody(document));
  const HttpResult_t r =
      put ? RequestWithRefresh(
                "PUT", "/designs/" + UrlEncode(document["designid"].get<std::string>()), body)
          : RequestWithRefresh("POST", "/designs", body);
  if (!r.ok) {
    Logme("SaveDesign failed: %s", r.error.c_str());
    return false;
  }
  if (put) {
    Logme("SaveDesign: the design is stored");
    return true;
  }
  json reply;
  if (parseReply(r, "SaveDesign", reply)) {
    auto newId = reply.is_object() ? reply.find("designId") : reply.end();
    if (reply.is_object() && newId != reply.end() && newId->is_string())
      Logme("SaveDesign: stored as %s", newId->get_ref<const std::string&>().c_str());
  }
  return true;
}

bool awslink::DeleteDesign(const char* id) {
  if (!IsUsableDesignId(id, false, "DeleteDesign")) return false;
  Logme("DeleteDesign: deleting %s", id);
  if (!SignedInFor("DeleteDesign")) return false;
  const HttpResult_t r = RequestWithRefresh("DELETE", "/designs/" + UrlEncode(id), std::string());
  if (r.ok || r.status == 204) {
    Logme("DeleteDesign: deleted %s", id);
    return true;
  }
  Logme("DeleteDesign failed: %s", r.error.c_str());
  return false;
}
