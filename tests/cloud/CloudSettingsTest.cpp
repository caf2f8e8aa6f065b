// The cloud settings, the address overrides, the device id, the claims of a
// token, and the argument checks of the cloud exports.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "cloud/CloudSettings.h"
#include "cloud/Identity.h"
#include "core/DalvObject.h"
#include "tests/cloud/CloudFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

TEST(CloudSettings, PublishedTextsFitTheirStorage) {
  const std::pair<const char*, std::size_t> settings[] = {{AWS_CLIENT_ID, 26},
                                                          {AWS_USERNAME, 9},
                                                          {AWS_PASSWORD, 9},
                                                          {AWS_REFRESH_TOKEN, 14},
                                                          {AWS_ACCOUNT_ID, 13},
                                                          {AWS_IDENTITY_POOL_REGION_ID, 47},
                                                          {AWS_USER_POOL_REGION_ID, 20},
                                                          {AWS_LOGIN_USER_POOL_URL, 56}};
  for (const auto& s : settings) {
    ASSERT_NE(s.first, nullptr);
    EXPECT_LT(std::strlen(s.first), s.second) << s.first;
  }
  EXPECT_STREQ(AWS_USERNAME, "USERNAME");
  EXPECT_STREQ(AWS_PASSWORD, "PASSWORD");
  EXPECT_STREQ(AWS_REFRESH_TOKEN, "REFRESH_TOKEN");
}

TEST(CloudSettings, BuiltInAddressesFollowTheRegion) {
  for (const char* v : {"DALV_COGNITO_IDP_ENDPOINT", "DALV_COGNITO_IDENTITY_ENDPOINT",
                        "DALV_DYNAMODB_ENDPOINT", "DALV_DESIGN_SERVICE_URL", "DALV_HTTP_TIMEOUT_MS",
                        "DALV_HTTP_CONNECT_TIMEOUT_MS", "DALV_REFRESH_RETRY_SECONDS"})
    unsetenv(v);
  const CloudConfig c = CloudConfig::FromEnvironment();  // reads only; nothing is sent
  const std::string region = cloudsettings::kRegion;
  EXPECT_EQ(c.userPool.url, "https://cognito-idp." + region + ".amazonaws.com/");
  EXPECT_EQ(c.identityPool.url, "https://cognito-identity." + region + ".amazonaws.com/");
  EXPECT_EQ(c.dynamoDb.url, "https://dynamodb." + region + ".amazonaws.com/");
  EXPECT_EQ(c.designService.url, std::string("https://") + cloudsettings::kDesignServiceHost);
  EXPECT_FALSE(c.userPool.allowHttp || c.designService.allowHttp);
  EXPECT_EQ(c.connectTimeoutMs, 5000);
  EXPECT_EQ(c.timeoutMs, 30000);
  EXPECT_EQ(c.refreshRetrySeconds, 300);
}

struct OverrideCase {
  const char* name;
  const char* url;
  bool usable;
  bool allowHttp;
  friend void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }
};

class AddressOverride : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(AddressOverride, IsHttpsOrLoopbackHttp) {
  LogCapture log;
  const ServiceAddress a = CheckServiceOverride("DALV_TEST", GetParam().url);
  EXPECT_EQ(a.usable, GetParam().usable);
  EXPECT_EQ(a.allowHttp, GetParam().allowHttp);
  EXPECT_EQ(log.count(), GetParam().usable ? 0u : 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressOverride,
    ::testing::Values(OverrideCase{"HttpsAnyHost", "https://designs.example.com/prod", true, false},
                      OverrideCase{"HttpLoopback", "http://127.0.0.1:8080/", true, true},
                      OverrideCase{"HttpLoopbackRange", "http://127.45.6.7:8080", true, true},
                      OverrideCase{"HttpIpv6Loopback", "http://[::1]:8080/", true, true},
                      OverrideCase{"HttpLocalhost", "http://localhost:8080/", true, true},
                      OverrideCase{"HttpOtherHost", "http://designs.example.com/", false, false},
                      OverrideCase{"HttpPrivateAddress", "http://10.0.0.1/", false, false},
                      OverrideCase{"OtherScheme", "ftp://127.0.0.1/", false, false},
                      OverrideCase{"NotAUrl", "not a url", false, false},
                      OverrideCase{"UserInformation", "https://user:pw@example.com/", false, false},
                      OverrideCase{"Query", "https://example.com/?a=b", false, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CloudSettings, BadNumbersKeepTheirDefaults) {
  setenv("DALV_HTTP_TIMEOUT_MS", "soon", 1);
  setenv("DALV_HTTP_CONNECT_TIMEOUT_MS", "-5", 1);
  setenv("DALV_REFRESH_RETRY_SECONDS", "0", 1);
  LogCapture log;
  const CloudConfig c = CloudConfig::FromEnvironment();
  EXPECT_EQ(c.timeoutMs, 30000);
  EXPECT_EQ(c.connectTimeoutMs, 5000);
  EXPECT_EQ(c.refreshRetrySeconds, 300);
  EXPECT_EQ(log.count(), 3u) << log.text();
  setenv("DALV_REFRESH_RETRY_SECONDS", "1", 1);
  EXPECT_EQ(CloudConfig::FromEnvironment().refreshRetrySeconds, 1);
}

TEST(CloudLink, ConstructionDisablesInstanceMetadata) {
  setenv("AWS_EC2_METADATA_DISABLED", "false", 1);
  dalv d;
  EXPECT_STREQ(std::getenv("AWS_EC2_METADATA_DISABLED"), "true");
  EXPECT_EQ(d.cloud->GetDesignCount(), -1);
  EXPECT_FALSE(d.cloud->HasValidTokens());
}

TEST(DeviceId, IsTheKeyedHashOfTheTrimmedMachineId) {
  TempHome dir;
  const std::string path = dir.Path() + "/machine-id";
  const std::string machineId = "0123456789abcdef0123456789abcdef";
  spit(path, "  " + machineId + "\n");
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), cloudsettings::kDeviceIdKey,
       static_cast<int>(std::strlen(cloudsettings::kDeviceIdKey)),
       reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), mac, &n);
  unsigned char first[16];
  std::memcpy(first, mac, 16);
  LogCapture log;
  const std::string id = DeviceIdFromMachineId(path.c_str());
  EXPECT_EQ(id, FormatUuid(first));
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(log.countContaining("GetDeviceId (Linux): " + id), 1u);
  EXPECT_EQ(log.countContaining(machineId), 0u);
}

TEST(DeviceId, UnreadableMachineIdGivesTheStandIn) {
  TempHome dir;
  spit(dir.Path() + "/empty", " \n");
  for (const std::string& path : {dir.Path() + "/missing", dir.Path() + "/empty"}) {
    LogCapture log;
    EXPECT_EQ(DeviceIdFromMachineId(path.c_str()), "UNKNOWN_LINUX");
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(log.countContaining("GetDeviceId (Linux)"), 1u);
  }
}

TEST(Uuid, RandomUuidsAreVersion4AndDiffer) {
  const std::string a = RandomUuid(), b = RandomUuid();
  EXPECT_NE(a, b);
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89AB").find(a[19]), std::string::npos);
}

std::string B64Url(const std::string& s) {
  std::string out(4 * ((s.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                      reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  out.resize(static_cast<std::size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

struct TokenCase {
  const char* name;
  std::string token;
  json claims;  // discarded: malformed
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class JwtPayload : public ::testing::TestWithParam<TokenCase> {};

TEST_P(JwtPayload, DecodesTheMiddlePart) {
  const json got = DecodeJwtPayload(GetParam().token);
  if (GetParam().claims.is_discarded()) {
    EXPECT_TRUE(got.is_discarded());
  } else {
    EXPECT_EQ(got, GetParam().claims);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JwtPayload,
    ::testing::Values(
        TokenCase{"Claims",
                  "h." + B64Url("{\"sub\":\"s-1\",\"cognito:username\":\"alice\"}") + ".sig",
                  {{"sub", "s-1"}, {"cognito:username", "alice"}}},
        TokenCase{"UrlAlphabet", "h." + B64Url("{\"x\":\"\xff\xfe?>\"}") + ".s",
                  json(json::value_t::discarded)},  // not UTF-8 once decoded
        TokenCase{"TwoParts", "h." + B64Url("{}"), json(json::value_t::discarded)},
        TokenCase{"StandardAlphabet", "h.ab+/.s", json(json::value_t::discarded)},
        TokenCase{"WhiteSpaceBeforePayload", "h.    " + B64Url("{\"a\":1}") + ".s",
                  json(json::value_t::discarded)},
        TokenCase{"NotJson", "h." + B64Url("hello") + ".s", json(json::value_t::discarded)},
        TokenCase{"Empty", "", json(json::value_t::discarded)}),
    [](const auto& i) { return std::string(i.param.name); });

// Bad arguments of the cloud exports: the neutral answer and one line.
struct BadCall {
  const char* name;
  std::function<int32_t(dalv_opaque*)> call;
  int32_t neutral;
  friend void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }
};

const std::string kLongUser(129, 'u');
const std::string kLongPassword(257, 'p');
const std::string kLongId(600, 'i');

class CloudExportRefuses : public ::testing::TestWithParam<BadCall> {};

TEST_P(CloudExportRefuses, WithOneLine) {
  DesignHandle d;
  LogCapture log;
  EXPECT_EQ(GetParam().call(d), GetParam().neutral);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_TRUE(log.statuses().empty());
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("ppppp"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloudExportRefuses,
    ::testing::Values(
        BadCall{"LoginNullHandle", [](dalv_opaque*) { return Login(nullptr, "a", "b"); }, 0},
        BadCall{"LoginNullUser", [](dalv_opaque* h) { return Login(h, nullptr, "b"); }, 0},
        BadCall{"LoginNullPassword", [](dalv_opaque* h) { return Login(h, "a", nullptr); }, 0},
        BadCall{"LoginLongUser", [](dalv_opaque* h) { return Login(h, kLongUser.c_str(), "b"); },
                0},
        BadCall{"LoginLongPassword",
                [](dalv_opaque* h) { return Login(h, "a", kLongPassword.c_str()); }, 0},
        BadCall{"LogoutNullHandle", [](dalv_opaque*) { return Logout(nullptr); }, 0},
        BadCall{"FetchNullHandle", [](dalv_opaque*) { return FetchDesigns(nullptr, 1); }, 0},
        BadCall{"GetDesignsNullHandle",
                [](dalv_opaque*) {
                  DesignInfo_t out[1];
                  return GetDesigns(nullptr, out);
                },
                0},
        BadCall{"GetDesignsNullOut", [](dalv_opaque* h) { return GetDesigns(h, nullptr); }, 0},
        BadCall{"DeleteNullHandle", [](dalv_opaque*) { return DeleteDesign(nullptr, "x"); }, 0},
        BadCall{"DeleteNullId", [](dalv_opaque* h) { return DeleteDesign(h, nullptr); }, 0},
        BadCall{"DeleteLongId", [](dalv_opaque* h) { return DeleteDesign(h, kLongId.c_str()); }, 0},
        BadCall{"TestNullHandle",
                [](dalv_opaque*) {
                  ::Test(nullptr);
                  return 0;
                },
                0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CloudExports, UserOf128AndPasswordOf256BytesAreAccepted) {
  // Accepted: the refusal would come from the user pool, here a closed port.
  DesignHandle d;
  LogCapture log;
  EXPECT_EQ(Login(d, std::string(128, 'u').c_str(), std::string(256, 'p').c_str()), 0);
  EXPECT_EQ(log.statuses().front().first, 51);
  EXPECT_EQ(log.countContaining("ppppp"), 0u);
}

}  // namespace
