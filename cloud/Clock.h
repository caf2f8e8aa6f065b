// Wall-clock time and sleeping for the cloud link, behind one seam so tests
// can stand on second boundaries and skip waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Seconds since 1970-01-01 UTC, cut toward zero.
int64_t NowSeconds();
// Milliseconds since 1970-01-01 UTC.
int64_t NowMillis();
// Sleeps the calling thread.
void SleepMillis(int64_t ms);

// "YYYY-MM-DDTHH:MM:SSZ" of a time in seconds since 1970 (UTC).
std::string FormatIso8601(int64_t seconds);
// "YYYY-MM-DDTHH:MM:SS.mmm" of a time in milliseconds since 1970 (UTC).
std::string FormatGmtWithMillis(int64_t millis);

// Replaces the clock and the sleep while it lives.  Made by tests before any
// thread that reads the clock starts; one at a time.
class ClockOverride {
 public:
  ClockOverride(std::function<int64_t()> nowMillis, std::function<void(int64_t)> sleepMillis);
  ~ClockOverride();
  ClockOverride(const ClockOverride&) = delete;
  ClockOverride& operator=(const ClockOverride&) = delete;

  std::function<int64_t()> nowMillis;
  std::function<void(int64_t)> sleepMillis;
};
