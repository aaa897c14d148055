// The browser cockpit's HTTP and WebSocket server: one I/O thread beside the
// cycle thread. It answers the page's own files, the API and one WebSocket
// per page, checks every request (Host, Origin, the token when listening
// beyond loopback, sizes) before anything reaches the cockpit, and carries
// the cockpit's messages to the pages, sparing a slow page frames rather
// than holding anyone up.
//
//   GET  /                      the page
//   GET  /cockpit.js, /cockpit.css, /sound/<CUE>.wav
//   GET  /api/state             a dump line
//   GET  /api/window/<n>.png    window n as it stands (?scale=S: drawn at S, 1 to 3)
//   POST /api/command           one script line
//   POST /api/control           one control line
//   GET  /favicon.ico           the cockpit's icon
//   GET  /ws                    the page's WebSocket
//
// Nobody can keep the others out: headers have a short deadline, a
// connection that has not shown the token (when one is asked) is closed
// after its first answer, one address holds at most part of the
// connections, and when they are all taken the one that waited longest for
// a request makes room. When the process runs out of descriptors the
// server waits a little before it accepts again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/serve/page_assets.h"
#include "host/serve/security.h"

class Cockpit;

// Bounds on what a client may send and hold.
constexpr size_t kMaxRequestBody = 4096;
constexpr size_t kMaxRequestHeader = 8192;
constexpr size_t kMaxPageMessage = 4096;
constexpr int kMaxPages = 8;
constexpr int kMaxConnections = 32;
// One client address holds at most this many of them, so that one machine
// on the network cannot keep every other out.
constexpr int kMaxConnectionsPerAddress = 16;
// A request's headers must be in this soon after the connection is ready for
// one (a new connection, or a kept one after its answer); the body this soon
// after them.
constexpr int kHeaderSeconds = 5;
constexpr int kBodySeconds = 10;
// Frames a page was sent and has not yet said it drew: a page that draws
// slower than frames come is sent fewer, and then every window whole.
constexpr int kMaxUndrawnFrames = 2;
// A page that holds more than this unsent is not reading: it is closed (and
// reconnects by itself).
constexpr size_t kMaxQueuedBytes = 16u << 20;

struct ServerSetup {
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  std::string token;  // empty: none asked
  HostRule hosts;     // the port is filled in once bound
  std::vector<Asset> assets;
};

class Server {
 public:
  // Binds the address; throws UserError when the port is in use or the
  // address is not this machine's.
  Server(Cockpit& cockpit, ServerSetup setup);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t port() const;
  // Starts the I/O thread.
  void Start();
  // Closes every connection and ends the I/O thread.
  void Stop();

  // The I/O side, its sessions and their bounds (server.cpp).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
