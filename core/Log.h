// The two process-wide output channels: free-text log lines and numbered
// status lines.  Each goes to the callback the host installed, else to
// standard error with a newline.
#pragma once

#include <cstddef>

// Longest line delivered; longer lines are cut to their first kLogLineMax bytes.
constexpr std::size_t kLogLineMax = 1023;

// Formats one log line (printf rules) and delivers it.
void Logme(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats one status line and delivers it with its code.
void LogStatus(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
