#include "core/DalvObject.h"

#include "base/Log.h"
#include "base/Text.h"
#include "cloud/awslink.h"
#include "wave/StateCopy.h"

dalv::dalv() : cloud(std::make_unique<awslink>()) {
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

dalv::dalv(StagingTag) {}

dalv::~dalv() = default;

// Every member but the cloud link and the mutex; the size check fails when
// a member is added, until it is named here or left out on purpose.  The
// mutex is the one member whose size differs between the standard
// libraries; the three configurations' second sets of run outputs are left
// out by WaveConfig::CopyStateFrom.
static_assert(sizeof(dalv) - sizeof(std::mutex) - 3 * sizeof(SpareOutputs) == 13032,
              "a member added to dalv must be named in dalv::assignState");

template <class Source>
void dalv::assignState(Source&& o) {
  using namespace state_copy;
  TakeValues(*this, std::forward<Source>(o), &dalv::clientPlatform, &dalv::clientVersion,
             &dalv::libVersion, &dalv::designId, &dalv::designTitle, &dalv::comment,
             &dalv::wellDepth, &dalv::rodData, &dalv::pumpingUnitData, &dalv::casings,
             &dalv::deviationSurvey, &dalv::settings, &dalv::measSurfacePosMax,
             &dalv::measSurfacePosMin, &dalv::measSurfaceLoadMax, &dalv::measSurfaceLoadMin,
             &dalv::measPumpPosMax, &dalv::measPumpPosMin, &dalv::measPumpLoadMax,
             &dalv::measPumpLoadMin, &dalv::predPumpPosMax, &dalv::predPumpPosMin,
             &dalv::predPumpLoadMax, &dalv::predPumpLoadMin, &dalv::predStrokeCount, &dalv::fo,
             &dalv::fillage, &dalv::compression, &dalv::oldPumpState, &dalv::pumpEventPosition,
             &dalv::pumpEventStep, &dalv::lastDispNoLoad, &dalv::lastDispPickup,
             &dalv::lastDispFullLoad, &dalv::lastDispUnloading, &dalv::measDirty, &dalv::upscDirty,
             &dalv::predDirty, &dalv::usePumpingUnitForPosition, &dalv::lastRunMs, &dalv::resultFo,
             &dalv::resultIntakePressure, &dalv::resultDischargePressure, &dalv::pumpingUnit);
  TakeObject(fourier, std::forward<Source>(o).fourier);
  // A rebuild of the upscaled card that is due goes with the fit and the
  // card it is due from.
  upscaledRebuildDue_.store(o.upscaledRebuildDue_.load());
  for (WaveConfig dalv::*config : {&dalv::measConfig, &dalv::upscConfig, &dalv::predConfig}) {
    if constexpr (std::is_lvalue_reference_v<Source>)
      (this->*config).CopyStateFrom(o.*config);
    else
      (this->*config).TakeStateFrom(std::move(o.*config));
  }
}

std::unique_ptr<dalv> dalv::stagedCopy() const {
  try {
    std::unique_ptr<dalv> staged(new dalv(StagingTag{}));
    staged->assignState(*this);
    return staged;
  } catch (const std::bad_alloc&) {
    Logme("ERROR: no memory for a copy of the design to read into; the design is unchanged");
    return nullptr;
  }
}

void dalv::takeStateFrom(dalv& staged) noexcept { assignState(std::move(staged)); }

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

int32_t dalv::SetClientVersion(const char* platform, int32_t major, int32_t minor, int32_t revision,
                               int32_t build) {
  if (!setText(clientPlatform, sizeof clientPlatform, platform, "SetClientVersion")) return 0;
  clientVersion[0] = major;
  clientVersion[1] = minor;
  clientVersion[2] = revision;
  clientVersion[3] = build;
  return 1;
}

void dalv::MarkAllForRecompute() {
  measDirty = upscDirty = predDirty = true;
  for (WaveConfig* c : {&measConfig, &upscConfig, &predConfig})
    c->needsUpdateCDTs = c->needsBuildFeaNodes = true;
  // The outputs belong to the design that was read over.
  ClearAllRunOutputs();
}

void dalv::ClearRunOutputs(WaveConfig& config) {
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

void dalv::ClearAllRunOutputs() {
  for (WaveConfig* c : {&measConfig, &upscConfig, &predConfig}) ClearRunOutputs(*c);
}

void dalv::print() const {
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

void dalv::PrintFeaNodes(int count, const FiniteElementNode* nodes) const {
  Logme("FEA Nodes: %d", count);
  if (!nodes) return;
  for (int i = 0; i < count; ++i) Logme("\t[%d] %lf to %lf", i, nodes[i].depth, nodes[i].depthSum);
}
