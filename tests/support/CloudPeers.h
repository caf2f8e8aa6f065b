// The cloud tests' loopback peers (tests/peers/peers.py): where they listen,
// a per-test session of the fakes, a fresh HOME, and a one-shot listener that
// records a raw request.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/TempFolder.h"

struct PeerInfo {
  int cognito = 0, identity = 0, design = 0, designTls = 0, dynamodb = 0, dynamodbSlow = 0;
  std::map<std::string, std::string> users;  // name -> password
};

// The peers named by DALV_PEERS_FILE; null when the variable is not set.
const PeerInfo* Peers();

// "http://127.0.0.1:<port><path>".
std::string LoopbackUrl(int port, const std::string& path = "");

// A plain HTTP exchange for test plumbing (no library code involved).
struct PlainReply {
  long status = 0;
  std::string body;
};
PlainReply PlainHttp(const std::string& method, const std::string& url,
                     const std::string& body = "",
                     const std::string& contentType = "application/json",
                     const std::string& target = "");

// One test's session of the fakes.  UseAll() points the DALV_ overrides of
// the links made afterwards at the peers: cognito-local, the identity-pool
// fake and the design-service fake of this session, and dynalite.
class FakeSession {
 public:
  explicit FakeSession(const std::string& name);
  void UseAll() const;
  std::string DesignUrl() const;    // DALV_DESIGN_SERVICE_URL
  std::string IdentityUrl() const;  // DALV_COGNITO_IDENTITY_ENDPOINT
  void SwitchDesign(const nlohmann::json& switches) const;
  void SwitchIdentity(const nlohmann::json& switches) const;
  nlohmann::json DesignLog() const;
  nlohmann::json IdentityLog() const;

 private:
  std::string name_;
};

// A test's own session name: the running test's name and the process id.
std::string TestSessionName();

// HOME set to a new empty folder while the object lives (and restored).
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& Path() const { return folder_.path; }
  std::string Folder() const { return folder_.path + "/.dalv"; }
  std::string AuthFile() const { return folder_.path + "/.dalv/auth.json"; }

 private:
  TempFolder folder_{"dalv-home"};
  std::string oldHome_;
  bool hadHome_ = false;
};

// Permission bits of path itself (a link is not followed), and whether it is there.
unsigned FileMode(const std::string& path);
bool FileExists(const std::string& path);

// Accepts one connection on 127.0.0.1, keeps the raw request (head and body)
// and answers it with a fixed reply.
class LoopbackCapture {
 public:
  explicit LoopbackCapture(std::string reply =
                               "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
                               "Connection: close\r\n\r\n{}");
  ~LoopbackCapture();
  int Port() const { return port_; }
  // Waits for the request and answers its raw text.
  std::string Request();

 private:
  int listener_ = -1;
  int port_ = 0;
  std::string reply_;
  std::string request_;
  std::thread thread_;
};
