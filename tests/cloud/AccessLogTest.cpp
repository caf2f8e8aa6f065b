// The access log in dynalite, the wait for a table, and the requests libcurl
// signs: AWS's published example and a DynamoDB call with a session token,
// checked against a signature computed here with OpenSSL.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <nlohmann/json.hpp>

#include "cloud/Clock.h"
#include "cloud/CloudSettings.h"
#include "cloud/DynamoDbClient.h"
#include "core/DalvObject.h"
#include "tests/cloud/CloudFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

// Sets the fields by hand instead of deriving them from configuration. Plain HTTP has to be
// allowed because the local servers are reached without TLS.
ServiceAddress Loopback(int port) {
  ServiceAddress a;
  a.url = LoopbackUrl(port, "/");
  a.usable = true;
  a.allowHttp = true;
  return a;
}

// Whether text has the shape of pattern, where 'h' stands for an upper-case
// hexadecimal digit, 'd' for a decimal digit, and any other byte for itself.
bool Shaped(const std::string& text, const std::string& pattern) {
  // Comparing the lengths first lets one index serve both strings and rejects trailing text.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], p = pattern[i];
    const bool digit = c >= '0' && c <= '9';
    // Lower-case hexadecimal digits fail an 'h'. A pattern cannot ask for a literal 'h' or 'd',
    // since those two letters are taken as classes.
    if (p == 'h' ? !(digit || (c >= 'A' && c <= 'F')) : p == 'd' ? !digit : c != p) return false;
  }
  return true;
}

// Filters the scan by subject on this side, because the table may also hold items logged by other
// users' tests.
json ItemsOf(const DynamoDbClient& db, const std::string& subject) {
  const AwsReply r = db.Call("Scan", {{"TableName", cloudsettings::kAccessLogTable}});
  EXPECT_TRUE(r.ok()) << r.message;
  json mine = json::array();
  for (const auto& item : r.body.value("Items", json::array()))
    if (item[cloudsettings::kAccessLogSubAttribute]["S"] == subject) mine.push_back(item);
  return mine;
}

class AccessLog : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    // A skip in the base SetUp only returns from that function, so the derived one has to check
    // for itself or it would go on without servers.
    if (IsSkipped()) return;
    d = std::make_unique<DesignHandle>();
    ASSERT_TRUE(SignInAs(*d, "bob"));  // no other test logs bob's accesses
    // The client signs with the credentials of the handle's own session, so sign-in has to come
    // before it is built.
    const AwsCredentials c = Link(*d).Credentials();
    db = std::make_unique<DynamoDbClient>(address, c.accessKeyId, c.secretKey, c.sessionToken, 5000,
                                          30000);
    const AwsReply created = db->Call(
        "CreateTable",
        {{"TableName", cloudsettings::kAccessLogTable},
         {"KeySchema",
          {{{"AttributeName", cloudsettings::kAccessLogIdAttribute}, {"KeyType", "HASH"}}}},
         {"AttributeDefinitions",
          {{{"AttributeName", cloudsettings::kAccessLogIdAttribute}, {"AttributeType", "S"}}}},
         {"ProvisionedThroughput", {{"ReadCapacityUnits", 5}, {"WriteCapacityUnits", 5}}}});
    // SetUp runs before each test of the fixture, so from the second time on the table already
    // exists. That error is accepted as success.
    ASSERT_TRUE(created.ok() || created.errorName == "ResourceInUseException") << created.message;
    // DynamoDB creates tables asynchronously, and reads or writes before the table is active would
    // fail.
    ASSERT_TRUE(waitTableActive(cloudsettings::kAccessLogTable, *db));
  }

  // Member initialisers run before SetUp has a chance to skip, so Peers() may still be null here.
  // Port 0 is then a placeholder.
  ServiceAddress address = Loopback(Peers() ? Peers()->dynamodb : 0);
  std::unique_ptr<DesignHandle> d;
  std::unique_ptr<DynamoDbClient> db;
};

TEST_F(AccessLog, EachCallWritesOneItem) {
  const std::string subject = Link(*d).Sub();
  ASSERT_FALSE(subject.empty());
  // Items from earlier tests stay in the table, so the test measures growth rather than an
  // absolute count.
  const std::size_t before = ItemsOf(*db, subject).size();
  // The calls that follow are written ::Test because inside a fixture the bare name means gtest's
  // own base class.
  LogCapture log;
  ::Test(*d);
  ::Test(*d);
  EXPECT_EQ(log.countContaining("Successfully added Item!"), 2u) << log.text();
  const json items = ItemsOf(*db, subject);
  ASSERT_EQ(items.size(), before + 2);
  std::set<std::string> ids;
  for (const json& item : items) {
    const std::string id = item[cloudsettings::kAccessLogIdAttribute]["S"];
    // The shape of a random (version 4) UUID in upper case: the 4 that opens the third group is
    // the version digit.
    EXPECT_TRUE(Shaped(id, "hhhhhhhh-hhhh-4hhh-hhhh-hhhhhhhhhhhh")) << id;
    // Index 19 is the first digit of the fourth group (8 + 1 + 4 + 1 + 4 + 1), where the UUID
    // variant allows just 8, 9, A or B.
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
    ids.insert(id);
    EXPECT_EQ(item["thename"]["S"], "bob");
    // Date and time to the millisecond, joined by a literal T and with no zone suffix.
    EXPECT_TRUE(Shaped(item["ts"]["S"].get<std::string>(), "dddd-dd-ddTdd:dd:dd.ddd"))
        << item.dump();
    // The id, the subject, thename and ts; an extra attribute would fail here.
    EXPECT_EQ(item.size(), 4u);
  }
  EXPECT_EQ(ids.size(), items.size());
}

TEST_F(AccessLog, SignedOutSendsNothing) {
  Logout(*d);
  LogCapture log;
  ::Test(*d);
  EXPECT_EQ(log.countContaining("RunTest() failed because this->creds was not set"), 1u);
  EXPECT_EQ(log.count(), 1u) << log.text();
  // Comes after the log count, so whatever this call may log does not disturb it.
  EXPECT_EQ(Link(*d).LogAccess(), 0);
}

TEST_F(AccessLog, MissingTableIsLogged) {
  const AwsReply gone = db->Call("DescribeTable", {{"TableName", "no_such"}});
  EXPECT_FALSE(gone.ok());
  // Starts after the direct DescribeTable call, so the single line counted below belongs to the
  // wait.
  LogCapture log;
  EXPECT_FALSE(waitTableActive("no_such", *db));
  EXPECT_EQ(log.count(), 1u) << log.text();
}

TEST_F(CloudTest, TableThatStaysCreatingIsGivenUpAfter20Answers) {
  int sleeps = 0;
  // Replaces both the time source and the sleep. The twenty waits of one second are counted
  // instead of slept through, and the test finishes at once.
  ClockOverride clock([] { return int64_t{1700000000000}; },
                      [&](int64_t ms) {
                        EXPECT_EQ(ms, 1000);
                        ++sleeps;
                      });
  const ServiceAddress slow = Loopback(Peers()->dynamodbSlow);
  const DynamoDbClient db(slow, "AKIDTEST", "secret", "", 5000, 30000);
  // The process id keeps the name unique between runs. Unlike the fixture, this test accepts no
  // "already exists" answer.
  const std::string table = "creating_" + std::to_string(::getpid());
  ASSERT_TRUE(
      db.Call("CreateTable",
              {{"TableName", table},
               {"KeySchema", {{{"AttributeName", "id"}, {"KeyType", "HASH"}}}},
               {"AttributeDefinitions", {{{"AttributeName", "id"}, {"AttributeType", "S"}}}},
               {"ProvisionedThroughput", {{"ReadCapacityUnits", 1}, {"WriteCapacityUnits", 1}}}})
          .ok());
  EXPECT_FALSE(waitTableActive(table, db));
  EXPECT_EQ(sleeps, 20);
}

// Lower-case digits, high half of the byte first, so 0x5d becomes "5d". Signature Version 4 hashes
// and signatures are compared as text, so upper case would not match.
std::string Hex(const unsigned char* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

std::string Sha256Hex(const std::string& data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  return Hex(md, sizeof md);
}

// Returns the raw digest, not hexadecimal text, because each result serves as the key of the next
// step. The explicit length keeps zero bytes inside the digest.
std::string Hmac(const std::string& key, const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), md, &n);
  return std::string(reinterpret_cast<char*>(md), n);
}

struct RawRequest {
  std::string method, path, body;
  std::map<std::string, std::string> headers;  // lower-case names, first value
};

// Expects one complete request; the blank line between head and body must be present, since the
// body is taken relative to it.
RawRequest Parse(const std::string& raw) {
  RawRequest r;
  const std::size_t end = raw.find("\r\n\r\n");
  std::istringstream head(raw.substr(0, end));
  std::string line;
  std::getline(head, line);
  std::istringstream first(line);
  first >> r.method >> r.path;
  while (std::getline(head, line)) {
    // getline leaves the carriage return on each header except the last, whose line ending was cut
    // off with the blank line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    // tolower is defined for unsigned char values and EOF, so a negative char has to be converted
    // first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // emplace leaves an existing entry alone, which is what keeps the first value of a repeated
    // header.
    r.headers.emplace(name, value);
  }
  r.body = raw.substr(end + 4);
  return r;
}

// Signature Version 4 of a captured request, computed independently.
std::string ExpectedSignature(const RawRequest& r, const std::string& secret,
                              const std::string& region, const std::string& service) {
  // at() throws when the header is absent, so an unsigned request fails the test instead of
  // yielding an empty signature.
  const std::string auth = r.headers.at("authorization");
  // The list runs from behind "SignedHeaders=", which is 14 characters long, up to the next comma.
  const std::string signedHeaders =
      auth.substr(auth.find("SignedHeaders=") + 14,
                  auth.find(',', auth.find("SignedHeaders=")) - auth.find("SignedHeaders=") - 14);
  // Uses the names in the order the request lists them, one "name:value" line each. A header
  // listed as signed but not sent makes at() throw.
  std::string canonicalHeaders;
  std::istringstream names(signedHeaders);
  std::string name;
  while (std::getline(names, name, ';')) canonicalHeaders += name + ":" + r.headers.at(name) + "\n";
  const std::size_t q = r.path.find('?');
  // canonicalHeaders already ends with a newline, so the one added after it forms the empty line
  // the format requires. The query is taken as sent, without sorting, which suits requests whose
  // query is already in canonical order or absent.
  const std::string canonical = r.method + "\n" + r.path.substr(0, q) + "\n" +
                                (q == std::string::npos ? "" : r.path.substr(q + 1)) + "\n" +
                                canonicalHeaders + "\n" + signedHeaders + "\n" + Sha256Hex(r.body);
  const std::string date = r.headers.at("x-amz-date");
  // The first eight characters of the timestamp are the day, used both in the scope and in the
  // first step of the key.
  const std::string scope = date.substr(0, 8) + "/" + region + "/" + service + "/aws4_request";
  const std::string toSign =
      "AWS4-HMAC-SHA256\n" + date + "\n" + scope + "\n" + Sha256Hex(canonical);
  // The key is derived step by step from secret, day, region and service. Changing the order or
  // hex-encoding a step would give a different key.
  std::string key = Hmac("AWS4" + secret, date.substr(0, 8));
  key = Hmac(key, region);
  key = Hmac(key, service);
  key = Hmac(key, "aws4_request");
  const std::string sig = Hmac(key, toSign);
  return Hex(reinterpret_cast<const unsigned char*>(sig.data()), sig.size());
}

TEST(SigV4, PublishedExampleSignatureThroughOurTransport) {
  LoopbackCapture capture("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  HttpRequest r;
  r.method = "GET";
  r.url = "http://iam.amazonaws.com/?Action=ListUsers&Version=2010-05-08";
  r.allowHttp = true;
  // The date is fixed by the test because it is part of what is signed; with the current time the
  // signature would change on each run.
  r.headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8",
               "X-Amz-Date: 20150830T123600Z"};
  // libcurl's own format: two provider names, then region and service.
  r.sigV4 = "aws:amz:us-east-1:iam";
  r.accessKeyId = "AKIDEXAMPLE";
  r.secretKey = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
  r.connectTo = {"iam.amazonaws.com:80:127.0.0.1:" + std::to_string(capture.Port())};
  HttpClient http;
  EXPECT_TRUE(http.Perform(r).replied);
  const RawRequest sent = Parse(capture.Request());
  EXPECT_EQ(sent.headers.at("authorization"),
            "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/iam/aws4_request, "
            "SignedHeaders=content-type;host;x-amz-date, "
            "Signature=5d672d79c15b13162d9279b0855cfba6789a8edb4c82c400e06b5924a6f2b5d7");
}

TEST(SigV4, DynamoDbRequestWithSessionTokenMatchesAnOpenSslSignature) {
  LoopbackCapture capture;
  const ServiceAddress address = Loopback(capture.Port());
  const DynamoDbClient db(address, "ASIAEXAMPLEKEY", "example/secret+key", "session-token-123",
                          5000, 30000);
  // The reply has to count as successful too, so the capture's default answer is part of this
  // check.
  EXPECT_TRUE(db.Call("PutItem", {{"TableName", "t"}, {"Item", {{"id", {{"S", "x"}}}}}}).ok());
  const RawRequest sent = Parse(capture.Request());
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.headers.at("x-amz-target"), "DynamoDB_20120810.PutItem");
  EXPECT_EQ(sent.headers.at("content-type"), "application/x-amz-json-1.0");
  EXPECT_EQ(sent.headers.at("x-amz-security-token"), "session-token-123");
  // curl can announce a larger body with an Expect header and wait for the server's go-ahead; the
  // client must not send one.
  EXPECT_EQ(sent.headers.count("expect"), 0u);
  const std::string auth = sent.headers.at("authorization");
  EXPECT_NE(auth.find("Credential=ASIAEXAMPLEKEY/"), std::string::npos) << auth;
  EXPECT_NE(auth.find(std::string("/") + cloudsettings::kRegion + "/dynamodb/aws4_request"),
            std::string::npos);
  // The token's header name appears in the authorization text through the signed list, which shows
  // that the signature covers the token.
  EXPECT_NE(auth.find("x-amz-security-token"), std::string::npos) << auth;
  // The signature is the last item, so the text behind the 10 characters of "Signature=" is taken
  // to the end. The expected value uses the date found in the captured request, so the clock need
  // not be fixed.
  EXPECT_EQ(auth.substr(auth.find("Signature=") + 10),
            ExpectedSignature(sent, "example/secret+key", cloudsettings::kRegion, "dynamodb"));
  // The secret goes into the key derivation and must not itself appear in the header.
  EXPECT_EQ(auth.find("example/secret+key"), std::string::npos);
}

}  // namespace
