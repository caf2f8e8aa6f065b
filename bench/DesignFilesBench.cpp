// Reading and writing the outside design formats and the CSV export, for a
// typical design (3 tapers, 100 survey points, a 400-point card) and for the
// largest a file carries (99 tapers, 20000 survey points, 20000 points).
// Writes include the temporary file, its flush to disk and the rename.  The
// card text is loaded whole (read, refit of both series with 23 and 50
// terms, the 4000-point upscaled card rebuilt), read alone, and refitted
// alone.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "dalv/dalv.h"
#include "designfiles/CardText.h"
#include "tests/support/TempFolder.h"

namespace {

// Times the design-file and card-text calls by doing all setup outside the measured loops. Each
// file benchmark fills a design with makeDesign; the reader first writes it to a scratch file and
// holds the text in memory, while the writer saves it again on each pass. The card benchmarks
// generate their text with cardText, and the load and refit ones run on a design from
// makeCardDesign. Benchmarks that use a design install this empty log callback before building it
// and clear it after deleting it, so log lines do not reach the terminal.
void discardLine(const char*) {}

struct Size {
  int tapers, surveyPoints, cardPoints;
};
constexpr Size kTypical{3, 100, 400};
constexpr Size kLargest{99, 20000, 20000};

// API D tapers of 0.875 in, a tubing to their foot, a survey down the hole
// and a measured and a predicted card of the size's point counts.
dalv_opaque* makeDesign(const Size& size) {
  dalv_opaque* h = CreateDalvObj();
  SetDesignTitle(h, "Benchmark well");
  SetComment(h, "A design of the size the benchmark names");
  std::vector<TaperBase_t> tapers;
  // The string is 5000 ft long at either size, matching the tubing below: 3 tapers give about
  // 1666.7 ft each, 99 give about 50.5 ft.
  for (int i = 0; i < size.tapers; ++i)
    tapers.push_back(
        BuildTaperBase_t("API D", 5000.0 / size.tapers, 0.875, 2.224, 115000, 30.5e6, 492, 25));
  SetPredTapers(h, tapers.data(), size.tapers, 1.0);
  SetDiagTapers(h, tapers.data(), size.tapers, 1.0);
  TubingBase_t tube{5000, 2.441, 2.875, 1, 1, 1, 30.5e6, 1};
  SetPredTubings(h, &tube, 1);
  SetDiagTubings(h, &tube, 1);
  // Three doubles a point, interleaved. With 100 points the first value steps by 50 and ends at
  // 4950, short of the foot.
  std::vector<double> mia;
  for (int i = 0; i < size.surveyPoints; ++i) {
    mia.push_back(5000.0 * i / size.surveyPoints);
    mia.push_back(0.001 * i);
    // Wraps below 360: point 973 gives 360.01, stored as about 0.01.
    mia.push_back(std::fmod(0.37 * i, 360.0));
  }
  SetDeviationSurveyWithMIA(h, size.surveyPoints, mia.data());
  // The surface arrays are written directly, so the opaque handle is cast back to the object
  // behind it.
  dalv& d = *reinterpret_cast<dalv*>(h);
  for (WaveConfig* c : {&d.measConfig, &d.predConfig}) {
    // Set before the arrays are reallocated, since the loop below writes this many entries to each
    // of the three.
    c->pointCount = size.cardPoints;
    c->ClearAndReallocArrays();
    for (int i = 0; i < size.cardPoints; ++i) {
      // One full turn without repeating the first point: positions span about 0.12 to 120.12 and
      // loads 8000 to 16000.
      const double t = 2 * M_PI * i / size.cardPoints;
      c->surfacePosition[i] = 60 * (1 - std::cos(t)) + 0.123456789;
      c->surfaceLoad[i] = 12000 + 4000 * std::sin(t);
      c->pumpChamberPressure[i] = 1500 + 100 * std::cos(t);
    }
  }
  return h;
}

// The writer gets only a path, so the extension selects the format, while the parser is told by
// type; the two arguments must name the same format.
void BM_ReadDesignFile(benchmark::State& state, const char* extension, char type, Size size) {
  SetLoggingCallback(discardLine);
  TempFolder scratch("dalv-bench");
  dalv_opaque* source = makeDesign(size);
  const std::string path = scratch.file(std::string("design.") + extension);
  WriteDesignFile(source, path.c_str());
  const std::string text = slurp(path);
  // One target serves every pass, so from the second pass on a parse starts from what the previous
  // one left there.
  dalv_opaque* target = makeDesign(kTypical);
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseDesignFileContents(target, text.c_str(), type));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  DeleteDalvObj(target);
  DeleteDalvObj(source);
  SetLoggingCallback(nullptr);
}

void BM_WriteDesignFile(benchmark::State& state, const char* extension, Size size) {
  SetLoggingCallback(discardLine);
  TempFolder scratch("dalv-bench");
  dalv_opaque* h = makeDesign(size);
  const std::string path = scratch.file(std::string("design.") + extension);
  // Every pass writes the same path, so all but the first replace an existing file.
  for (auto _ : state) benchmark::DoNotOptimize(WriteDesignFile(h, path.c_str()));
  // The size is taken from the finished file after the loop, which keeps this read out of the
  // timing.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * slurp(path).size()));
  DeleteDalvObj(h);
  SetLoggingCallback(nullptr);
}

// A card text of n points of a smooth card, with a speed line.
std::string cardText(int n) {
  std::string text = std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    char line[64];
    // A quarter turn in, at i = 100 of 400, the line is "60.0000,16000.00"; the longest lines are
    // far below the 64-byte buffer.
    std::snprintf(line, sizeof line, "%.4f,%.2f\n", 60 * (1 - std::cos(t)),
                  12000 + 4000 * std::sin(t));
    text += line;
  }
  // The last point already ends its line, so this newline leaves a blank line before the speed.
  return text + "\n8.5\n";
}

// A design whose fit has 23 position and 50 load terms and whose upscaled
// card has 4000 points.
dalv_opaque* makeCardDesign() {
  dalv_opaque* h = makeDesign(kTypical);
  std::vector<double> p(400), l(400);
  // A starting card only: both callers load a cardText card over it, and the counts set below are
  // what they rely on.
  for (int i = 0; i < 400; ++i) p[i] = l[i] = std::sin(0.1 * i);
  LoadDyn(h, p.data(), l.data(), 400, 8.5);
  SetUpscaledDynoPointCount(h, 4000);
  SetFourierCoeffCountPos(h, 23);
  SetFourierCoeffCountLoad(h, 50);
  return h;
}

void BM_CardTextLoad(benchmark::State& state) {
  SetLoggingCallback(discardLine);
  const std::string text = cardText(static_cast<int>(state.range(0)));
  dalv_opaque* h = makeCardDesign();
  for (auto _ : state) benchmark::DoNotOptimize(LoadDynFromFileContents(h, text.c_str()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  DeleteDalvObj(h);
  SetLoggingCallback(nullptr);
}

void BM_CardTextRead(benchmark::State& state) {
  const std::string text = cardText(static_cast<int>(state.range(0)));
  // Kept across passes, so each read after the first fills a card that has been used before.
  CardText card;
  for (auto _ : state) benchmark::DoNotOptimize(ReadCardText(text, card));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_CardTextRefit(benchmark::State& state) {
  SetLoggingCallback(discardLine);
  dalv_opaque* h = makeCardDesign();
  // Loaded once, untimed, to put the points in measConfig, where the loop reads them.
  LoadDynFromFileContents(h, cardText(static_cast<int>(state.range(0))).c_str());
  dalv& d = *reinterpret_cast<dalv*>(h);
  Fourier& f = *d.fourier;
  const WaveConfig& m = d.measConfig;
  for (auto _ : state) {
    // The term counts are passed by hand here and repeat those set in makeCardDesign; change both
    // together to keep this comparable with the whole load.
    f.CalculateCoefficients(&f.positionCoeffs, m.surfacePosition, m.pointCount, 23);
    f.CalculateCoefficients(&f.loadCoeffs, m.surfaceLoad, m.pointCount, 50);
    benchmark::DoNotOptimize(f.loadCoeffs.A);
  }
  DeleteDalvObj(h);
  SetLoggingCallback(nullptr);
}

}  // namespace

BENCHMARK(BM_CardTextLoad)->Arg(400)->Arg(19999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardTextRead)->Arg(400)->Arg(19999)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardTextRefit)->Arg(400)->Arg(19999)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDesignFile, RodstarTypical, "rsdx", 'R', kTypical)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDesignFile, RodstarLargest, "rsdx", 'R', kLargest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDesignFile, SrodTypical, "inp6", 'S', kTypical)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDesignFile, SrodLargest, "inp6", 'S', kLargest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadDesignFile, Qrod, "qrd", 'Q', kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, RodstarTypical, "rsdx", kTypical)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, RodstarLargest, "rsdx", kLargest)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, SrodTypical, "inp6", kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, SrodLargest, "inp6", kLargest)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, Qrod, "qrd", kTypical)->Unit(benchmark::kMicrosecond);
// The CSV export has write cases only, with no read case beside them.
BENCHMARK_CAPTURE(BM_WriteDesignFile, CsvTypical, "csv", kTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteDesignFile, CsvLargest, "csv", kLargest)->Unit(benchmark::kMicrosecond);
