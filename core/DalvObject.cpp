#include "core/DalvObject.h"

#include <new>
#include <type_traits>

#include "base/Log.h"
#include "base/Text.h"
#include "cloud/awslink.h"

DesignState::DesignState() {
  CopyText(clientPlatform, "UNKNOWN");
  designId[0] = '\0';
  fourier = std::make_unique<Fourier>();
  CopyText(designTitle, "DEFAULT NAME");
  comment[0] = '\0';
  for (WaveConfig* c : {&measConfig, &upscConfig, &predConfig})
    c->intermediateCards.enabled = false;
  for (WaveConfig* c : {&measConfig, &upscConfig}) {
    c->diagNodeLength = 25.0;
    c->minNodesPerTaper = 4;
  }
  predConfig.desiredNodeLength = 1000.0;
  predConfig.minNodesPerTaper = 10;
  predConfig.desiredPointCount = 200;
  // The term counts and the upscaled points a design document gives when it
  // names none, so that a design described through the C interface builds
  // its upscaled card and predictive motion from the first card it loads.
  // The upscaled card has no measured card to follow yet: it is 0 throughout.
  fourier->SetTermCount(&fourier->positionCoeffs, kDefaultPositionTerms);
  fourier->SetTermCount(&fourier->loadCoeffs, kDefaultLoadTerms);
  upscConfig.SetPointCount(kDefaultUpscaledPoints);
  upscConfig.ClearAndReallocArrays();
}

// A read stages a copy and takes it over by a move: the copy may throw (no
// memory), the take-over must not, so that it is never left half done.
static_assert(std::is_copy_constructible_v<DesignState> &&
                  std::is_nothrow_move_assignable_v<DesignState>,
              "the design's state copies itself and is taken over without failing");

dalv::dalv() : cloud(std::make_unique<awslink>()) {}

dalv::~dalv() = default;

std::unique_ptr<DesignState> dalv::stagedCopy() const {
  try {
    return std::make_unique<DesignState>(static_cast<const DesignState&>(*this));
  } catch (const std::bad_alloc&) {
    Logme("ERROR: no memory for a copy of the design to read into; the design is unchanged");
    return nullptr;
  }
}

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

int32_t DesignState::SetDesignTitle(const char* title) {
  return setText(designTitle, sizeof designTitle, title, "SetDesignTitle");
}

int32_t DesignState::SetComment(const char* text) {
  return setText(comment, sizeof comment, text, "SetComment");
}

int32_t DesignState::SetDesignID(const char* id) {
  return setText(designId, sizeof designId, id, "SetDesignID");
}

int32_t DesignState::SetClientVersion(const char* platform, int32_t major, int32_t minor,
                                      int32_t revision, int32_t build) {
  if (!setText(clientPlatform, sizeof clientPlatform, platform, "SetClientVersion")) return 0;
  clientVersion[0] = major;
  clientVersion[1] = minor;
  clientVersion[2] = revision;
  clientVersion[3] = build;
  return 1;
}

void DesignState::MarkAllForRecompute() {
  measDirty = upscDirty = predDirty = true;
  for (WaveConfig* c : {&measConfig, &upscConfig, &predConfig})
    c->needsUpdateCDTs = c->needsBuildFeaNodes = true;
  // The outputs belong to the design that was read over.
  ClearAllRunOutputs();
}

void DesignState::ClearRunOutputs(WaveConfig& config) {
  config.ClearRunOutputs();
  if (&config == &measConfig) {
    measSurfacePosMax = measSurfaceLoadMax = measPumpPosMax = measPumpLoadMax = -DBL_MAX;
    measSurfacePosMin = measSurfaceLoadMin = measPumpPosMin = measPumpLoadMin = DBL_MAX;
  } else if (&config == &predConfig) {
    predPumpPosMax = predPumpLoadMax = -DBL_MAX;
    predPumpPosMin = predPumpLoadMin = DBL_MAX;
    // As before any run: every predictive run starts its events afresh.
    for (int e = 0; e < 4; ++e) {
      pumpEventStep[e] = 0;
      pumpEventPosition[e] = 0;
    }
  }
}

void DesignState::ClearAllRunOutputs() {
  for (WaveConfig* c : {&measConfig, &upscConfig, &predConfig}) ClearRunOutputs(*c);
}

void DesignState::print() const {
  Logme("Design Title: %s", designTitle);
  Logme("Well Depth: %0.2f", wellDepth);
  Logme("Fo: %0.2f", fo);
  Logme("Fillage: % .0f %%", fillage * 100.0);
  Logme("--------------");
  predConfig.DumpConfig();
  Logme("--------------");
  measConfig.DumpConfig();
  Logme("--------------");
}

void DesignState::PrintFeaNodes(int count, const FiniteElementNode* nodes) const {
  Logme("FEA Nodes: %d", count);
  if (!nodes) return;
  for (int i = 0; i < count; ++i) Logme("\t[%d] %lf to %lf", i, nodes[i].depth, nodes[i].depthSum);
}
