/*
 * Collects what the library sends to its log and status callbacks in vectors shared by the whole
 * file, because the callbacks are plain functions that carry no object. Constructing a LogCapture
 * empties the vectors before registering the callbacks, and destroying it unregisters them. One
 * mutex guards both vectors, and readers work on copies.
 */
#include "tests/support/LogCapture.h"

#include <mutex>

#include "dalv/dalv.h"

namespace {

std::mutex captureMutex;
std::vector<std::string> capturedLines;
std::vector<std::pair<int, std::string>> capturedStatuses;

void onLog(const char* line) {
  std::lock_guard<std::mutex> lock(captureMutex);
  capturedLines.emplace_back(line);
}

void onStatus(int code, const char* text) {
  std::lock_guard<std::mutex> lock(captureMutex);
  capturedStatuses.emplace_back(code, text);
}

}  // namespace

LogCapture::LogCapture() {
  clear();
  SetLoggingCallback(onLog);
  SetStatusCallback(onStatus);
}

LogCapture::~LogCapture() {
  SetLoggingCallback(nullptr);
  SetStatusCallback(nullptr);
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(captureMutex);
  return capturedLines;
}

std::vector<std::pair<int, std::string>> LogCapture::statuses() const {
  std::lock_guard<std::mutex> lock(captureMutex);
  return capturedStatuses;
}

std::size_t LogCapture::countContaining(const std::string& needle) const {
  std::size_t n = 0;
  // The copy from lines() lives until the loop ends, so the search runs without holding the mutex.
  for (const auto& l : lines())
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::text() const {
  std::string all;
  for (const auto& l : lines()) all += l + "\n";
  return all;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(captureMutex);
  capturedLines.clear();
  capturedStatuses.clear();
}
