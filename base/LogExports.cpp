// Exports of the log and status channels: the host's callbacks, as data a
// host may also read, and their setters.
#include "base/Log.h"
#include "dalv/dalv.h"

extern "C" {

DALV_EXPORT LogCallback_t log_callback = nullptr;
DALV_EXPORT StatusCallback_t status_callback = nullptr;

DALV_EXPORT void SetLoggingCallback(LogCallback_t cb) { SetLogChannel(cb); }

DALV_EXPORT void SetStatusCallback(StatusCallback_t cb) { SetStatusChannel(cb); }

}  // extern "C"
