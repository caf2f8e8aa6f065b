#include "cloud/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxIdleHandles = 8;

std::once_flag curlInitOnce;

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Slist makeList(const std::vector<std::string>& items) {
  curl_slist* list = nullptr;
  for (const std::string& item : items) {
    curl_slist* next = curl_slist_append(list, item.c_str());
    if (!next) {
      curl_slist_free_all(list);
      throw std::bad_alloc();
    }
    list = next;
  }
  return Slist(list);
}

struct Transfer {
  HttpExchange* out;
  std::size_t headerBytes = 0;
  const std::atomic<bool>* abort;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  try {
    if (t->out->body.size() + n > kMaxReplyBytes) {
      t->out->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    t->out->body.append(data, n);
    return n;
  } catch (...) {
    return 0;
  }
}

std::string trim(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  try {
    t->headerBytes += n;
    if (t->headerBytes > kMaxHeaderBytes) return 0;
    std::string line(data, n);
    if (line.compare(0, 5, "HTTP/") == 0) {
      t->out->headers.clear();  // a new reply (after 100 Continue, say)
      return n;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    t->out->headers.emplace_back(trim(name), trim(line.substr(colon + 1)));
    return n;
  } catch (...) {
    return 0;
  }
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort && t->abort->load() ? 1 : 0;
}

void check(CURLcode c) {
  if (c != CURLE_OK)
    throw std::runtime_error(std::string("libcurl option: ") + curl_easy_strerror(c));
}

}  // namespace

std::string HttpExchange::Header(const char* name) const {
  for (const auto& h : headers)
    if (h.first == name) return h.second;
  return std::string();
}

HttpClient::HttpClient() {
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
  for (CURL* h : idle_) curl_easy_cleanup(h);
}

CURL* HttpClient::take() {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (!idle_.empty()) {
      CURL* h = idle_.back();
      idle_.pop_back();
      curl_easy_reset(h);  // keeps the handle's connection and TLS caches
      return h;
    }
  }
  CURL* h = curl_easy_init();
  if (!h) throw std::runtime_error("libcurl: cannot create a transfer");
  return h;
}

void HttpClient::give(CURL* handle) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  if (idle_.size() < kMaxIdleHandles) {
    idle_.push_back(handle);
    return;
  }
  curl_easy_cleanup(handle);
}

HttpExchange HttpClient::Perform(const HttpRequest& r) {
  HttpExchange out;
  Transfer t{&out, 0, r.abort};
  struct Handle {
    HttpClient& owner;
    CURL* h;
    ~Handle() { owner.give(h); }
  } handle{*this, take()};
  CURL* h = handle.h;

  Slist headers = makeList(r.headers);
  Slist connectTo = makeList(r.connectTo);
  const char* protocols = r.allowHttp ? "http,https" : "https";

  check(curl_easy_setopt(h, CURLOPT_URL, r.url.c_str()));
  check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols));
  check(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols));
  check(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
  check(curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L));
  check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  check(curl_easy_setopt(h, CURLOPT_VERBOSE, 0L));
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs));
  check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, r.timeoutMs));
  // Loopback traffic never goes through a proxy from the environment.
  check(curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1"));
  check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
  if (connectTo) check(curl_easy_setopt(h, CURLOPT_CONNECT_TO, connectTo.get()));
  check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody));
  check(curl_easy_setopt(h, CURLOPT_WRITEDATA, &t));
  check(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader));
  check(curl_easy_setopt(h, CURLOPT_HEADERDATA, &t));
  check(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
  check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress));
  check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t));

  if (r.sendBody) {
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size())));
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.data()));
    if (r.method != "POST") check(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str()));
  } else if (r.method == "GET") {
    check(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
  } else {
    // A body-less POST keeps no content and no Content-Length.
    check(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str()));
  }
  if (!r.sigV4.empty()) {
    check(curl_easy_setopt(h, CURLOPT_AWS_SIGV4, r.sigV4.c_str()));
    check(curl_easy_setopt(h, CURLOPT_USERNAME, r.accessKeyId.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PASSWORD, r.secretKey.c_str()));
  }

  const CURLcode code = curl_easy_perform(h);
  long connects = 0, status = 0;
  if (curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK) {
    out.connectionsOpened = connects;
    connections_ += connects;
  }
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The credentials go with the handle's options; clear them before the
  // handle waits in the pool.
  curl_easy_reset(h);
  if (code == CURLE_OK) {
    out.replied = true;
    out.status = status;
    return out;
  }
  if (out.tooLarge) out.status = status;
  out.aborted = code == CURLE_ABORTED_BY_CALLBACK;
  out.failure = curl_easy_strerror(code);
  out.body.clear();
  return out;
}
