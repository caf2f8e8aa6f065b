// The two process-wide output channels: free-text log lines and numbered
// status lines.  Each goes to the callback the host installed, else to
// standard error with a newline.
#pragma once

#include <cstddef>

#include "dalv/dalv.h"

// Longest line delivered; longer lines are cut to their first kLogLineMax bytes.
constexpr std::size_t kLogLineMax = 1023;

// Formats one log line (printf rules) and delivers it.
void Logme(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats one status line and delivers it with its code.
void LogStatus(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Install the host's callbacks (null restores standard error).  Safe from
// inside a callback of the same channel, which already holds its lock.
void SetLogChannel(LogCallback_t cb);
void SetStatusChannel(StatusCallback_t cb);
