// HTTP(S) transfers over libcurl with the cloud link's fixed safety rules:
// time-outs on every transfer, https only (http only where an address to a
// loopback host allows it), peer and host verification always on, no
// redirects followed, paths sent exactly as built, replies capped in size.
// An HttpClient keeps its easy handles, and with them their connection and
// TLS-session caches, for the transfers that follow.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;

// Largest reply body kept; a longer reply fails the transfer.
constexpr std::size_t kMaxReplyBytes = 16u * 1024u * 1024u;

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  bool sendBody = false;   // POST or PUT with body as its content
  bool allowHttp = false;  // the address is http to a loopback host
  long connectTimeoutMs = 5000;
  long timeoutMs = 30000;
  // libcurl's own AWS Signature Version 4, when sigV4 is set
  // ("aws:amz:<region>:<service>"); the secret never leaves the transfer.
  std::string sigV4, accessKeyId, secretKey;
  // Stops the transfer within about a second once it reads true.
  const std::atomic<bool>* abort = nullptr;
  // libcurl CONNECT_TO entries ("HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT").
  std::vector<std::string> connectTo;
};

struct HttpExchange {
  bool replied = false;  // a whole reply came
  long status = 0;       // its status code
  std::string body;
  // Headers of the final reply: names in lower case, values trimmed.
  std::vector<std::pair<std::string, std::string>> headers;
  bool aborted = false;   // stopped through HttpRequest::abort
  bool tooLarge = false;  // the reply passed kMaxReplyBytes
  std::string failure;    // libcurl's reason when nothing usable came
  long connectionsOpened = 0;

  // The value of a reply header (name in lower case), or empty.
  std::string Header(const char* name) const;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One transfer; safe to call from several threads at once.
  HttpExchange Perform(const HttpRequest& request);
  // Connections opened by all transfers of this client so far.
  long ConnectionsOpened() const { return connections_.load(); }

 private:
  CURL* take();
  void give(CURL* handle);

  std::mutex poolMutex_;
  std::vector<CURL*> idle_;
  std::atomic<long> connections_{0};
};
