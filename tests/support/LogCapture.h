// Captures the log and status channels for the life of the object, so a test
// can count and read the lines a call produced.  One capture at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  std::vector<std::pair<int, std::string>> statuses() const;
  std::size_t count() const { return lines().size(); }
  // Lines holding `needle`.
  std::size_t countContaining(const std::string& needle) const;
  // All lines joined by newlines, for failure messages.
  std::string text() const;
  void clear();
};
