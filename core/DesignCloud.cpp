// The design object's forwarders to its cloud link: sign-in, the design
// service's listing and deletion, and the link's refresh thread.
#include <cstddef>

#include <string>

#include "base/Log.h"
#include "base/Text.h"
#include "cloud/awslink.h"
#include "core/DalvObject.h"

static_assert(sizeof(DesignInfo_t) == 252, "DesignInfo_t layout");
static_assert(offsetof(DesignInfo_t, updatedAt) == 36 &&
                  offsetof(DesignInfo_t, designTitle) == 60 &&
                  offsetof(DesignInfo_t, shortcomment) == 124,
              "DesignInfo_t layout");

namespace {

constexpr std::size_t kMaxUserBytes = 128;
constexpr std::size_t kMaxPasswordBytes = 256;

}  // namespace

int32_t dalv::Login(const char* user, const char* password) {
  // Neither text goes into the log: a password typed into the user field
  // must not leak there either.
  if (!user || !password) {
    Logme("ERROR: Login: null user or password");
    return 0;
  }
  if (FieldLength(user, kMaxUserBytes + 1) > kMaxUserBytes) {
    Logme("ERROR: Login: user name longer than %zu bytes", kMaxUserBytes);
    return 0;
  }
  if (FieldLength(password, kMaxPasswordBytes + 1) > kMaxPasswordBytes) {
    Logme("ERROR: Login: password longer than %zu bytes", kMaxPasswordBytes);
    return 0;
  }
  return cloud->Login(user, password);
}

int32_t dalv::Logout() { return cloud->Logout(); }

int32_t dalv::FetchDesigns(bool refresh) {
  if (refresh && !cloud->FetchDesigns()) Logme("Fetch Designs Failed");
  return cloud->GetDesignCount();
}

int32_t dalv::GetDesigns(DesignInfo_t* out) {
  if (!out) {
    Logme("ERROR: GetDesigns: null output buffer");
    return 0;
  }
  return cloud->GetDesigns(out);
}

int32_t dalv::DeleteDesign(const char* id) { return cloud->DeleteDesign(id) ? 1 : 0; }

void dalv::Test() { cloud->RunTest(); }

bool dalv::OnOwnRefreshThread() const { return cloud->OnRefreshThread(); }
