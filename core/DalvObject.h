// The design object: one well design with everything it owns.  The C
// interface hands it to the host as an opaque dalv_opaque*.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "cloud/awslink.h"
#include "core/dalv.h"

class dalv {
 public:
  dalv();
  ~dalv();
  dalv(const dalv&) = delete;
  dalv& operator=(const dalv&) = delete;

  // Texts.  Setters copy with a bound and cut at a UTF-8 character boundary;
  // they refuse a null text (one log line, old text kept, 0).
  int32_t SetDesignTitle(const char* title);
  const char* GetDesignTitle() const { return designTitle; }
  int32_t SetComment(const char* text);
  const char* GetComment() const { return comment; }
  int32_t SetDesignID(const char* id);
  const char* GetDesignID() const { return designId; }
  int32_t SetClientVersion(const char* platform, int32_t major, int32_t minor, int32_t revision,
                           int32_t build);

  // Logs the design summary, one line at a time.
  void print() const;

  // Cloud link: sign-in, design listing and deletion, access log.  Each checks
  // its arguments (one log line and the neutral answer for a bad one).
  int32_t Login(const char* user, const char* password);
  int32_t Logout();
  int32_t FetchDesigns(bool refresh);
  int32_t GetDesigns(DesignInfo_t* out);
  int32_t DeleteDesign(const char* id);
  void Test();

  // Members, in construction order.
  char clientPlatform[16];
  int32_t clientVersion[4] = {0, 0, 0, 0};
  int32_t libVersion[4] = {1, 0, 1, 10};
  char designId[512];
  char designTitle[64];
  char comment[8192];
  double wellDepth = 10000.0;
  // The rod-grade and pumping-unit catalogue objects join here.
  std::vector<CasingBase_t> casings;
  // The deviation survey and the MEAS, UPSC and PRED run configurations join
  // here, then the solver settings and the Fourier fit of the measured card.

  // Extremes of the MEAS cards and the PRED pump card of the last run.
  double measSurfacePosMax = -DBL_MAX, measSurfacePosMin = DBL_MAX;
  double measSurfaceLoadMax = -DBL_MAX, measSurfaceLoadMin = DBL_MAX;
  double measPumpPosMax = -DBL_MAX, measPumpPosMin = DBL_MAX;
  double measPumpLoadMax = -DBL_MAX, measPumpLoadMin = DBL_MAX;
  double predPumpPosMax = -DBL_MAX, predPumpPosMin = DBL_MAX;
  double predPumpLoadMax = -DBL_MAX, predPumpLoadMin = DBL_MAX;

  int32_t predStrokeCount = 5;
  double fo = 1000.0;        // fluid load on the plunger, lbf
  double fillage = 1.0;      // pump fillage, 0..1
  double compression = 0.0;  // gas-compression exponent of the pump model
  int32_t oldPumpState = 0;
  double pumpEventPosition[4] = {0, 0, 0, 0};
  int32_t pumpEventStep[4] = {0, 0, 0, 0};
  double lastDispNoLoad = 0, lastDispPickup = 0, lastDispFullLoad = 0, lastDispUnloading = 0;
  bool measDirty = false, upscDirty = false, predDirty = false;
  bool usePumpingUnitForPosition = false;
  int32_t lastRunMs = 0;
  double resultFo = 0, resultIntakePressure = 0, resultDischargePressure = 0;
  // The pumping unit and the cloud link join here.
  // The cloud link; destroyed right after the design mutex, so its refresh
  // thread has ended before the rest of the design goes.
  awslink cloud;

  // Serialises a run against card loading and point-count changes.
  std::mutex designMutex;
};
