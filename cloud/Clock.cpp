/*
 * Supplies time and sleep from the system, or from a ClockOverride while one is registered in
 * activeOverride. NowSeconds is derived from NowMillis, so an override moves both together. The
 * registered pointer does not own the override, so no thread may still be inside a clock call when
 * it is destroyed.
 */
#include "cloud/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

std::atomic<const ClockOverride*> activeOverride{nullptr};

// Splits milliseconds into whole seconds (toward minus infinity) and the rest.
void splitMillis(int64_t millis, std::time_t& seconds, int& rest) {
  // Division cuts toward zero, so times before 1970 need the correction: -1 ms gives s = 0 and r =
  // -1, which become -1 s and 999 ms.
  int64_t s = millis / 1000, r = millis % 1000;
  if (r < 0) {
    r += 1000;
    --s;
  }
  seconds = static_cast<std::time_t>(s);
  rest = static_cast<int>(r);
}

// "YYYY-MM-DDTHH:MM:SS" of a time in seconds (UTC); empty when out of range.
std::string formatUtc(std::time_t seconds) {
  std::tm tm{};
  if (!gmtime_r(&seconds, &tm)) return std::string();
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return std::string(text, n);
}

}  // namespace

int64_t NowMillis() {
  if (const ClockOverride* o = activeOverride.load()) return o->nowMillis();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t NowSeconds() {
  const int64_t ms = NowMillis();
  return ms / 1000;  // toward zero, as the saved sign-in's times are kept
}

void SleepMillis(int64_t ms) {
  if (const ClockOverride* o = activeOverride.load()) {
    o->sleepMillis(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string FormatIso8601(int64_t seconds) {
  return formatUtc(static_cast<std::time_t>(seconds)) + "Z";
}

std::string FormatGmtWithMillis(int64_t millis) {
  std::time_t seconds;
  int rest;
  splitMillis(millis, seconds, rest);
  std::string text = formatUtc(seconds);
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", rest);
  return text + ms;
}

ClockOverride::ClockOverride(std::function<int64_t()> now, std::function<void(int64_t)> sleep)
    : nowMillis(std::move(now)), sleepMillis(std::move(sleep)) {
  // Registered in the body, after both functions are initialised, so a reader never finds them
  // half made.
  activeOverride.store(this);
}

ClockOverride::~ClockOverride() { activeOverride.store(nullptr); }
