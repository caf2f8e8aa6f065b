// Designs and threads: separate designs used from separate threads at the
// same time, and the calls refused on a design that a thread is inside (a
// callback of a call on it, or a deletion from another thread).  Run under
// ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HandleRegistry.h"
#include "designfiles/DesignDocument.h"
#include "tests/support/CloudPeers.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"
#include "tests/support/TempFolder.h"

namespace {

// The reference well built and run on a design of its own.
std::vector<double> BuildAndRun() {
  DesignHandle h;
  if (!reference_well::Build(h) || RunDesign(h) != 1) return {};
  return reference_well::Cards(h);
}

// ---------------------------------------------------------------------------
// A callback that calls back into the design whose call reached it.

// What the callback calls on that design, with valid arguments that would
// change it, so that only the re-entry can refuse it; its answer
// (DeleteDalvObj answers 0, a text getter its length), and what the same
// call answers from the host.
struct InnerCall {
  const char* name;  // the export, as its refusal line names it
  std::function<int32_t(dalv_opaque*)> call;
  int32_t fromTheHost;  // kNotCompared for the deletion and the failing run
};
constexpr int32_t kNotCompared = -1;

// A call on the design whose callback reacts, and its answer.  The run and
// the reads fail under the design's lock and log a line holding `failure`
// (the log callback reacts to it); the sign-out sends a status (the status
// callback reacts to it).
struct OuterCall {
  const char* name;
  std::function<int32_t(dalv_opaque*)> call;
  const char* failure;  // null: the status callback reacts
};

struct Reentry {
  OuterCall outer;
  InnerCall inner;
};
void PrintTo(const Reentry& r, std::ostream* os) { *os << r.outer.name << r.inner.name; }

// The valid arguments of the inner calls (a card of other loads, a
// document of another title) and the broken document of the failing reads,
// made before any callback is installed.
struct Inputs {
  std::vector<double> positions, loads;
  std::string validFile, brokenFile, brokenText;
};
Inputs inputs;

// The callbacks' side.  Both outer and inner calls run on the test's
// thread, so these are touched by one thread only.
struct Reaction {
  dalv_opaque* design = nullptr;
  const char* failure = nullptr;
  const InnerCall* inner = nullptr;
  bool fired = false;
  int32_t answer = -1;
  std::vector<std::string> lines;  // every line the log callback received
};
Reaction reaction;

void React() {
  if (reaction.fired) return;
  reaction.fired = true;
  reaction.answer = reaction.inner->call(reaction.design);
}

void OnLogReact(const char* line) {
  reaction.lines.emplace_back(line);
  if (std::string(line).find(reaction.failure) != std::string::npos) React();
}
void OnLogRecord(const char* line) { reaction.lines.emplace_back(line); }
void OnStatusReact(int, const char*) { React(); }
void OnStatusIgnore(int, const char*) {}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// What the design holds: its document, its measured card and the cards of
// its runs.
std::string Document(dalv_opaque* h) { return BuildDesignJson(Design(h)).dump(); }
std::vector<double> MeasuredCard(dalv_opaque* h) {
  std::vector<double> pos(static_cast<std::size_t>(GetMeasuredDynoPointCount(h))), load(pos.size());
  if (GetMeasuredDyno(h, pos.data(), load.data()) != 1) return {};
  pos.insert(pos.end(), load.begin(), load.end());
  return pos;
}
void ExpectSameState(dalv_opaque* h, dalv_opaque* twin) {
  EXPECT_EQ(Document(h), Document(twin));
  EXPECT_EQ(MeasuredCard(h), MeasuredCard(twin));
  EXPECT_EQ(reference_well::Cards(h), reference_well::Cards(twin));
}

// A design for the reference well with its measured card, PRED at 200 spm
// (too fast for its time step: the run fails with an "ERROR" line).
bool BuildFailingWell(dalv_opaque* h) {
  if (!reference_well::Build(h)) return false;
  WaveParams_t p = GetWaveParams(h);
  p.spmPred = 200;
  return SetWaveParams(h, p) == 1;
}

const OuterCall kOuters[] = {
    {"RunLog", [](dalv_opaque* h) { return RunDesign(h); }, "ERROR"},
    {"FileReadLog", [](dalv_opaque* h) { return ParseDesignFile(h, inputs.brokenFile.c_str()); },
     "JSON type error"},
    {"TextReadLog",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, inputs.brokenText.c_str(), 'Z'); },
     "JSON type error"},
    {"SignOutStatus", [](dalv_opaque* h) { return Logout(h); }, nullptr},
};

const InnerCall kInners[] = {
    {"DeleteDalvObj",
     [](dalv_opaque* h) {
       DeleteDalvObj(h);
       return int32_t{0};
     },
     kNotCompared},
    {"RunDesign", [](dalv_opaque* h) { return RunDesign(h); }, kNotCompared},
    {"LoadDyn",
     [](dalv_opaque* h) {
       return LoadDyn(h, inputs.positions.data(), inputs.loads.data(),
                      static_cast<int32_t>(inputs.positions.size()), reference_well::kSpm);
     },
     1},
    {"ParseDesignFile", [](dalv_opaque* h) { return ParseDesignFile(h, inputs.validFile.c_str()); },
     1},
    {"SetUpscaledDynoPointCount", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, 500); },
     1},
    {"GetDesignTitle",
     [](dalv_opaque* h) { return static_cast<int32_t>(std::strlen(GetDesignTitle(h))); },
     static_cast<int32_t>(std::strlen("New Design"))},
};

std::vector<Reentry> AllReentries() {
  std::vector<Reentry> rows;
  for (const OuterCall& o : kOuters)
    for (const InnerCall& i : kInners) rows.push_back({o, i});
  return rows;
}

// The fixture of the suite: the inputs, written into a folder of the test's
// own, and a HOME of its own for the sign-out.
class Threads : public ::testing::TestWithParam<Reentry> {
 protected:
  void SetUp() override {
    inputs = Inputs{};
    reaction = Reaction{};
    inputs.validFile = folder.file("valid.dalv");
    inputs.brokenFile = folder.file("broken.dalv");
    // A document without its library version: read, and refused, under
    // the design's lock.
    inputs.brokenText = "{\"well_depth\": \"deep\"}";
    spit(inputs.brokenFile, inputs.brokenText);
  }

  TempFolder folder{"dalv-reentry"};
  TempHome home;
};

TEST_P(Threads, CallFromInsideTheSameDesignIsRefused) {
  const Reentry& row = GetParam();
  // The twin runs the outer call without a reacting callback: what the
  // outer call answers, logs and leaves is what it must still do.
  DesignHandle twin;
  dalv_opaque* h = CreateDalvObj();
  ASSERT_TRUE(BuildFailingWell(twin));
  ASSERT_TRUE(BuildFailingWell(h));
  {
    DesignHandle other;
    ASSERT_TRUE(BuildFailingWell(other));
    ASSERT_EQ(SetDesignTitle(other, "Read from inside"), 1);
    ASSERT_EQ(WriteDesignFile(other, inputs.validFile.c_str()), 1);
  }
  const std::vector<double> card = MeasuredCard(h);
  ASSERT_FALSE(card.empty());
  inputs.positions.assign(card.begin(), card.begin() + card.size() / 2);
  for (auto it = card.begin() + card.size() / 2; it != card.end(); ++it)
    inputs.loads.push_back(1.1 * *it);

  int32_t expected = -1;
  std::vector<std::string> expectedLines;
  SetLoggingCallback(OnLogRecord);
  SetStatusCallback(OnStatusIgnore);
  expected = row.outer.call(twin);
  SetStatusCallback(nullptr);
  SetLoggingCallback(nullptr);
  expectedLines = reaction.lines;
  reaction.lines.clear();
  ASSERT_FALSE(expectedLines.empty());

  reaction.design = h;
  reaction.failure = row.outer.failure;
  reaction.inner = &row.inner;
  SetLoggingCallback(row.outer.failure ? OnLogReact : OnLogRecord);
  if (!row.outer.failure) SetStatusCallback(OnStatusReact);
  ::testing::internal::CaptureStderr();
  const int32_t got = row.outer.call(h);
  const std::string err = ::testing::internal::GetCapturedStderr();
  SetStatusCallback(nullptr);
  SetLoggingCallback(nullptr);

  // Refused: the neutral answer and one line naming the export (a line
  // logged from inside the log callback goes to standard error).
  ASSERT_TRUE(reaction.fired) << "no line or status to react to";
  EXPECT_EQ(reaction.answer, 0);
  std::vector<std::string> extra = reaction.lines;
  for (const std::string& l : Lines(err)) extra.push_back(l);
  for (const std::string& l : expectedLines) {
    const auto at = std::find(extra.begin(), extra.end(), l);
    ASSERT_NE(at, extra.end()) << "the outer call no longer logs: " << l;
    extra.erase(at);
  }
  ASSERT_EQ(extra.size(), 1u) << ::testing::PrintToString(extra);
  EXPECT_EQ(extra[0].rfind(std::string("ERROR: ") + row.inner.name + ": refused", 0), 0u)
      << extra[0];

  // The outer call finished as it does alone, and the design is as the
  // twin's: nothing of the inner call was applied.
  EXPECT_EQ(got, expected);
  ExpectSameState(h, twin);
  EXPECT_STREQ(GetDesignTitle(h), "New Design");

  // The handle stays valid and usable: the same call from the host does to
  // it what it does to the twin.
  if (row.inner.fromTheHost != kNotCompared) {
    EXPECT_EQ(row.inner.call(h), row.inner.fromTheHost);
    EXPECT_EQ(row.inner.call(twin), row.inner.fromTheHost);
  }
  EXPECT_EQ(RunDesign(h), RunDesign(twin));
  ExpectSameState(h, twin);

  // The host deletes it at once and cleanly; the handle is then gone.
  LogCapture log;
  DeleteDalvObj(h);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_STREQ(GetDesignTitle(h), "");
  EXPECT_EQ(log.countContaining("GetDesignTitle: unknown or deleted design handle"), 1u)
      << log.text();
}

INSTANTIATE_TEST_SUITE_P(, Threads, ::testing::ValuesIn(AllReentries()), [](const auto& i) {
  return std::string(i.param.outer.name) + i.param.inner.name;
});

TEST_F(Threads, SeparateDesignsRunAtOnceAsOneRunsAlone) {
  LogCapture log;  // the lines of every thread
  const std::vector<double> alone = BuildAndRun();
  ASSERT_GT(alone.size(), 1000u);

  constexpr int kDesigns = 4;
  std::vector<std::vector<double>> cards(kDesigns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDesigns; ++i)
    threads.emplace_back([&cards, i] { cards[i] = BuildAndRun(); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kDesigns; ++i) EXPECT_EQ(cards[i], alone) << "design " << i;
}

// ---------------------------------------------------------------------------
// A deletion from another thread while a call is inside the design.

constexpr const char* kInUseLine =
    "ERROR: DeleteDalvObj: refused while a call on another thread is inside the design";

TEST_F(Threads, DeleteFromAnotherThreadWhileARunIsInsideIsRefused) {
  DesignHandle twin;
  dalv_opaque* h = CreateDalvObj();
  ASSERT_TRUE(reference_well::Build(twin));
  ASSERT_TRUE(reference_well::Build(h));
  const int32_t expected = RunDesign(twin);
  LogCapture log;
  int32_t ran = -1;
  std::thread runner;
  {
    // The run enters the design, then waits for its lock, held here: it
    // stays inside until the lock is given back.
    std::unique_lock<std::mutex> hold(Design(h).designMutex);
    runner = std::thread([&] { ran = RunDesign(h); });
    while (!IsDesignInUse(h)) std::this_thread::yield();
    DeleteDalvObj(h);
    EXPECT_EQ(log.countContaining(kInUseLine), 1u) << log.text();
    EXPECT_EQ(log.count(), 1u) << log.text();
  }
  runner.join();
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(reference_well::Cards(h), reference_well::Cards(twin));
  log.clear();
  DeleteDalvObj(h);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_FALSE(IsLiveDesign(h));
}

// The status callback of a sign-out on the host's thread asks another
// thread to delete the design and waits for its answer (the log channel is
// free meanwhile: the status channel has a lock of its own).
dalv_opaque* designToDelete = nullptr;
std::atomic<int> deleteAttempts{0};
void OnStatusDeleteFromAnotherThread(int, const char*) {
  std::thread other([] {
    ++deleteAttempts;
    DeleteDalvObj(designToDelete);
  });
  other.join();
}

TEST_F(Threads, DeleteFromAnotherThreadDuringASignOutIsRefused) {
  dalv_opaque* h = CreateDalvObj();
  designToDelete = h;
  deleteAttempts = 0;
  LogCapture log;
  SetStatusCallback(OnStatusDeleteFromAnotherThread);
  EXPECT_EQ(Logout(h), 0);
  SetStatusCallback(nullptr);
  EXPECT_EQ(deleteAttempts, 1);
  EXPECT_EQ(log.countContaining(kInUseLine), 1u) << log.text();
  EXPECT_EQ(log.countContaining("DeleteDalvObj"), 1u) << log.text();
  EXPECT_STREQ(GetDesignTitle(h), "New Design");
  log.clear();
  DeleteDalvObj(h);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_FALSE(IsLiveDesign(h));
}

}  // namespace
