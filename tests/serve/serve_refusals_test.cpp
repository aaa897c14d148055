// What the browser cockpit's server refuses, and how it says so: an address
// it cannot listen on, a WebSocket anywhere but the page's, more pages than
// it serves, a path it does not know. IPv6 listening is served in brackets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/platform.h"
#include "host/serve/serve.h"
#include "host/serve/server.h"
#include "host/words.h"
#include "panel_run.h"
#include "serving.h"

namespace {
const std::string kUpgrade =
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

// The head of the answer to `request` on `fd` (up to the blank line).
std::string Head(int fd, const std::string& request) {
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return "";
    sent += static_cast<size_t>(n);
  }
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) head += c;
  return head;
}

// The whole answer (head and body) to `request` on a new connection.
std::string RawAnswer(uint16_t port, const std::string& request) {
  const int fd = Connect(port);
  std::string answer = Head(fd, request);
  const size_t at = Lower(answer).find("content-length: ");
  if (at != std::string::npos) {
    std::string body(std::stoul(answer.substr(at + 16)), '\0');
    size_t got = 0;
    for (ssize_t n; got < body.size() && (n = recv(fd, body.data() + got, body.size() - got, 0)) > 0;)
      got += static_cast<size_t>(n);
    answer += body.substr(0, got);
  }
  close(fd);
  return answer;
}

std::string Message(const std::function<void()>& act) {
  try {
    act();
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(ServeRefusals, AnAddressThatCannotBeListenedOnIsAUserError) {
  const std::string dir = std::filesystem::path(VARN_PANEL_PATH).parent_path().string();
  struct Case {
    const char* listen;
    std::string message;
  } cases[] = {
      {"cockpit.example", "varn-panel: expected an IP address after --listen, found \"cockpit.example\""},
      {"127.0.0.1:8318", "varn-panel: expected an IP address after --listen, found \"127.0.0.1:8318\""},
      {"[::1]", "varn-panel: expected an IP address after --listen, found \"[::1]\""},
      {"\x1b[2J", "varn-panel: expected an IP address after --listen, found \"\\x1B[2J\""},
      // TEST-NET-1: an address of no machine, so of none of this one's.
      {"192.0.2.1", "varn-panel: cannot listen on 192.0.2.1:0: "},
  };
  for (const Case& c : cases) {
    ServeOptions options;
    options.panel_file = kPanel;
    options.port = 0;
    options.listen = c.listen;
    const std::string message = Message([&] { ServeSession session(options, dir); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.listen << ": " << message;
  }
  // And from the command line: status 2, nothing served.
  const PanelRun r = RunPanel("serve --port 0 --listen cockpit.example --panel " + kPanel);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("expected an IP address after --listen, found \"cockpit.example\"\n"), std::string::npos) << r.err;
}

TEST(ServeRefusals, WebSocketsOnlyAtTheirPathAndOnlyAsManyPagesAsItServes) {
  Serving s;
  const std::string host = "Host: 127.0.0.1:" + std::to_string(s.port()) + "\r\n";
  const std::string elsewhere = RawAnswer(s.port(), "GET /api/state HTTP/1.1\r\n" + host + kUpgrade + "\r\n");
  EXPECT_EQ(elsewhere.rfind("HTTP/1.1 404", 0), 0u) << elsewhere;
  EXPECT_NE(elsewhere.find("no WebSocket here; the page's is /ws"), std::string::npos) << elsewhere;

  std::vector<int> pages;
  for (int i = 0; i < kMaxPages; ++i) {
    const int fd = Connect(s.port());
    ASSERT_GE(fd, 0);
    pages.push_back(fd);
    const std::string head = Head(fd, "GET /ws HTTP/1.1\r\n" + host + kUpgrade + "\r\n");
    EXPECT_EQ(head.rfind("HTTP/1.1 101", 0), 0u) << "page " << i << ": " << head;
  }
  const std::string full = RawAnswer(s.port(), "GET /ws HTTP/1.1\r\n" + host + kUpgrade + "\r\n");
  EXPECT_EQ(full.rfind("HTTP/1.1 503", 0), 0u) << full;
  EXPECT_NE(full.find("too many pages are open (at most " + std::to_string(kMaxPages) + ")"), std::string::npos)
      << full;
  // The API is still answered while every page place is taken.
  EXPECT_EQ(s.Request("GET", "/api/state").status, 200);
  for (int fd : pages) close(fd);
}

TEST(ServeRefusals, UnknownApiPathsAreNotFound) {
  Serving s;
  for (const char* path : {"/api/nothing", "/api/", "/api/window/1.jpg", "/api/window"}) {
    const Answer a = s.Request("GET", path);
    EXPECT_EQ(a.status, 404) << path;
  }
}

TEST(ServeRefusals, ListeningOnIpv6LoopbackServesInBrackets) {
  ServeOptions options;
  options.listen = "::1";
  std::unique_ptr<Serving> s;
  try {
    s = std::make_unique<Serving>(options);
  } catch (const UserError& e) {
    GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
  }
  const int fd = socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in6 to{};
  to.sin6_family = AF_INET6;
  to.sin6_port = htons(s->port());
  to.sin6_addr = in6addr_loopback;
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const std::string port = std::to_string(s->port());
  EXPECT_EQ(s->Url(), "http://[::1]:" + port + "/?token=" + s->token());
  const std::string head =
      Head(fd, "GET /api/state?token=" + s->token() + " HTTP/1.1\r\nHost: [::1]:" + port + "\r\n\r\n");
  EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
  close(fd);
}

// The panel reader's bound on the pictures holds for serve as for run and
// render: a panel whose windows and gauges would take more than it is
// refused before anything is drawn (it once took gigabytes, then failed).
TEST(ServeRefusals, APanelPastThePictureBoundIsRefusedBeforeAnythingIsDrawn) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-big");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path panel = dir / "big.cfg";
  {
    std::ofstream out(panel);
    out << "[Window Titles]\n";
    for (int i = 0; i < 6; ++i) out << "Window0" << i << "=W" << i << "\n";
    for (int i = 0; i < 6; ++i) out << "[Window0" << i << "]\ngauge00=VARN!Baro, 0, 0, 8000, 8000\n";
  }
  ServeOptions options;
  options.panel_file = panel.string();
  options.port = 0;
  const std::string message =
      Message([&] { ServeSession session(options, std::filesystem::path(VARN_PANEL_PATH).parent_path()); });
  EXPECT_EQ(message.rfind(panel.string() + ":13: expected the panel's pictures to fit in 1024 MB; with Baro", 0), 0u)
      << message;
  std::filesystem::remove_all(dir);
}

// Without --panel the default panel is served.
TEST(ServeRefusals, WithoutAPanelFileTheDefaultPanelIsServed) {
  ServeOptions options;
  options.port = 0;
  options.sound = false;
  ServeSession session(options, std::filesystem::path(VARN_PANEL_PATH).parent_path());
  std::thread run([&] { session.Run(); });
  const Answer state = Parse(Exchange(session.port(), "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" +
                                                          std::to_string(session.port()) + "\r\nConnection: close\r\n\r\n"));
  session.Stop();
  run.join();
  ASSERT_EQ(state.status, 200);
  size_t placed = 0;
  for (const PanelWindow& w : ParsePanel(kDefaultPanel, "default panel").windows) placed += w.gauges.size();
  EXPECT_GT(placed, 4u) << "more than the serving panel's four";
  EXPECT_EQ(nlohmann::json::parse(state.body)["gauges"].size(), placed);
}
}  // namespace
