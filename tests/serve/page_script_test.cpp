// The page's script in the live cockpit: started by a control line, it runs
// to its end; one that acts on a gauge the panel does not place, or fails
// on the way (a dump it cannot write), stops with the reason in the page's
// state, and the live cockpit goes on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/platform.h"
#include "serving.h"

namespace fs = std::filesystem;

namespace {
// A page's WebSocket, reading the server's text messages only.
class StatePage {
 public:
  explicit StatePage(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    const timeval limit{30, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    const std::string upgrade = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    send(fd_, upgrade.data(), upgrade.size(), MSG_NOSIGNAL);
    while (in_.find("\r\n\r\n") == std::string::npos && More()) {
    }
    upgraded_ = in_.starts_with("HTTP/1.1 101 ");
    in_.erase(0, in_.find("\r\n\r\n") + 4);
  }
  ~StatePage() { close(fd_); }
  bool upgraded() const { return upgraded_; }

  // A control line, as the page sends it (a masked text frame).
  void Line(const std::string& text) {
    std::string frame = {static_cast<char>(0x81), static_cast<char>(0x80 | text.size())};
    const char mask[4] = {7, 1, 3, 5};
    frame.append(mask, 4);
    for (size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i % 4]);
    send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
  }
  // The next text message of type `t`.
  nlohmann::json Next(const std::string& t) {
    for (std::string text; NextText(text);) {
      const nlohmann::json m = nlohmann::json::parse(text);
      if (m["t"] == t) return m;
    }
    ADD_FAILURE() << "the connection ended before a " << t << " message";
    return {};
  }

  // The next state message whose script part `done` accepts.
  nlohmann::json ScriptStateWhen(const std::function<bool(const nlohmann::json&)>& done) {
    for (std::string text; NextText(text);) {
      const nlohmann::json m = nlohmann::json::parse(text);
      if (m["t"] == "state" && done(m["script"])) return m["script"];
    }
    ADD_FAILURE() << "the connection ended before the state came";
    return {};
  }

 private:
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
  // A whole text message (fragments joined); binary ones are skipped.
  bool NextText(std::string& text) {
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
      } else if (opcode == 0) {
        message += payload;
      } else {
        continue;
      }
      if (!final) continue;
      if (kind == 1) {
        text = message;
        return true;
      }
      message.clear();
      kind = 0;
    }
  }
  int fd_ = -1;
  std::string in_;
  bool upgraded_ = false;
};

class PageScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-page-script");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  ServeOptions WithScript(const std::string& text) {
    const fs::path script = dir_ / "page.vps";
    std::ofstream(script) << text;
    ServeOptions options;
    options.script_file = script.string();
    return options;
  }
  fs::path dir_;
};

TEST_F(PageScript, RunsToItsEndWhenStarted) {
  Serving s(WithScript("set 61 42\nupdate 3\n"));
  StatePage page(s.port());
  ASSERT_TRUE(page.upgraded());
  ASSERT_EQ(s.Control("script start").status, 200);
  const nlohmann::json ended = page.ScriptStateWhen([](const nlohmann::json& script) {
    return !script["running"].get<bool>() && script["line"] == 0;
  });
  EXPECT_EQ(ended["error"], "");
  EXPECT_EQ(s.State()["vars"]["61"], 42);
  // Looped, it runs until stopped.
  ASSERT_EQ(s.Control("script loop").status, 200);
  page.ScriptStateWhen([](const nlohmann::json& script) { return script["running"] && script["loop"]; });
  ASSERT_EQ(s.Control("script stop").status, 200);
  EXPECT_EQ(page.ScriptStateWhen([](const nlohmann::json& script) { return !script["running"].get<bool>(); })["error"],
            "");
}

TEST_F(PageScript, OneThatCannotRunStopsWithTheReasonAndTheCockpitGoesOn) {
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      // The serving panel places no Clock.
      {"update 1\nclick Clock 1 1\n", ":2: expected a placed gauge, found \"Clock\""},
      {"update 1\ndump " + (dir_ / "no" / "such.json").string() + "\n", ":2: cannot write the dump file "},
      // Written as it is, and the write fails: the system's failure, which
      // ends varn-panel run, stops only the script here.
      {"update 1\ndump /dev/full\nupdate 1\n", ":2: cannot write the dump file \"/dev/full\": "},
  };
  for (const Case& c : cases) {
    Serving s(WithScript(c.script));
    StatePage page(s.port());
    ASSERT_TRUE(page.upgraded());
    ASSERT_EQ(s.Control("script start").status, 200);
    const nlohmann::json stopped = page.ScriptStateWhen([](const nlohmann::json& script) {
      return !script["running"].get<bool>() && !script["error"].get<std::string>().empty();
    });
    const std::string error = stopped["error"];
    EXPECT_EQ(error.rfind((dir_ / "page.vps").string() + c.error, 0), 0u) << c.script << "\n" << error;
    // Still serving, and still flying.
    const int64_t cycle = s.State()["cycle"];
    for (int i = 0; i < 100000 && s.State()["cycle"] == cycle; ++i) std::this_thread::yield();
    EXPECT_GT(s.State()["cycle"], cycle) << c.script;
  }
}

TEST_F(PageScript, TheRecordingSaysHowToReplayItWithTheSameCockpit) {
  struct Case {
    bool sound;
    std::optional<std::string> module;
    int w, h;
    std::string run;
  } cases[] = {
      {true, std::nullopt, 1024, 768, "  varn-panel run --script FILE --panel " + kPanel + "\n"},
      {false, VARN_MODULE_PATH, 1600, 1200,
       "  varn-panel run --script FILE --panel " + kPanel + " --no-sound --module " VARN_MODULE_PATH
       " --screen 1600x1200\n"},
  };
  for (const Case& c : cases) {
    ServeOptions options;
    options.sound = c.sound;
    options.module_file = c.module;
    options.screen_w = c.w;
    options.screen_h = c.h;
    Serving s(options);
    ASSERT_EQ(s.Control("pause").status, 200);
    ASSERT_EQ(s.Command("set 61 7").status, 200);
    StatePage page(s.port());
    ASSERT_TRUE(page.upgraded());
    page.Next("state");  // joined
    page.Line("recording");
    const std::string script = page.Next("recording")["script"];
    EXPECT_NE(script.find(c.run), std::string::npos) << script;
    EXPECT_NE(script.find("\nset 61 7\n"), std::string::npos) << script;
    // Only a page is answered with it.
    EXPECT_EQ(s.Control("recording").status, 400);
  }
}
}  // namespace
