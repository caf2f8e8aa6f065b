// The cloud link's life: construction, the device id, stopping the refresh
// thread, destruction.
#include "cloud/awslink.h"

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "cloud/Identity.h"

namespace {

const char kMachineIdPath[] = "/etc/machine-id";
std::mutex environmentMutex;

// Keeps any AWS code in the process away from the instance-metadata service.
void disableInstanceMetadata() {
  std::lock_guard<std::mutex> lock(environmentMutex);
  const char* v = std::getenv("AWS_EC2_METADATA_DISABLED");
  if (!v || std::strcmp(v, "true") != 0) ::setenv("AWS_EC2_METADATA_DISABLED", "true", 1);
}

}  // namespace

// The link whose refresh thread the calling thread is, if any.
thread_local const awslink* currentRefreshLink = nullptr;

awslink::awslink() : config(CloudConfig::FromEnvironment()) {
  disableInstanceMetadata();
  const std::string device = GetDeviceId();
  Logme("Cloud link ready on device %s", device.c_str());
}

awslink::~awslink() {
  // DeleteDalvObj refuses to run on this link's own refresh thread, so the
  // join below waits for another thread.
  StopAndJoinRefreshThread();
  httpClient.reset();
}

bool awslink::OnRefreshThread() const { return currentRefreshLink == this; }

std::string awslink::GetDeviceId() { return DeviceIdFromMachineId(kMachineIdPath); }

void awslink::StopAndJoinRefreshThread() {
  std::unique_ptr<std::thread> thread;
  {
    std::lock_guard<std::mutex> lock(threadMutex);
    stopRefresh = true;
    thread = std::move(refreshThread);
  }
  stopSignal.notify_all();
  if (!thread || !thread->joinable()) return;
  if (thread->get_id() == std::this_thread::get_id()) {
    Logme("ERROR: the refresh thread cannot wait for itself; it ends on its own");
    thread->detach();
    return;
  }
  thread->join();
}

bool awslink::WaitBeforeRetry() {
  std::unique_lock<std::mutex> lock(threadMutex);
  return !stopSignal.wait_for(lock, std::chrono::seconds(config.refreshRetrySeconds),
                              [this] { return stopRefresh.load(); });
}

std::string awslink::UserName() {
  std::lock_guard<std::mutex> lock(tokenMutex);
  return userName;
}

std::string awslink::Sub() {
  std::lock_guard<std::mutex> lock(tokenMutex);
  return sub;
}

std::string awslink::IdentityId() {
  std::lock_guard<std::mutex> lock(tokenMutex);
  return identityId;
}

AwsCredentials awslink::Credentials() {
  std::lock_guard<std::mutex> lock(tokenMutex);
  return creds;
}

bool awslink::HasValidTokens() {
  std::lock_guard<std::mutex> lock(tokenMutex);
  return !accessToken.empty() && !idToken.empty();
}
