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

// One channel: its lock, whether this thread runs its callback, and the
// callback variable the host sets.
template <class Callback>
struct Channel {
  pthread_mutex_t& mutex;
  bool& inCallback;
  Callback& callback;
};

Channel<LogCallback_t> logChannel() { return {logMutex, inLogCallback, log_callback}; }
Channel<StatusCallback_t> statusChannel() {
  return {statusMutex, inStatusCallback, status_callback};
}

// The line formatted from fmt, cut at kLogLineMax characters; empty for a
// null fmt.  Marked as printf-like so that the compilers check the callers'
// formats rather than warn about this one.
__attribute__((format(printf, 2, 0))) void formatLine(char (&line)[kLogLineMax + 1],
                                                      const char* fmt, va_list ap) {
  if (!fmt || std::vsnprintf(line, sizeof line, fmt, ap) < 0) line[0] = '\0';
}

// Hands the line to the channel's callback through call(cb), or to standard
// error when none is set or this thread is inside the callback already.
template <class Callback, class Call>
void deliver(Channel<Callback> channel, const char* line, Call call) {
  if (channel.inCallback) {
    writeStderr(line);
    return;
  }
  ChannelLock lock(channel.mutex);
  if (Callback cb = channel.callback) {
    Flag busy(channel.inCallback);
    call(cb);
  } else {
    writeStderr(line);
  }
}

template <class Callback>
void setCallback(Channel<Callback> channel, Callback cb) {
  if (channel.inCallback) {  // this thread holds the channel's lock already
    channel.callback = cb;
    return;
  }
  ChannelLock lock(channel.mutex);
  channel.callback = cb;
}

}  // namespace

void Logme(const char* fmt, ...) {
  char line[kLogLineMax + 1];
  va_list ap;
  va_start(ap, fmt);
  formatLine(line, fmt, ap);
  va_end(ap);
  deliver(logChannel(), line, [&](LogCallback_t cb) { cb(line); });
}

void LogStatus(int code, const char* fmt, ...) {
  char line[kLogLineMax + 1];
  va_list ap;
  va_start(ap, fmt);
  formatLine(line, fmt, ap);
  va_end(ap);
  deliver(statusChannel(), line, [&](StatusCallback_t cb) { cb(code, line); });
}

void SetLogChannel(LogCallback_t cb) { setCallback(logChannel(), cb); }

void SetStatusChannel(StatusCallback_t cb) { setCallback(statusChannel(), cb); }
