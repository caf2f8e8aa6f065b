// The refusal every export owes a null design handle: the neutral answer (0
// as a number), one log line naming the null handle, nothing dereferenced.
//
// A test file lists its exports as rows and names its suite:
//   const NullHandleCall kCalls[] = {
//       {"GetCasingCount", [](dalv_opaque* h) { return GetCasingCount(h); }}};
//   DALV_NULL_HANDLE_REFUSALS(CasingNullHandle, kCalls);
// which runs Exports/CasingNullHandle.NeutralAnswerAndOneLine/<row name>.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "dalv/dalv.h"
#include "tests/support/LogCapture.h"

// One export called with the handle it is given, its answer as a number
// (a record answer folds the fields that must be 0 into one).
struct NullHandleCall {
  const char* name;
  std::function<double(dalv_opaque*)> call;
};
inline void PrintTo(const NullHandleCall& c, std::ostream* os) { *os << c.name; }

// Calls the row's export with a null handle and checks the refusal.
inline void ExpectNullHandleRefused(const NullHandleCall& c) {
  LogCapture log;
  EXPECT_EQ(c.call(nullptr), 0.0);
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_NE(log.lines()[0].find("null design handle"), std::string::npos);
}

// The fixture, the one test and its instantiation over `rows` under the
// prefix Exports, each case named by its row.
#define DALV_NULL_HANDLE_REFUSALS(Suite, rows)                                    \
  class Suite : public ::testing::TestWithParam<NullHandleCall> {};               \
  TEST_P(Suite, NeutralAnswerAndOneLine) { ExpectNullHandleRefused(GetParam()); } \
  INSTANTIATE_TEST_SUITE_P(Exports, Suite, ::testing::ValuesIn(rows),             \
                           [](const auto& i) { return std::string(i.param.name); })
