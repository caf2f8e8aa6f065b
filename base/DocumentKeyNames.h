// The design document's keys that both its tables (designfiles/DocumentKeys)
// and the DynamoDB item conversion (cloud/ItemConversion) walk, each spelled
// once, with the kind of its value and how the item takes it.  The section
// lists hold the same keys, in the same order, as the document tables built
// from them; the item orders list what the item conversion converts, in the
// order it converts them (the order of its lines about missing members).
#pragma once

#include <cstddef>
#include <cstdint>

namespace document_key_names {

// The kind of a member's value in the document.
enum class KeyKind : uint8_t { kNumber, kInteger, kBoolean, kString, kList, kMap };

// How the DynamoDB item of a document takes a member.
enum class InItem : uint8_t {
  kAsKind,   // an entry of its kind: a number, integer, boolean, text, list or map
  kLeftOut,  // not carried
  kOwnStep,  // converted by a step of its own (the card's pairs, the two sides)
};

struct KeyName {
  const char* key;
  KeyKind kind;
  InItem item = InItem::kAsKind;
};

// Members of the root.
inline constexpr KeyName kPlatform{"platform", KeyKind::kString};
inline constexpr KeyName kVersion{"version", KeyKind::kList};  // 4 integers
inline constexpr KeyName kLib{"lib", KeyKind::kList};          // 4 integers
inline constexpr KeyName kDesignId{"designid", KeyKind::kString, InItem::kLeftOut};
inline constexpr KeyName kTitle{"designtitle", KeyKind::kString, InItem::kLeftOut};
inline constexpr KeyName kComment{"comment", KeyKind::kString};
inline constexpr KeyName kWellDepth{"well_depth", KeyKind::kNumber};
inline constexpr KeyName kSurvey{"mia", KeyKind::kList, InItem::kLeftOut};
inline constexpr KeyName kDiag{"diag", KeyKind::kMap, InItem::kOwnStep};
inline constexpr KeyName kPred{"pred", KeyKind::kMap, InItem::kOwnStep};
inline constexpr KeyName kCasing{"casing", KeyKind::kList};

// Members of "diag" and "pred" alike.
inline constexpr KeyName kSgFluid{"sg_fluid", KeyKind::kNumber};
inline constexpr KeyName kPumpDepth{"pump_depth", KeyKind::kNumber};
inline constexpr KeyName kAnchorDepth{"anchor_depth", KeyKind::kNumber};
inline constexpr KeyName kFluidLevel{"fluid_level", KeyKind::kNumber};
inline constexpr KeyName kSpeed{"spm", KeyKind::kNumber};
inline constexpr KeyName kDampUp{"damp_up", KeyKind::kNumber};
inline constexpr KeyName kDampDown{"damp_dn", KeyKind::kNumber};
inline constexpr KeyName kViscosity{"visc_fluid", KeyKind::kNumber};
inline constexpr KeyName kTubingPressure{"pressure_tubing", KeyKind::kNumber};
inline constexpr KeyName kCasingPressure{"pressure_casing", KeyKind::kNumber};
inline constexpr KeyName kPump{"pump", KeyKind::kMap};
inline constexpr KeyName kTaper{"taper", KeyKind::kList};
inline constexpr KeyName kTubing{"tubing", KeyKind::kList};
// Of "diag" only: [position, load] pairs, which the item holds as lists of
// two numbers.
inline constexpr KeyName kCard{"dyn", KeyKind::kList, InItem::kOwnStep};

// Members of "pred" only.
inline constexpr KeyName kFo{"fo", KeyKind::kNumber};
inline constexpr KeyName kFillage{"fillage", KeyKind::kNumber};
inline constexpr KeyName kCompression{"compression", KeyKind::kNumber};
inline constexpr KeyName kUsePumpingUnitForPosition{"usePumpingUnitForPosition", KeyKind::kBoolean};
inline constexpr KeyName kUnit{"pu", KeyKind::kMap, InItem::kLeftOut};
inline constexpr KeyName kFourier{"fourier", KeyKind::kMap};
inline constexpr KeyName kUpscaledCount{"upsc_count", KeyKind::kInteger};

// The scalars of the document tables, in their order: the root's, those of
// "diag" and "pred" alike, and the design-wide ones of "pred".
inline constexpr KeyName kRootKeys[] = {kPlatform, kVersion, kLib,      kDesignId,
                                        kTitle,    kComment, kWellDepth};
inline constexpr KeyName kSideKeys[] = {kSgFluid,        kPumpDepth,     kAnchorDepth, kFluidLevel,
                                        kSpeed,          kDampUp,        kDampDown,    kViscosity,
                                        kTubingPressure, kCasingPressure};
inline constexpr KeyName kPredKeys[] = {kFo, kFillage, kCompression, kUsePumpingUnitForPosition};

// The members the item conversion converts, object by object, in the order
// it has always taken them (its lines about missing members come in it),
// which is not the tables' order.  The checks below hold them to the lists
// above: a scalar added there and neither added here nor marked kLeftOut
// fails the build.
inline constexpr KeyName kRootItemOrder[] = {kWellDepth, kLib,     kVersion,
                                             kPlatform,  kComment, kCasing};
inline constexpr KeyName kDiagItemOrder[] = {
    kAnchorDepth, kFluidLevel, kCasingPressure, kTubingPressure, kPumpDepth, kSgFluid, kViscosity,
    kSpeed,       kDampUp,     kDampDown,       kPump,           kTaper,     kTubing,  kCard};
inline constexpr KeyName kPredItemOrder[] = {kAnchorDepth,
                                             kCompression,
                                             kFillage,
                                             kFluidLevel,
                                             kFo,
                                             kCasingPressure,
                                             kTubingPressure,
                                             kPumpDepth,
                                             kSgFluid,
                                             kViscosity,
                                             kSpeed,
                                             kDampUp,
                                             kDampDown,
                                             kPump,
                                             kTaper,
                                             kTubing,
                                             kUsePumpingUnitForPosition,
                                             kUpscaledCount,
                                             kFourier};

// Whether a and b are the same text; usable in constant expressions.
constexpr bool SameKey(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// How often `key` appears in `list`.
template <std::size_t N>
constexpr std::size_t Occurrences(const KeyName (&list)[N], const char* key) {
  std::size_t n = 0;
  for (const KeyName& k : list) n += SameKey(k.key, key) ? 1 : 0;
  return n;
}

// Whether every key of `section` that the item carries appears once in
// `order`, and no key left out of the item does.
template <std::size_t N, std::size_t M>
constexpr bool ItemOrderHolds(const KeyName (&section)[N], const KeyName (&order)[M]) {
  for (const KeyName& k : section)
    if (Occurrences(order, k.key) != (k.item == InItem::kLeftOut ? 0 : 1)) return false;
  return true;
}

static_assert(ItemOrderHolds(kRootKeys, kRootItemOrder), "the item takes each root scalar once");
static_assert(ItemOrderHolds(kSideKeys, kDiagItemOrder), "the item takes each side scalar once");
static_assert(ItemOrderHolds(kSideKeys, kPredItemOrder), "the item takes each side scalar once");
static_assert(ItemOrderHolds(kPredKeys, kPredItemOrder), "the item takes each pred scalar once");
// Each item order holds a key once, and nothing the item leaves out.
template <std::size_t M>
constexpr bool EachOnceAndCarried(const KeyName (&order)[M]) {
  for (const KeyName& k : order)
    if (Occurrences(order, k.key) != 1 || k.item == InItem::kLeftOut) return false;
  return true;
}
static_assert(EachOnceAndCarried(kRootItemOrder) && EachOnceAndCarried(kDiagItemOrder) &&
                  EachOnceAndCarried(kPredItemOrder),
              "an item order takes each member once");

}  // namespace document_key_names
