#include "core/DalvObject.h"

#include "core/Log.h"
#include "core/Text.h"

dalv::dalv() {
  CopyText(clientPlatform, "UNKNOWN");
  designId[0] = '\0';
  fourier = std::make_unique<Fourier>();
  CopyText(designTitle, "DEFAULT NAME");
  comment[0] = '\0';
}

dalv::~dalv() = default;

namespace {

int32_t setText(char* dst, std::size_t size, const char* src, const char* what) {
  if (!src) {
    Logme("ERROR: %s: null text refused, the old text is kept", what);
    return 0;
  }
  CopyText(dst, size, src);
  return 1;
}

}  // namespace

int32_t dalv::SetDesignTitle(const char* title) {
  return setText(designTitle, sizeof designTitle, title, "SetDesignTitle");
}

int32_t dalv::SetComment(const char* text) {
  return setText(comment, sizeof comment, text, "SetComment");
}

int32_t dalv::SetDesignID(const char* id) {
  return setText(designId, sizeof designId, id, "SetDesignID");
}

int32_t dalv::SetClientVersion(const char* platform, int32_t major, int32_t minor,
                               int32_t revision, int32_t build) {
  if (!setText(clientPlatform, sizeof clientPlatform, platform, "SetClientVersion")) return 0;
  clientVersion[0] = major;
  clientVersion[1] = minor;
  clientVersion[2] = revision;
  clientVersion[3] = build;
  return 1;
}

void dalv::print() const {
  Logme("Design Title: %s", designTitle);
  Logme("Well Depth: %0.2f", wellDepth);
  Logme("Fo: %0.2f", fo);
  Logme("Fillage: % .0f %%", fillage * 100.0);
  Logme("--------------");
  // The PRED configuration's dump joins here.
  Logme("--------------");
  // The MEAS configuration's dump joins here.
  Logme("--------------");
}
