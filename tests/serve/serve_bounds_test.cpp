// Nobody locks the cockpit out or stalls it: connections that send nothing
// or send slowly, many from one address, requests without the token, API
// commands that would hold the cycle thread or take the memory, pages that
// draw slower than frames come, and a process out of descriptors.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "host/platform.h"
#include "host/serve/server.h"
#include "plain_page.h"
#include "serving.h"

namespace {
void SendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Everything until the server closes the connection.
std::string ReadToEnd(int fd) {
  std::string all;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, static_cast<size_t>(n));
  return all;
}

// Whether the server closed the connection, without waiting.
bool ClosedNow(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  char c;
  return recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::string Get(uint16_t port, const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extra + "\r\n";
}

TEST(ServeBounds, ASlowHeaderGetsA408AndIdleConnectionsMakeRoomForANewClient) {
  Serving s;
  // The slow client: headers started, never finished.
  const int slow = Connect(s.port());
  ASSERT_GE(slow, 0);
  SendAll(slow, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port()) + "\r\nX-Slow: a");
  // Every place taken by connections that send nothing.
  std::vector<int> idle;
  for (int i = 0; i < kMaxConnections; ++i) idle.push_back(Connect(s.port()));
  // A normal request still gets in: the oldest waiting connection makes room.
  EXPECT_EQ(s.Request("GET", "/api/state").status, 200);
  EXPECT_EQ(s.Request("GET", "/").status, 200);
  // The slow client is told, once its headers' deadline passed (or it was
  // closed to make room, the oldest of all).
  const std::string slow_answer = ReadToEnd(slow);
  EXPECT_TRUE(slow_answer.empty() || slow_answer.starts_with("HTTP/1.1 408 ")) << slow_answer;
  close(slow);
  for (int fd : idle) close(fd);
}

TEST(ServeBounds, HeadersHaveAShortDeadline) {
  Serving s;
  // One that sends nothing at all, beside the slow one: closed without a word.
  const int silent = Connect(s.port());
  ASSERT_GE(silent, 0);
  const int slow = Connect(s.port());
  ASSERT_GE(slow, 0);
  const auto start = std::chrono::steady_clock::now();
  SendAll(slow, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port()) + "\r\nX-Slow: a");
  const Answer a = Parse(ReadToEnd(slow));
  const auto waited = std::chrono::steady_clock::now() - start;
  close(slow);
  EXPECT_EQ(ReadToEnd(silent), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kHeaderSeconds + 5));
  close(silent);
  EXPECT_EQ(a.status, 408);
  EXPECT_EQ(a.body, "the request took too long: its headers must come within " + std::to_string(kHeaderSeconds) +
                        " s, its body within " + std::to_string(kBodySeconds) + " s more\n");
  EXPECT_LT(waited, std::chrono::seconds(kHeaderSeconds + 5)) << "well before the old 30 s";
}

TEST(ServeBounds, OneAddressCannotTakeEveryPlace) {
  Serving s;
  std::vector<int> first, second;
  for (int i = 0; i < kMaxConnectionsPerAddress; ++i) first.push_back(Connect(s.port(), "127.0.0.3"));
  for (int i = 0; i < kMaxConnectionsPerAddress; ++i) second.push_back(Connect(s.port(), "127.0.0.2"));
  for (int fd : first) ASSERT_GE(fd, 0);
  for (int fd : second) ASSERT_GE(fd, 0);
  // Past its cap, an address makes room among its own connections only.
  const int more = Connect(s.port(), "127.0.0.2");
  SendAll(more, Get(s.port(), "/api/state", "Connection: close\r\n"));
  EXPECT_EQ(Parse(ReadToEnd(more)).status, 200);
  EXPECT_EQ(ReadToEnd(second[0]), "") << "its own oldest waiting connection was closed";
  for (int fd : first) EXPECT_FALSE(ClosedNow(fd)) << "the other address keeps its places";
  for (int fd : first) close(fd);
  for (int fd : second) close(fd);
  close(more);
}

// The cockpit held up by the page's script, whose dump goes into a pipe
// that nobody reads (until the test does): every API request waits.
class HeldCockpit {
 public:
  explicit HeldCockpit(const std::filesystem::path& dir) : fifo_(dir / "dump") {
    if (mkfifo(fifo_.c_str(), 0600) != 0) return;
    reader_ = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    fcntl(reader_, F_SETPIPE_SZ, 4096);
    std::ofstream(dir / "hold.vps") << "dump " << fifo_.string() << "\n";
  }
  ~HeldCockpit() { Release(); }
  bool ready() const { return reader_ >= 0; }
  // Once the pipe is full the dump's writer waits in the cockpit's thread.
  bool WaitUntilHeld() {
    for (int i = 0; i < 30000; ++i) {
      int waiting = 0;
      if (ioctl(reader_, FIONREAD, &waiting) == 0 && waiting >= 4096) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void Release() {
    if (reader_ < 0) return;
    fcntl(reader_, F_SETFL, 0);
    char buffer[65536];
    while (read(reader_, buffer, sizeof buffer) > 0) {
    }
    close(reader_);
    reader_ = -1;
  }

 private:
  std::filesystem::path fifo_;
  int reader_ = -1;
};

TEST(ServeBounds, WhenEveryConnectionIsBusyANewOneIsToldSoAndNoneIsDropped) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-busy");
  ASSERT_FALSE(dir.empty());
  ServeOptions options;
  options.script_file = (dir / "hold.vps").string();
  HeldCockpit held(dir);
  ASSERT_TRUE(held.ready());
  Serving s(options);
  // Released before the server stops, whatever happens.
  struct Releaser {
    HeldCockpit& held;
    ~Releaser() { held.Release(); }
  } releaser{held};
  ASSERT_GT(s.Request("GET", "/api/state").body.size(), 8192u) << "a dump larger than the pipe";
  {
    HeldCockpit& hold = held;
    ASSERT_EQ(s.Control("script start").status, 200);
    ASSERT_TRUE(hold.WaitUntilHeld());
    // A request answered by the server itself: once it is in, every request
    // sent before it was read (and waits for the cockpit).
    auto fence = [&] {
      const int fd = Connect(s.port(), "127.0.0.7");
      SendAll(fd, Get(s.port(), "/favicon.ico", "Connection: close\r\n"));
      EXPECT_EQ(Parse(ReadToEnd(fd)).status, 200);
      close(fd);
    };
    std::vector<int> busy;
    auto make_busy = [&](const char* source, int n) {
      for (int i = 0; i < n; ++i) {
        const int fd = Connect(s.port(), source);
        ASSERT_GE(fd, 0);
        SendAll(fd, "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port()) +
                        "\r\nConnection: close\r\nContent-Length: 12\r\n\r\nnote waiting");
        busy.push_back(fd);
      }
    };
    make_busy("127.0.0.5", kMaxConnectionsPerAddress);
    fence();
    make_busy("127.0.0.1", kMaxConnectionsPerAddress - 1);
    fence();
    // And a page: every place of the server and of this address taken.
    PlainPage page(s.port());
    ASSERT_TRUE(page.upgraded());
    // A full address, and a new address when the server is full: each told
    // at once that the server is busy.
    for (const char* source : {"127.0.0.1", "127.0.0.6"}) {
      const int more = Connect(s.port(), source);
      const Answer a = Parse(ReadToEnd(more));
      close(more);
      EXPECT_EQ(a.status, 503) << source;
      EXPECT_EQ(a.body, "every connection of the server is busy\n") << source;
    }
    // And every busy one is answered in its turn.
    hold.Release();
    for (int fd : busy) {
      const Answer a = Parse(ReadToEnd(fd));
      close(fd);
      EXPECT_EQ(a.status, 200);
      EXPECT_EQ(a.body, "ok\n");
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(ServeBounds, WithoutTheTokenAConnectionHoldsNoPlaceAfterItsFirstAnswer) {
  ServeOptions options;
  options.listen = "127.0.0.1";
  Serving s(options);
  const int fd = Connect(s.port());
  // Kept alive by the client, but refused: the server closes it.
  SendAll(fd, Get(s.port(), "/api/state") + Get(s.port(), "/api/state"));
  const std::string answer = ReadToEnd(fd);
  close(fd);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 401 ")) << answer;
  EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << "one answer, then the connection is closed";
  EXPECT_NE(answer.find("Connection: close"), std::string::npos);
  // With the token it stays open for the next request.
  const int good = Connect(s.port());
  SendAll(good, Get(s.port(), "/api/state?token=" + s.token()) +
                    Get(s.port(), "/api/state?token=" + s.token(), "Connection: close\r\n"));
  const std::string both = ReadToEnd(good);
  close(good);
  EXPECT_NE(both.find("HTTP/1.1 200 ", 1), std::string::npos) << both;
}

TEST(ServeBounds, ApiCommandsMeetTheBoundsOfPanelFilesAndScripts) {
  Serving s;
  struct Case {
    std::string line;
    std::string message;
  } refused[] = {
      {"update 100000000",
       "command:1: expected at most 10000 cycles in one update through the API (found 100000000); send it in "
       "parts, each runs between live cycles\n"},
      {"hold Baro 30 50 100000000",
       "command:1: expected at most 10000 cycles in one hold through the API (found 100000000); send it in parts, "
       "each runs between live cycles\n"},
      {"place Baro 100000 100000",
       "command:1: expected the window to stay within 4096 x 4096 pixels through the API; Baro at 100000,100000 "
       "would make Glareshield 100106 pixels a side\n"},
  };
  const size_t gauges = s.State()["gauges"].size();
  for (const Case& c : refused) {
    const Answer a = s.Command(c.line);
    EXPECT_EQ(a.status, 400) << c.line;
    EXPECT_EQ(a.body, c.message);
  }
  EXPECT_EQ(s.State()["gauges"].size(), gauges) << "the refused placement is gone again";
  const int64_t before = s.Control("pause").status == 200 ? int64_t{s.State()["cycle"]} : -1;
  EXPECT_EQ(s.Command("update 10000").status, 200);
  EXPECT_EQ(int64_t{s.State()["cycle"]}, before + 10000);
  EXPECT_EQ(s.Command("place Baro 500 20").status, 200);
  EXPECT_EQ(s.State()["gauges"].size(), gauges + 1);
}

TEST(ServeBounds, TheFaviconIsTheCockpitsIcon) {
  Serving s;
  const Answer a = s.Request("GET", "/favicon.ico");
  EXPECT_EQ(a.status, 200);
  EXPECT_NE(a.headers.find("Content-Type: image/x-icon"), std::string::npos);
  ASSERT_GT(a.body.size(), 22u + 8u);
  EXPECT_EQ(a.body.substr(0, 6), std::string("\0\0\1\0\1\0", 6)) << "an icon file with one picture";
  EXPECT_EQ(a.body.substr(22, 4), "\x89PNG");
}

TEST(ServeBounds, APageThatDoesNotSayItDrewIsSentFewerFramesEachTheChangesItMissed) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  // The hello, then every window whole.
  std::vector<nlohmann::json> frames = page.FramesUntilState();
  for (PlainPage::Message m; frames.empty() && page.Next(m);)
    if (m.binary) frames.push_back(m.json);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0]["full"].get<bool>());
  // Each change of night is a frame of changes, and a state message after it.
  std::vector<nlohmann::json> sent;
  for (int i = 0; i < 7; ++i) {
    page.Line(i % 2 == 0 ? "night on" : "night off");
    for (const auto& f : page.FramesUntilState()) sent.push_back(f);
  }
  // A line the cockpit refuses: its answer comes after the last frame
  // reached the server's side of the page.
  page.Line("frobnicate");
  for (PlainPage::Message m; page.Next(m);) {
    if (m.binary) sent.push_back(m.json);
    else if (m.json["t"] == "error") break;
  }
  // Undrawn: the whole one and the first frame of changes; then none.
  ASSERT_EQ(sent.size(), static_cast<size_t>(kMaxUndrawnFrames - 1)) << nlohmann::json(sent).dump();
  // Saying it drew none of them (a number before them) sends nothing more.
  page.Line("drawn 0");
  page.Line("frobnicate");
  for (PlainPage::Message m; page.Next(m);) {
    EXPECT_FALSE(m.binary) << m.json.dump().substr(0, 200);
    if (!m.binary && m.json["t"] == "error") break;
  }
  // Once it drew them, one frame with what changed since, numbered as the
  // last it missed: each window's regions once, the later over the earlier.
  page.Line("drawn " + std::to_string(sent.back()["seq"].get<uint64_t>()));
  std::vector<nlohmann::json> after;
  for (PlainPage::Message m; after.empty() && page.Next(m);)
    if (m.binary) after.push_back(m.json);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_FALSE(after[0]["full"].get<bool>());
  EXPECT_EQ(after[0]["seq"].get<uint64_t>(), sent.back()["seq"].get<uint64_t>() + 6);
  EXPECT_LE(after[0]["patches"].size(), sent.back()["patches"].size()) << "not six frames' worth";
}

TEST(ServeBounds, APageThatSaysItDrewEachFrameGetsEveryOne) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  std::vector<nlohmann::json> frames = page.FramesUntilState();
  for (PlainPage::Message m; frames.empty() && page.Next(m);)
    if (m.binary) frames.push_back(m.json);
  ASSERT_EQ(frames.size(), 1u);
  page.Line("drawn " + std::to_string(frames[0]["seq"].get<uint64_t>()));
  int changes = 0;
  for (int i = 0; i < 6; ++i) {
    page.Line(i % 2 == 0 ? "night on" : "night off");
    for (PlainPage::Message m; page.Next(m);) {
      if (!m.binary) continue;
      EXPECT_FALSE(m.json["full"].get<bool>());
      page.Line("drawn " + std::to_string(m.json["seq"].get<uint64_t>()));
      ++changes;
      break;
    }
  }
  EXPECT_EQ(changes, 6);
}
}  // namespace

namespace {
// The processor time a process used so far, in clock ticks.
long CpuTicks(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stol(field);
    if (i == 15) system = std::stol(field);
  }
  return user + system;
}

TEST(ServeBounds, OutOfDescriptorsTheServerWaitsInsteadOfSpinning) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime needs descriptors of its own to check memory
  // (a pipe), and out of them takes good objects for bad ones.
  GTEST_SKIP() << "a server out of descriptors is tested in the plain build";
#endif
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-fd-test");
  ASSERT_FALSE(dir.empty());
  const std::string err = (dir / "err.txt").string();
  // A server with room for about ten connections.
  // (A coverage build's counters, written at the exit under the same limit,
  // go into the test's folder, not over the build's.)
  const std::string command = "GCOV_PREFIX=" + (dir / "counters").string() + " sh -c 'ulimit -n 20; echo $$; exec " +
                              std::string(VARN_PANEL_PATH) +
                              " serve --panel " + kPanel + " --no-sound --port 0' 2>" + err;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  const long pid = std::stol(line);
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  const std::string url(line);
  const uint16_t port = static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
  std::vector<int> many;
  for (int i = 0; i < 30; ++i) many.push_back(Connect(port));
  // Told once, when it first ran out.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto told = [&] {
    std::ifstream in(err);
    return std::string((std::istreambuf_iterator<char>(in)), {}).find("out of file descriptors") != std::string::npos;
  };
  while (!told() && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(told());
  // While they stay open, the server does not spin: over half a second it
  // uses a small part of a processor (a spinning loop uses all of it).
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(CpuTicks(pid) - before, ticks_per_second / 5);
  for (int fd : many) close(fd);
  // And once they are gone it answers again.
  EXPECT_EQ(Parse(Exchange(port, Get(port, "/api/state", "Connection: close\r\n"))).status, 200);
  kill(static_cast<pid_t>(pid), SIGTERM);
  pclose(out);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
}  // namespace

namespace {
// The same in this process, where its counters are kept: a descriptor table
// filled to its limit, so that the server's next accept fails.
TEST(ServeBounds, OutOfDescriptorsTheServerSaysSoOnceAndClosesAWaitingConnectionToAcceptAgain) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a server out of descriptors is tested in the plain build";
#endif
  Serving s;
  // Connections that wait for a request, accepted before the table fills.
  // (Each accept that takes the last descriptor is followed by one that
  // finds none: each such pause closes the oldest waiting connection.)
  const int idle[2] = {Connect(s.port()), Connect(s.port())};
  ASSERT_GE(idle[0], 0);
  ASSERT_GE(idle[1], 0);
  ASSERT_EQ(s.Request("GET", "/api/state").status, 200);
  // What the server says goes to a file of the test's.
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-fd-own");
  ASSERT_FALSE(dir.empty());
  const int said = open((dir / "err.txt").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(said, 0);
  const int err = dup(2);
  dup2(said, 2);
  auto told = [&] {
    char buffer[4096];
    const ssize_t n = pread(said, buffer, sizeof buffer, 0);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  };
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    highest = std::max(highest, std::stoi(entry.path().filename().string()));
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit low = was;
  low.rlim_cur = static_cast<rlim_t>(highest) + 17;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; filler.size() < 1000 && (fd = dup(said)) >= 0;) filler.push_back(fd);
  // One left: the client's; the server's accept finds none.
  close(filler.back());
  filler.pop_back();
  const int fresh = Connect(s.port());
  std::string answer;
  if (fresh >= 0) {
    SendAll(fresh, Get(s.port(), "/api/state", "Connection: close\r\n"));
    answer = ReadToEnd(fresh);
    close(fresh);
  }
  const std::string idle_got = ReadToEnd(idle[0]) + ReadToEnd(idle[1]);
  close(idle[0]);
  close(idle[1]);
  for (int fd : filler) close(fd);
  setrlimit(RLIMIT_NOFILE, &was);
  dup2(err, 2);
  close(err);
  const std::string message = told();
  close(said);
  std::filesystem::remove_all(dir);
  ASSERT_GE(fresh, 0);
  EXPECT_EQ(Parse(answer).status, 200) << "answered once the waiting connections gave their descriptors back";
  EXPECT_EQ(idle_got, "") << "the waiting connections were closed without a word";
  const std::string prefix = "varn-panel: out of file descriptors at ";
  EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
  EXPECT_NE(message.find(" connections; new connections wait until some close\n"), std::string::npos) << message;
  EXPECT_EQ(message.find(prefix, 1), std::string::npos) << "said once";
}
}  // namespace
