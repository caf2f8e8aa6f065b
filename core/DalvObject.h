// The design object: one well design with everything it owns.  The C
// interface hands it to the host as an opaque dalv_opaque*.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "catalog/PumpingUnitData.h"
#include "catalog/RodData.h"
#include "core/dalv.h"
#include "wave/Fourier.h"
#include "wave/PuObj.h"
#include "wave/WaveConfig.h"

namespace pugi {
class xml_document;
}
struct QrodLineItem_t;

// Longest deviation survey a design holds.
constexpr int kMaxDeviationSurveyPoints = 20000;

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
  // Marks all three configurations for a full new run (time step, nodes and
  // solve), as after the whole design was replaced by a reader.
  void MarkAllForRecompute();
  // Logs the node count and the depth span of each node.
  void PrintFeaNodes(int count, const FiniteElementNode* nodes) const;

  // Run parameters and solver settings.  The Diag values of a parameter
  // record belong to MEAS and UPSC, the Pred values to PRED.  The setters
  // store only what differs from the values in force and mark what must run
  // again; a record holding a value that is not a finite number is refused
  // (one log line, 0, nothing changed).
  WaveParams_t GetWaveParams() const;
  int32_t SetWaveParams(WaveParams_t params);
  WaveParamsReadOnly_t GetWaveParamsReadOnly() const;
  WaveSettings_t GetWaveSettings() const;
  int32_t SetWaveSettings(WaveSettings_t s);

  // Rod strings, tubings and casings.  The Diag calls serve MEAS and UPSC
  // together, the Pred calls PRED.
  int32_t SetDiagTapers(const TaperBase_t* tapers, int32_t count, double sgFluid);
  int32_t SetPredTapers(const TaperBase_t* tapers, int32_t count, double sgFluid);
  int32_t SetDiagApiTaperByNumber(int32_t apiNumber, double plungerDiameter, double totalLength);
  int32_t SetPredApiTaperByNumber(int32_t apiNumber, double plungerDiameter, double totalLength);
  int32_t GetDiagTaperCount() const { return taperCount(measConfig); }
  int32_t GetPredTaperCount() const { return taperCount(predConfig); }
  int32_t GetDiagTapers(TaperBase_t* out) const {
    return copyTapers(measConfig, out, "GetDiagTapers");
  }
  int32_t GetPredTapers(TaperBase_t* out) const {
    return copyTapers(predConfig, out, "GetPredTapers");
  }
  int32_t SetDiagTubings(const TubingBase_t* tubings, int32_t count);
  int32_t SetPredTubings(const TubingBase_t* tubings, int32_t count);
  int32_t GetDiagTubingCount() const { return tubingCount(measConfig); }
  int32_t GetPredTubingCount() const { return tubingCount(predConfig); }
  int32_t GetDiagTubings(TubingBase_t* out) const {
    return copyTubings(measConfig, out, "GetDiagTubings");
  }
  int32_t GetPredTubings(TubingBase_t* out) const {
    return copyTubings(predConfig, out, "GetPredTubings");
  }
  int32_t SetCasings(const CasingBase_t* records, int32_t count);
  int32_t GetCasingCount() const { return static_cast<int32_t>(casings.size()); }
  int32_t GetCasings(CasingBase_t* out) const;

  // Deviation survey: at most kMaxDeviationSurveyPoints points, kept in the
  // order given.
  using SurveyTriple = std::array<double, 3>;  // md, inclination, azimuth
  int32_t GetDeviationSurveyCount() const { return static_cast<int32_t>(deviationSurvey.size()); }
  int32_t GetDeviationSurvey(DeviationSurveyPoint_t* out) const;
  int32_t SetDeviationSurvey(int32_t count, const double* md, const double* inclination,
                             const double* azimuth);
  int32_t SetDeviationSurveyWithMIA(int32_t count, const double* mia);
  int32_t SetDeviationSurveyWithVec(const std::vector<SurveyTriple>& triples);
  std::vector<SurveyTriple> GetDeviationSurveyVec() const;

  // Design files, CSV and card text.  Readers work on a copy of the text,
  // never on the caller's bytes; writers build the whole file in memory and
  // replace the target only when all of it is written.  1 when done; 0
  // after one log line, and then a reader has changed nothing (a QRod text
  // always reads, 1).
  int32_t ParseDesignFile(const char* path);
  int32_t ParseDesignFileContents(const char* text, char type);
  int32_t WriteDesignFile(const char* path);
  int32_t WriteDesignFileWithTemplate(const char* path, const char* templatePath);
  int32_t ParseDesignFileRodstar(std::string_view text);
  int32_t WriteDesignFileRodstar(const char* path, pugi::xml_document& filledTemplate);
  int32_t ParseDesignFileSrod(std::string_view text);
  int32_t WriteDesignFileSrod(const char* path, pugi::xml_document& filledTemplate);
  int32_t ParseDesignFileQrod(std::string_view text);
  int32_t WriteDesignFileQrod(const char* path, std::vector<QrodLineItem_t> items);
  int32_t WriteDesignFileCSV(const char* path);
  int32_t LoadDynFromFileContents(const char* text);
  int32_t LoadDynFromFile(const char* path);

  // Members, in construction order.
  char clientPlatform[16];
  int32_t clientVersion[4] = {0, 0, 0, 0};
  int32_t libVersion[4] = {1, 0, 1, 10};
  char designId[512];
  char designTitle[64];
  char comment[8192];
  double wellDepth = 10000.0;
  RodData rodData;                  // rod-grade catalogue (holds no data)
  PumpingUnitData pumpingUnitData;  // pumping-unit catalogue (holds no data)
  std::vector<CasingBase_t> casings;
  std::vector<DeviationSurveyPoint_t> deviationSurvey;
  WaveConfig measConfig{"MEAS", true};   // diagnostic, measured card
  WaveConfig upscConfig{"UPSC", true};   // diagnostic, upscaled card
  WaveConfig predConfig{"PRED", false};  // predictive
  WaveSettings_t settings{0, 10, 0, 0, 0, 0, 0, 0};
  // Fourier fit of the measured card, made fresh by the constructor; the
  // upscaled card and the predictive motion are evaluated from it.
  std::unique_ptr<Fourier> fourier;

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
  PuObj pumpingUnit;  // the unit's defaults, geometry derived
  // The cloud link joins here.

  // Serialises a run against card loading and point-count changes.
  std::mutex designMutex;

 private:
  int32_t taperCount(const WaveConfig& c) const;
  int32_t copyTapers(const WaveConfig& c, TaperBase_t* out, const char* fn) const;
  int32_t tubingCount(const WaveConfig& c) const;
  int32_t copyTubings(const WaveConfig& c, TubingBase_t* out, const char* fn) const;
  // Shared bodies of the Diag and Pred setters: `configs` are MEAS and
  // UPSC, or PRED alone; `dirty` their dirty flags.
  int32_t setTapers(std::initializer_list<WaveConfig*> configs,
                    std::initializer_list<bool*> dirty, const TaperBase_t* tapers, int32_t count,
                    double sgFluid, const char* fn);
  int32_t setTubings(std::initializer_list<WaveConfig*> configs,
                     std::initializer_list<bool*> dirty, const TubingBase_t* tubings,
                     int32_t count);
  int32_t setApiTaper(std::initializer_list<WaveConfig*> configs,
                      std::initializer_list<bool*> dirty, int32_t apiNumber,
                      double plungerDiameter, double totalLength, const char* fn);
  int32_t replaceSurvey(std::vector<DeviationSurveyPoint_t> points);
};
