// A serving cockpit in this process on a free port, and plain sockets that
// speak to it with exactly the bytes a client (or an attacker) would send.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "host/serve/serve.h"

inline const std::string kPanel = std::string(VARN_FIXTURES) + "/serve_panel.cfg";

// A connection from `source` (one of the loopback addresses 127.0.0.x),
// with a receive deadline; -1 when it could not be made.
inline int Connect(uint16_t port, const char* source = "127.0.0.1") {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const timeval limit{30, 0};  // no test waits for ever on the server
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One request on its own connection; the whole answer.
inline std::string Exchange(uint16_t port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return "";
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  char buffer[65536];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(fd);
  return answer;
}

struct Answer {
  int status = 0;
  std::string headers;
  std::string body;
};

inline Answer Parse(const std::string& raw) {
  Answer a;
  if (raw.size() > 12) a.status = std::stoi(raw.substr(9, 3));
  const size_t end = raw.find("\r\n\r\n");
  a.headers = raw.substr(0, end);
  if (end != std::string::npos) a.body = raw.substr(end + 4);
  return a;
}

class Serving {
 public:
  explicit Serving(ServeOptions options = {}) {
    options.port = 0;
    if (!options.panel_file) options.panel_file = kPanel;
    session_ = std::make_unique<ServeSession>(options, std::filesystem::path(VARN_PANEL_PATH).parent_path());
    thread_ = std::thread([this] { session_->Run(); });
  }
  ~Serving() {
    session_->Stop();
    thread_.join();
  }
  uint16_t port() const { return session_->port(); }
  const std::string& token() const { return session_->token(); }
  std::string Url() const { return session_->Url(); }

  Answer Request(const std::string& method, const std::string& target, const std::string& body = "",
                 const std::string& extra = "") {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) +
                          "\r\nConnection: close\r\n" + extra;
    if (!body.empty() || method == "POST") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return Parse(Exchange(port(), request + "\r\n" + body));
  }
  Answer Command(const std::string& line) { return Request("POST", "/api/command", line); }
  Answer Control(const std::string& line) { return Request("POST", "/api/control", line); }
  nlohmann::json State() { return nlohmann::json::parse(Request("GET", "/api/state").body); }

 private:
  std::unique_ptr<ServeSession> session_;
  std::thread thread_;
};

