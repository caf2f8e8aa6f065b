// The deviation survey of the design: kept and handed back, read by no
// calculation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "core/DalvObject.h"

namespace {

// Value-initialised first, so a field of the record not assigned here is zero.
DeviationSurveyPoint_t makePoint(int index, double md, double inclination, double azimuth) {
  DeviationSurveyPoint_t p{};
  p.index = index;
  p.md = md;
  p.inclination = inclination;
  p.azimuth = azimuth;
  return p;
}

// Counts are compared unsigned, so a negative count is out of range too.
bool countInRange(int32_t count) {
  // A count of -1 converts to 4294967295 and fails this one comparison.
  if (static_cast<uint32_t>(count) <= static_cast<uint32_t>(kMaxDeviationSurveyPoints)) return true;
  Logme("ERROR: Invalid deviation survey count: %d (max %d)", count, kMaxDeviationSurveyPoints);
  return false;
}

// One line naming the point and value, false, when a value is not finite.
bool pointsFinite(const std::vector<DeviationSurveyPoint_t>& points, const char* fn) {
  // Stops at the first bad point, testing md, then inclination, then azimuth. The setters call
  // this before they touch the design, so a refused survey leaves the old one in place.
  for (const DeviationSurveyPoint_t& p : points) {
    const char* field = !std::isfinite(p.md)            ? "md"
                        : !std::isfinite(p.inclination) ? "inclination"
                        : !std::isfinite(p.azimuth)     ? "azimuth"
                                                        : nullptr;
    if (field) {
      Logme("ERROR: %s: point %d: %s is not a finite number; survey unchanged", fn, p.index, field);
      return false;
    }
  }
  return true;
}

}  // namespace

// Takes the points by value, so callers hand over a finished vector and the old survey goes in one
// move. An empty vector clears the survey; wellDepth is left alone.
int32_t DesignState::replaceSurvey(std::vector<DeviationSurveyPoint_t> points) {
  deviationSurvey = std::move(points);
  return 1;
}

int32_t DesignState::GetDeviationSurvey(DeviationSurveyPoint_t* out) const {
  // Tested before the null check, so a null buffer is accepted while there is nothing to copy.
  if (deviationSurvey.empty()) return 1;
  if (!out) {
    Logme("ERROR: GetDeviationSurvey: null output buffer for %zu points", deviationSurvey.size());
    return 0;
  }
  // No capacity is passed: the buffer must hold the whole survey.
  std::copy(deviationSurvey.begin(), deviationSurvey.end(), out);
  return 1;
}

// Unlike the two setters below, this one leaves wellDepth as it was.
int32_t DesignState::SetDeviationSurvey(int32_t count, const double* md, const double* inclination,
                                        const double* azimuth) {
  if (!countInRange(count)) return 0;
  // Clearing comes before the null check, so a count of 0 needs no arrays.
  if (count == 0) return replaceSurvey({});
  if (!md || !inclination || !azimuth) {
    Logme("ERROR: Null pointer passed to SetDeviationSurvey");
    return 0;
  }
  std::vector<DeviationSurveyPoint_t> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points.push_back(makePoint(i, md[i], inclination[i], azimuth[i]));
  if (!pointsFinite(points, "SetDeviationSurvey")) return 0;
  return replaceSurvey(std::move(points));
}

// Reads 3 x count doubles, one md, inclination, azimuth triple after another: point 2 comes from
// mia[6], mia[7] and mia[8].
int32_t DesignState::SetDeviationSurveyWithMIA(int32_t count, const double* mia) {
  if (!countInRange(count)) return 0;
  if (count == 0) return replaceSurvey({});
  if (!mia) {
    Logme("ERROR: Null pointer passed to SetDeviationSurveyWithMIA");
    return 0;
  }
  std::vector<DeviationSurveyPoint_t> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    points.push_back(makePoint(i, mia[3 * i], mia[3 * i + 1], mia[3 * i + 2]));
  if (!pointsFinite(points, "SetDeviationSurveyWithMIA")) return 0;
  // Set only once every value has passed, so depth and survey change together. It is the md of the
  // last point in the order given; nothing sorts the points or looks for the deepest.
  wellDepth = points.back().md;
  return replaceSurvey(std::move(points));
}

int32_t DesignState::SetDeviationSurveyWithVec(const std::vector<SurveyTriple>& triples) {
  if (triples.empty()) return replaceSurvey({});
  if (triples.size() > static_cast<std::size_t>(kMaxDeviationSurveyPoints)) {
    Logme("ERROR: SetDeviationSurveyWithVec: more than 20000 survey points");
    return 0;
  }
  // Built apart first: the triples may be this design's own survey.
  std::vector<DeviationSurveyPoint_t> points;
  // A failed allocation becomes a log line and 0, with the survey and wellDepth still unchanged.
  try {
    points.reserve(triples.size());
  } catch (const std::bad_alloc&) {
    Logme("ERROR: SetDeviationSurveyWithVec: out of memory for the survey");
    return 0;
  }
  for (std::size_t i = 0; i < triples.size(); ++i)
    points.push_back(makePoint(static_cast<int>(i), triples[i][0], triples[i][1], triples[i][2]));
  if (!pointsFinite(points, "SetDeviationSurveyWithVec")) return 0;
  wellDepth = points.back().md;
  return replaceSurvey(std::move(points));
}

// Drops the index and keeps the order, so passing the result to SetDeviationSurveyWithVec numbers
// the points from 0 again.
std::vector<dalv::SurveyTriple> DesignState::GetDeviationSurveyVec() const {
  std::vector<SurveyTriple> triples;
  triples.reserve(deviationSurvey.size());
  for (const DeviationSurveyPoint_t& p : deviationSurvey)
    triples.push_back({p.md, p.inclination, p.azimuth});
  return triples;
}
