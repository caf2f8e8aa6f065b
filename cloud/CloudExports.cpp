// Exports of the cloud link and the design object's forwarders to it.
#include <cstddef>

#include <nlohmann/json.hpp>
#include <string>

#include "cloud/awslink.h"
#include "core/ExportGuard.h"
#include "core/Text.h"

static_assert(sizeof(DesignInfo_t) == 252, "DesignInfo_t layout");
static_assert(offsetof(DesignInfo_t, updatedAt) == 36 && offsetof(DesignInfo_t, designTitle) == 60 &&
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

int32_t dalv::SaveCurrentDesign(bool overwrite) {
  return cloud->SaveDesign(overwrite, BuildDesignJson()) ? 1 : 0;
}

int32_t dalv::GetDesign(const char* id) {
  if (!id) {
    Logme("ERROR: GetDesign: null design id");
    return 0;
  }
  if (!IsUsableDesignId(id, false, "GetDesign")) return 0;  // logged there
  const nlohmann::json doc = cloud->GetDesign(id);
  if (doc.is_null() || (doc.is_structured() && doc.empty())) {
    Logme("GetDesign failed. id:%s was empty", id);
    return 0;
  }
  // The identifier is set with the values, all or nothing: after a read that
  // fails the design keeps both its identifier and its values, so a later
  // overwriting save cannot put them under the identifier of a design that
  // was never loaded.
  return ReadAllOrNothing([&](dalv& staged) {
    staged.SetDesignID(id);
    return staged.readDocument(doc);
  });
}

void dalv::Test() { cloud->RunTest(); }

bool dalv::OnOwnRefreshThread() const { return cloud->OnRefreshThread(); }

extern "C" {

DALV_EXPORT int32_t Login(dalv_opaque* h, const char* user, const char* password) {
  return guarded(h, "Login", int32_t{0}, [&](dalv& d) { return d.Login(user, password); });
}

DALV_EXPORT int32_t Logout(dalv_opaque* h) {
  return guarded(h, "Logout", int32_t{0}, [](dalv& d) { return d.Logout(); });
}

DALV_EXPORT int32_t FetchDesigns(dalv_opaque* h, dalv_bool refresh) {
  return guarded(h, "FetchDesigns", int32_t{0}, [&](dalv& d) { return d.FetchDesigns(refresh != 0); });
}

DALV_EXPORT int32_t GetDesigns(dalv_opaque* h, DesignInfo_t* out) {
  return guarded(h, "GetDesigns", int32_t{0}, [&](dalv& d) { return d.GetDesigns(out); });
}

DALV_EXPORT int32_t DeleteDesign(dalv_opaque* h, const char* id) {
  return guarded(h, "DeleteDesign", int32_t{0}, [&](dalv& d) { return d.DeleteDesign(id); });
}

DALV_EXPORT int32_t SaveCurrentDesign(dalv_opaque* h, dalv_bool overwrite) {
  return guarded(h, "SaveCurrentDesign", int32_t{0},
                 [&](dalv& d) { return d.SaveCurrentDesign(overwrite != 0); });
}

DALV_EXPORT int32_t GetDesign(dalv_opaque* h, const char* id) {
  return guarded(h, "GetDesign", int32_t{0}, [&](dalv& d) { return d.GetDesign(id); });
}

DALV_EXPORT void Test(dalv_opaque* h) {
  guardedVoid(h, "Test", [](dalv& d) { d.Test(); });
}

}  // extern "C"
