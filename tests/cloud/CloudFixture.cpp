#include "tests/cloud/CloudFixture.h"

#include "core/DalvObject.h"
#include "tests/support/DesignObject.h"

ChannelRecorder* ChannelRecorder::active = nullptr;

awslink& Link(dalv_opaque* h) { return *Design(h).cloud; }

namespace {

// No link of these tests may reach a built-in address: until a test points
// them at the peers, every service address is a closed loopback port.
const bool loopbackOnly = [] {
  for (const char* v : {"DALV_COGNITO_IDP_ENDPOINT", "DALV_COGNITO_IDENTITY_ENDPOINT",
                        "DALV_DYNAMODB_ENDPOINT", "DALV_DESIGN_SERVICE_URL"})
    setenv(v, "http://127.0.0.1:9/", 0);
  return true;
}();

}  // namespace

namespace {

void recordLine(const char* line) {
  ChannelRecorder* r = ChannelRecorder::active;
  if (!r) return;
  std::lock_guard<std::mutex> lock(r->mutex);
  r->lines.emplace_back(line);
}

void recordStatus(int code, const char* text) {
  ChannelRecorder* r = ChannelRecorder::active;
  if (!r) return;
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->statuses.push_back({code, text, std::this_thread::get_id()});
    hook = r->hook;
  }
  if (hook) hook(code);
  r->changed.notify_all();
}

}  // namespace

ChannelRecorder::ChannelRecorder() {
  active = this;
  SetLoggingCallback(recordLine);
  SetStatusCallback(recordStatus);
}

ChannelRecorder::~ChannelRecorder() {
  SetLoggingCallback(nullptr);
  SetStatusCallback(nullptr);
  active = nullptr;
}

std::vector<RecordedStatus> ChannelRecorder::Statuses() const {
  std::lock_guard<std::mutex> lock(mutex);
  return statuses;
}

std::vector<int> ChannelRecorder::Codes() const {
  std::vector<int> codes;
  for (const auto& s : Statuses()) codes.push_back(s.code);
  return codes;
}

std::vector<std::string> ChannelRecorder::Lines() const {
  std::lock_guard<std::mutex> lock(mutex);
  return lines;
}

std::size_t ChannelRecorder::LinesContaining(const std::string& needle) const {
  std::size_t n = 0;
  for (const auto& l : Lines()) n += l.find(needle) != std::string::npos;
  return n;
}

bool ChannelRecorder::WaitFor(int code, std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex);
  return changed.wait_for(lock, timeout, [&] {
    std::size_t n = 0;
    for (const auto& s : statuses) n += s.code == code;
    return n >= count;
  });
}

void ChannelRecorder::OnStatus(std::function<void(int)> h) {
  std::lock_guard<std::mutex> lock(mutex);
  hook = std::move(h);
}

void ChannelRecorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  statuses.clear();
  lines.clear();
}
