// The design document: building it, dumping its text, and writing and
// reading ".dalv" files, for a typical design (3 tapers, 100 survey points,
// a 400-point card) and a maximal one (100 tapers, tubings and casings,
// 20000 survey points, 30000 card pairs), each with 23 and 50 Fourier terms
// and 4000 upscaled points.  Bytes are those of the text.  Reading includes
// what a read sets off: the card's refits and the upscaled card's rebuilds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"

namespace {

void quiet(const char*) {}

struct Shape {
  int tapers, tubings, casings, surveyPoints, cardPoints;
};
const Shape kTypical{3, 2, 1, 100, 400};
const Shape kMaximal{100, 100, 100, 20000, 30000};

// A design of the given shape through the C interface, its card a smooth
// closed curve.
dalv_opaque* makeDesign(const Shape& s) {
  SetLoggingCallback(quiet);
  dalv_opaque* h = CreateDalvObj();
  std::vector<TaperBase_t> tapers(static_cast<std::size_t>(s.tapers));
  for (int i = 0; i < s.tapers; ++i) {
    TaperBase_t& t = tapers[static_cast<std::size_t>(i)];
    std::memset(&t, 0, sizeof t);
    std::snprintf(t.id, sizeof t.id, "Taper %d", i);
    t.L = 7000.0 / s.tapers;
    t.D = i < s.tapers / 3 ? 1.0 : (i < 2 * s.tapers / 3 ? 0.875 : 0.75);
  }
  SetDiagTapers(h, tapers.data(), s.tapers, 1.0);
  SetPredTapers(h, tapers.data(), s.tapers, 1.0);
  std::vector<TubingBase_t> tubings(
      static_cast<std::size_t>(s.tubings),
      TubingBase_t{7100.0 / s.tubings, 2.441, 2.875, 6.5, 0, 0, 30.5e6, 0});
  SetDiagTubings(h, tubings.data(), s.tubings);
  SetPredTubings(h, tubings.data(), s.tubings);
  std::vector<CasingBase_t> casings(
      static_cast<std::size_t>(s.casings),
      CasingBase_t{7100.0 / s.casings, 6.366, 7.0, 23, "production", "J-55"});
  SetCasings(h, casings.data(), s.casings);
  std::vector<double> mia;
  for (int i = 0; i < s.surveyPoints; ++i) {
    mia.push_back(7100.0 * (i + 1) / s.surveyPoints);
    mia.push_back(0.001 * i);
    mia.push_back(std::fmod(0.37 * i, 360.0));
  }
  SetDeviationSurveyWithMIA(h, s.surveyPoints, mia.data());

  // The document's default term counts and upscaled points.
  SetFourierCoeffCountPos(h, 23);
  SetFourierCoeffCountLoad(h, 50);
  SetUpscaledDynoPointCount(h, 4000);
  std::vector<double> positions, loads;
  for (int i = 0; i < s.cardPoints; ++i) {
    const double a = 2 * M_PI * i / s.cardPoints;
    positions.push_back(50 * (1 - std::cos(a)));
    loads.push_back(12000 + 4000 * std::sin(a) + 800 * std::sin(3 * a));
  }
  LoadDyn(h, positions.data(), loads.data(), s.cardPoints, 7.5);
  return h;
}

dalv& design(dalv_opaque* h) { return *reinterpret_cast<dalv*>(h); }

std::string tempPath(const char* name) {
  return std::string("/tmp/dalv-bench-") + std::to_string(getpid()) + "-" + name + ".dalv";
}

void BM_DocumentBuild(benchmark::State& state, Shape shape) {
  dalv_opaque* h = makeDesign(shape);
  const std::size_t bytes = DumpJson(BuildDesignJson(design(h))).size();
  for (auto _ : state) benchmark::DoNotOptimize(BuildDesignJson(design(h)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  DeleteDalvObj(h);
}

void BM_DocumentDump(benchmark::State& state, Shape shape) {
  dalv_opaque* h = makeDesign(shape);
  const nlohmann::json doc = BuildDesignJson(design(h));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = DumpJson(doc);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  DeleteDalvObj(h);
}

// Build, dump and the atomic replace (with its flush to disk).
void BM_DalvWrite(benchmark::State& state, Shape shape) {
  dalv_opaque* h = makeDesign(shape);
  const std::string path = tempPath("write");
  const std::size_t bytes = DumpJson(BuildDesignJson(design(h))).size();
  for (auto _ : state) benchmark::DoNotOptimize(WriteDesignFileDalv(design(h), path.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  std::remove(path.c_str());
  DeleteDalvObj(h);
}

// Reading the file whole, parsing and applying it to a design.
void BM_DalvRead(benchmark::State& state, Shape shape) {
  dalv_opaque* source = makeDesign(shape);
  const std::string path = tempPath("read");
  WriteDesignFileDalv(design(source), path.c_str());
  dalv_opaque* target = CreateDalvObj();
  std::string text;
  for (auto _ : state) {
    ReadWholeFile("bench", path.c_str(), text);
    benchmark::DoNotOptimize(ParseDesignFileDalvText(design(target), text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  std::remove(path.c_str());
  DeleteDalvObj(target);
  DeleteDalvObj(source);
}

}  // namespace

BENCHMARK_CAPTURE(BM_DocumentBuild, typical, kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocumentBuild, maximal, kMaximal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DocumentDump, typical, kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocumentDump, maximal, kMaximal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DalvWrite, typical, kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DalvWrite, maximal, kMaximal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DalvRead, typical, kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DalvRead, maximal, kMaximal)->Unit(benchmark::kMillisecond);
