/*
 * Reads the ports and users of the loopback test servers from a JSON file, sends them plain HTTP
 * requests through libcurl, and points the library at them through environment variables. A
 * session is just a name placed in the URL path: library traffic goes under /s/<name>, while
 * switches and logs go through /control/<name> on the same port. FakeSession needs Peers() to be
 * non-null, since its URLs are built from those ports. The environment changes made here apply to
 * the whole process. LoopbackCapture stands apart from the peers and serves one connection on a
 * thread of its own.
 */
#include "tests/support/CloudPeers.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// libcurl may call this several times per reply, so it appends. Returning any other count than the
// one received would make curl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

}  // namespace

const PeerInfo* Peers() {
  // The file is read on the first call only. A null from an unset variable is kept as well, so
  // setting DALV_PEERS_FILE later has no effect.
  static const PeerInfo* info = []() -> const PeerInfo* {
    const char* file = std::getenv("DALV_PEERS_FILE");
    if (!file) return nullptr;
    const nlohmann::json j = nlohmann::json::parse(slurp(file));
    auto* p = new PeerInfo;
    const auto& ports = j.at("ports");
    p->cognito = ports.at("cognito");
    p->identity = ports.at("identity");
    p->design = ports.at("design");
    p->designTls = ports.at("designTls");
    p->dynamodb = ports.at("dynamodb");
    p->dynamodbSlow = ports.at("dynamodbSlow");
    for (const auto& u : j.at("users").items()) p->users[u.key()] = u.value();
    return p;
  }();
  return info;
}

std::string LoopbackUrl(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

PlainReply PlainHttp(const std::string& method, const std::string& url, const std::string& body,
                     const std::string& contentType, const std::string& target) {
  PlainReply reply;
  CURL* h = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  if (!target.empty()) headers = curl_slist_append(headers, ("X-Amz-Target: " + target).c_str());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
  // Keeps proxy settings in the environment from diverting loopback requests.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 10000L);
  // curl does not copy the body, which therefore has to outlive the perform call below.
  // CURLOPT_CUSTOMREQUEST keeps the caller's method even though POSTFIELDS implies POST.
  if (!body.empty()) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
  // When the transfer fails, status stays 0, which tells it apart from an HTTP error reply.
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  return reply;
}

FakeSession::FakeSession(const std::string& name) : name_(name) {}

void FakeSession::UseAll() const {
  const PeerInfo* p = Peers();
  setenv("DALV_COGNITO_IDP_ENDPOINT", LoopbackUrl(p->cognito, "/").c_str(), 1);
  setenv("DALV_COGNITO_IDENTITY_ENDPOINT", IdentityUrl().c_str(), 1);
  setenv("DALV_DYNAMODB_ENDPOINT", LoopbackUrl(p->dynamodb, "/").c_str(), 1);
  setenv("DALV_DESIGN_SERVICE_URL", DesignUrl().c_str(), 1);
}

std::string FakeSession::DesignUrl() const { return LoopbackUrl(Peers()->design, "/s/" + name_); }

std::string FakeSession::IdentityUrl() const {
  return LoopbackUrl(Peers()->identity, "/s/" + name_ + "/");
}

void FakeSession::SwitchDesign(const nlohmann::json& switches) const {
  PlainHttp("POST", LoopbackUrl(Peers()->design, "/control/" + name_), switches.dump());
}

void FakeSession::SwitchIdentity(const nlohmann::json& switches) const {
  PlainHttp("POST", LoopbackUrl(Peers()->identity, "/control/" + name_), switches.dump());
}

nlohmann::json FakeSession::DesignLog() const {
  return nlohmann::json::parse(
      PlainHttp("GET", LoopbackUrl(Peers()->design, "/control/" + name_ + "/log")).body);
}

nlohmann::json FakeSession::IdentityLog() const {
  return nlohmann::json::parse(
      PlainHttp("GET", LoopbackUrl(Peers()->identity, "/control/" + name_ + "/log")).body);
}

std::string TestSessionName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "session";
  // Parameterized tests have slashes in their names, which would split the session's URL path.
  // Suite "Designs/Reads" with test "Case/0" in process 41 gives "Designs.Reads.Case.0.41".
  for (char& c : name)
    if (c == '/') c = '.';
  return name + "." + std::to_string(::getpid());
}

TempHome::TempHome() {
  if (const char* h = std::getenv("HOME")) {
    // An unset HOME is remembered separately from an empty one, so the destructor can unset it
    // again.
    hadHome_ = true;
    oldHome_ = h;
  }
  setenv("HOME", folder_.path.c_str(), 1);
}

TempHome::~TempHome() {
  if (hadHome_)
    setenv("HOME", oldHome_.c_str(), 1);
  else
    unsetenv("HOME");
}

unsigned FileMode(const std::string& path) {
  // Zeroed first, so a path that lstat cannot read yields mode 0.
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

LoopbackCapture::LoopbackCapture(std::string reply) : reply_(std::move(reply)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port is left at 0, so the system picks a free one and getsockname reports it.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("cannot listen on loopback");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] {
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    char buffer[4096];
    // The total size is unknown until the blank line ending the head arrives. With that line at
    // offset 60 and a Content-Length of 5, want becomes 60 + 4 + 5 = 69.
    std::size_t want = std::string::npos;
    while (request_.size() < want) {
      const ssize_t n = ::read(c, buffer, sizeof buffer);
      if (n <= 0) break;
      request_.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = request_.find("\r\n\r\n");
      if (end != std::string::npos && want == std::string::npos) {
        std::size_t length = 0;
        std::string head = request_.substr(0, end);
        // Only this copy is lowercased, to match the header name in any case; request_ keeps the
        // raw text.
        for (auto& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::size_t cl = head.find("content-length:");
        if (cl != std::string::npos) length = std::stoul(head.substr(cl + 15));
        want = end + 4 + length;
      }
    }
    ssize_t ignored = ::write(c, reply_.data(), reply_.size());
    (void)ignored;
    ::close(c);
  });
}

// On Linux the shutdown wakes an accept that is still waiting, so the join can finish even if no
// client ever connected.
LoopbackCapture::~LoopbackCapture() {
  ::shutdown(listener_, SHUT_RDWR);
  ::close(listener_);
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackCapture::Request() {
  // Joining first means the thread has finished writing request_. Later calls skip the join and
  // return the same text.
  if (thread_.joinable()) thread_.join();
  return request_;
}
