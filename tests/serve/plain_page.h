// A page over a plain socket, for the tests of what the server sends a
// page: the smallest WebSocket client, text lines out (masked), text and
// binary messages in, each read with a deadline.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class PlainPage {
 public:
  // `receive_buffer`: the system's buffer for what the page is sent (0 its
  // own choice), set small for a page that stops reading.
  explicit PlainPage(uint16_t port, int receive_buffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    const timeval limit{30, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    Send("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    while (in_.find("\r\n\r\n") == std::string::npos && More()) {
    }
    upgraded_ = in_.starts_with("HTTP/1.1 101 ");
    in_.erase(0, in_.find("\r\n\r\n") + 4);
  }
  ~PlainPage() {
    if (fd_ >= 0) close(fd_);
  }
  PlainPage(const PlainPage&) = delete;
  PlainPage& operator=(const PlainPage&) = delete;
  bool upgraded() const { return upgraded_; }

  // A control line, as the page sends it (a masked text frame).
  void Line(const std::string& text) { SendMessage(0x1, text); }
  // One masked message of any kind and length (opcode 1 text, 2 binary).
  void SendMessage(int opcode, const std::string& payload) {
    std::string frame = {static_cast<char>(0x80 | opcode)};
    if (payload.size() < 126) {
      frame += static_cast<char>(0x80 | payload.size());
    } else {
      frame += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((uint64_t{payload.size()} >> shift) & 0xFF);
    }
    const char mask[4] = {1, 2, 3, 4};
    frame.append(mask, 4);
    for (size_t i = 0; i < payload.size(); ++i) frame += static_cast<char>(payload[i] ^ mask[i % 4]);
    Send(frame);
  }
  // Gone at once, as a page whose network dropped: the connection reset.
  void Vanish() {
    const linger at_once{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
    close(fd_);
    fd_ = -1;
  }

  struct Message {
    bool binary = false;
    nlohmann::json json;  // a text message, or a frame's header
  };
  // The next text or binary message (pings are skipped); false at the end.
  bool Next(Message& m) {
    // A long message comes in fragments: its first frame carries the
    // opcode, continuations (opcode 0) follow until the one marked final.
    std::string message;
    int kind = 0;
    for (;;) {
      if (!Have(2)) return false;
      const bool final = (static_cast<unsigned char>(in_[0]) & 0x80) != 0;
      const int opcode = in_[0] & 0x0F;
      uint64_t length = static_cast<unsigned char>(in_[1]) & 0x7F;
      size_t at = 2;
      if (length >= 126) {
        const size_t bytes = length == 126 ? 2 : 8;
        if (!Have(2 + bytes)) return false;
        length = 0;
        for (size_t i = 0; i < bytes; ++i) length = (length << 8) | static_cast<unsigned char>(in_[2 + i]);
        at += bytes;
      }
      if (!Have(at + length)) return false;
      const std::string payload = in_.substr(at, length);
      in_.erase(0, at + length);
      if (opcode == 8) return false;
      if (opcode == 1 || opcode == 2) {
        kind = opcode;
        message = payload;
      } else if (opcode == 0 && kind != 0) {
        message += payload;
      } else {
        continue;  // a ping or a pong
      }
      if (!final) continue;
      if (kind == 1) {
        m = Message{false, nlohmann::json::parse(message)};
        return true;
      }
      const uint32_t n = static_cast<unsigned char>(message[0]) | static_cast<unsigned char>(message[1]) << 8 |
                         static_cast<unsigned char>(message[2]) << 16 |
                         static_cast<uint32_t>(static_cast<unsigned char>(message[3])) << 24;
      m = Message{true, nlohmann::json::parse(message.substr(4, n))};
      return true;
    }
  }
  // The next text message of type `t`.
  nlohmann::json NextOf(const std::string& t) {
    for (Message m; Next(m);) {
      if (!m.binary && m.json["t"] == t) return m.json;
    }
    ADD_FAILURE() << "the connection ended before a " << t << " message";
    return {};
  }
  // The next state message whose script part `done` accepts.
  nlohmann::json ScriptStateWhen(const std::function<bool(const nlohmann::json&)>& done) {
    for (Message m; Next(m);) {
      if (!m.binary && m.json["t"] == "state" && done(m.json["script"])) return m.json["script"];
    }
    ADD_FAILURE() << "the connection ended before the state came";
    return {};
  }
  // Messages up to the next state message; the frames among them.
  std::vector<nlohmann::json> FramesUntilState() {
    std::vector<nlohmann::json> frames;
    for (Message m; Next(m);) {
      if (m.binary) frames.push_back(m.json);
      else if (m.json["t"] == "state") return frames;
    }
    ADD_FAILURE() << "the connection ended";
    return frames;
  }

 private:
  void Send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  bool More() {
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  bool Have(size_t n) {
    while (in_.size() < n) {
      if (!More()) return false;
    }
    return true;
  }
  int fd_ = -1;
  std::string in_;
  bool upgraded_ = false;
};
