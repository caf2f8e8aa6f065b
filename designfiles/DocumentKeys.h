// The design document's keys, one table per section.  A row names a member
// once, with how the writer takes its value from the design and how the
// reader applies a value of its kind, so writer and reader walk the same
// list.  The rows of the root, of "diag" and "pred" alike and of "pred"
// take their key and kind from the lists of base/DocumentKeyNames.h, which
// the DynamoDB item conversion walks too.  Members read by a step of their
// own (the version, the survey, the card, the sections, the Fourier terms,
// the upscaled count) have their keys here as constants that both sides use.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/DocumentKeyNames.h"
#include "core/DalvObject.h"

namespace document_keys {

namespace names = document_key_names;

// The keys read and written by steps of their own, as the key lists of
// base/DocumentKeyNames.h spell them.
constexpr const char* kLib = names::kLib.key;
constexpr const char* kSurvey = names::kSurvey.key;
constexpr const char* kTitle = names::kTitle.key;
constexpr const char* kTitleOfOlderFiles = "wellname";  // read only
constexpr const char* kComment = names::kComment.key;
constexpr const char* kDiag = names::kDiag.key;
constexpr const char* kPred = names::kPred.key;
constexpr const char* kCasing = names::kCasing.key;
// Members of "diag" and "pred".
constexpr const char* kSpeed = names::kSpeed.key;
constexpr const char* kPump = names::kPump.key;
constexpr const char* kTaper = names::kTaper.key;
constexpr const char* kTubing = names::kTubing.key;
constexpr const char* kCard = names::kCard.key;  // "diag" only
// Members of "pred" only.
constexpr const char* kUnit = names::kUnit.key;
constexpr const char* kUnitApi = "api";  // in "pu"
constexpr const char* kFourier = names::kFourier.key;
constexpr const char* kUpscaledCount = names::kUpscaledCount.key;
constexpr const char* kUpscaledCountOfOlderFiles = "upsc";  // read only

// The kind a reader takes a member in; of another kind it is skipped with
// one warning (or fails the read, for a required number).  Table rows hold
// the scalar kinds only: number, integer, boolean, string.
using Kind = names::KeyKind;

// What an absent member, or one of another kind, gives.
enum class Fallback : uint8_t {
  kKept,      // the value in force stays
  kDefault,   // the row's default is applied
  kRequired,  // a number the read needs: absent or of another kind fails it
};

// The text of a warning for a member of another kind: what stands instead.
constexpr const char* kValueKept = "the value in force stays";

// One scalar member of an object: its key and kind (the name of the base
// lists, whose `item` only the item conversion reads), the value the writer
// writes from `Source`, and how the reader applies a value of its kind (a
// number as a finite double, an integer as int32) to `Target`.  A row
// without `set` is written only, or read by a step of its own.
template <class Source, class Target = Source>
struct Member : names::KeyName {
  nlohmann::json (*get)(const Source&);
  void (*set)(Target&, const nlohmann::json&);
  const char* instead = kValueKept;
  Fallback fallback = Fallback::kKept;
  double fallbackValue = 0;  // for kDefault
};

// The rows of one table, walked in order.
template <class Row>
struct Table {
  const Row* first;
  std::size_t count;
  const Row* begin() const { return first; }
  const Row* end() const { return first + count; }
};

// The configurations one side of the document ("diag": MEAS and UPSC,
// "pred": PRED) applies its values to, and the values the reader gathers
// for the steps that take them together.
struct SideTargets {
  DesignState& design;
  bool measured;  // "diag"
  WaveConfig* configs[2];
  std::size_t count;
  const nlohmann::json& members;  // the side's object in the document read
  const char* name;               // kDiag or kPred
  double pumpDepth = 0;           // for the tubing step
  double anchorDepth = 0;         // for the tubing step

  WaveConfig* const* begin() const { return configs; }
  WaveConfig* const* end() const { return configs + count; }
};

// Where in a read a value of "diag" and "pred" is applied.  The reader runs
// the steps in its own order (each depends on what came before: the fluid
// before the rod strings, the depths before the tubing, the diagnostic
// speed after the card); within a step, rows go in table order.
enum class Step : uint8_t { kFluid, kDepths, kSpeed, kDamping, kDiagSpeed, kFluidValues };

struct SideValue {
  Member<WaveConfig, SideTargets> member;
  Step step;      // in "pred"
  Step diagStep;  // in "diag"
};

// The scalars of "diag" and "pred" alike, written from their configuration;
// the keys of names::kSideKeys in their order.
extern const Table<SideValue> kSideValues;
// The members of "pump" in "diag" and "pred".
extern const Table<Member<WaveConfig, SideTargets>> kPumpValues;
// The design-wide scalars of "pred": the keys of names::kPredKeys.
extern const Table<Member<DesignState>> kPredValues;
// The root's scalars, the keys of names::kRootKeys.  The reader applies
// those with `set`; "lib", the title and the comment have steps of their
// own.
extern const Table<Member<DesignState>> kRootValues;
// The members of "pu", written only for a unit with an identifier, and of
// its "api".
extern const Table<Member<PuObj>> kUnitValues;
extern const Table<Member<PuObj>> kUnitApiValues;

// A Fourier series' term count in "fourier": the series, the samples of the
// measured card it is fitted to, and the count an absent member gives.
struct FourierTerms {
  const char* key;
  FourierCoeffs_t Fourier::*series;
  const double* (*samples)(const WaveConfig&);
  int32_t absent;
  const char* instead;
};
extern const Table<FourierTerms> kFourierTerms;

// A member of a section's records (taper, tubing, casing), in the order the
// reader takes them: a number (`number`, `absent` when absent or null) or a
// text (`text`; required, else empty when absent or of another kind).
template <class Record>
struct RecordMember {
  const char* key;
  double Record::*number;
  char (Record::*text)[32];
  double absent;
  bool required;
};
extern const Table<RecordMember<TaperBase_t>> kTaperMembers;
extern const Table<RecordMember<TubingBase_t>> kTubingMembers;
extern const Table<RecordMember<CasingBase_t>> kCasingMembers;

// A record's object as the writer writes it.
template <class Record>
nlohmann::json RecordObject(const Record& r, const Table<RecordMember<Record>>& members);

}  // namespace document_keys
