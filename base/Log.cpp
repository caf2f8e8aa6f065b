#include "base/Log.h"

#include <pthread.h>

#include <cstdarg>
#include <cstdio>

#include "dalv/dalv.h"

namespace {

// Statically initialised and never destroyed: a background thread that logs
// while the library is being unloaded still finds a usable lock.
pthread_mutex_t logMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t statusMutex = PTHREAD_MUTEX_INITIALIZER;

// Set while this thread runs a channel's callback.  The channel locks are not
// recursive, so a line logged from inside the callback goes to standard error
// and a setter called from inside it writes the variable under the lock this
// thread already holds.
thread_local bool inLogCallback = false;
thread_local bool inStatusCallback = false;

class ChannelLock {
 public:
  explicit ChannelLock(pthread_mutex_t& m) : m_(m) { pthread_mutex_lock(&m_); }
  ~ChannelLock() { pthread_mutex_unlock(&m_); }
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;

 private:
  pthread_mutex_t& m_;
};

class Flag {
 public:
  explicit Flag(bool& f) : f_(f) { f_ = true; }
  ~Flag() { f_ = false; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& f_;
};

void writeStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

}  // namespace

void Logme(const char* fmt, ...) {
  char line[kLogLineMax + 1];
  va_list ap;
  va_start(ap, fmt);
  if (std::vsnprintf(line, sizeof line, fmt ? fmt : "", ap) < 0) line[0] = '\0';
  va_end(ap);

  if (inLogCallback) {
    writeStderr(line);
    return;
  }
  ChannelLock lock(logMutex);
  if (LogCallback_t cb = log_callback) {
    Flag busy(inLogCallback);
    cb(line);
  } else {
    writeStderr(line);
  }
}

void LogStatus(int code, const char* fmt, ...) {
  char line[kLogLineMax + 1];
  va_list ap;
  va_start(ap, fmt);
  if (std::vsnprintf(line, sizeof line, fmt ? fmt : "", ap) < 0) line[0] = '\0';
  va_end(ap);

  if (inStatusCallback) {
    writeStderr(line);
    return;
  }
  ChannelLock lock(statusMutex);
  if (StatusCallback_t cb = status_callback) {
    Flag busy(inStatusCallback);
    cb(code, line);
  } else {
    writeStderr(line);
  }
}

void SetLogChannel(LogCallback_t cb) {
  if (inLogCallback) {  // this thread holds the log lock already
    log_callback = cb;
    return;
  }
  ChannelLock lock(logMutex);
  log_callback = cb;
}

void SetStatusChannel(StatusCallback_t cb) {
  if (inStatusCallback) {
    status_callback = cb;
    return;
  }
  ChannelLock lock(statusMutex);
  status_callback = cb;
}
