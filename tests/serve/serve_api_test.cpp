// The browser cockpit's HTTP API without a browser: a serving cockpit in
// this process on a free port, spoken to over plain sockets with exactly the
// bytes a client (or an attacker) would send.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <chrono>
#include <thread>

#include "host/errors.h"
#include "host/serve/serve.h"
#include "host/serve/server.h"
#include "serving.h"

namespace {
// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const std::string& png) {
  // PNG stores its numbers with the highest byte first: 00 00 01 40 is 0x140, or 320. The casts to
  // unsigned char matter, since a byte of 0x80 or more could otherwise be sign-extended and spoil
  // the higher bits.
  auto word = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The signature takes 8 bytes, the first chunk's length and name 4 each, so the width starts at
  // 16 and the height at 20. The caller must hand over at least 24 bytes.
  return {word(16), word(20)};
}
}  // namespace

TEST(ServeApi, ACommandLineActsAndTheStateIsADumpLine) {
  Serving s;
  // While paused, cycles run only when a command asks for them. Without this the exact counts
  // below, such as cycle + 5, would depend on timing.
  ASSERT_EQ(s.Control("pause").status, 200);
  const Answer set = s.Command("set 61 123.5\n");
  EXPECT_EQ(set.status, 200) << set.body;
  const Answer state = s.Request("GET", "/api/state");
  EXPECT_EQ(state.status, 200);
  EXPECT_NE(state.headers.find("application/json"), std::string::npos);
  // Exactly one line: the dump's keys in the dump's order.
  ASSERT_FALSE(state.body.empty());
  // The first newline must be the last character. The check for an empty body has to come first:
  // there find returns npos, and size() - 1 wraps round to the same value, so this line would
  // pass.
  EXPECT_EQ(state.body.find('\n'), state.body.size() - 1);
  // The ordered type keeps the keys as they came; the plain json type sorts them, and the order
  // could not be checked.
  const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(state.body);
  std::vector<std::string> keys;
  for (auto it = dump.begin(); it != dump.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"cycle", "gauges", "events", "sounds", "vars", "links"}));
  EXPECT_EQ(dump["vars"]["61"], 123.5);
  EXPECT_EQ(dump["gauges"].size(), 4u);

  // update N runs N cycles at once; the answer comes after them.
  const int64_t cycle = dump["cycle"];
  EXPECT_EQ(s.Command("update 5").status, 200);
  EXPECT_EQ(s.State()["cycle"], cycle + 5);
  // The dump command answers with the dump.
  const Answer dumped = s.Command("dump");
  EXPECT_EQ(dumped.status, 200);
  EXPECT_EQ(nlohmann::json::parse(dumped.body)["cycle"], cycle + 5);
  // A line as a Windows client ends it.
  ASSERT_EQ(s.Command("set 61 7\r\n").status, 200);
  // The carriage return must be dropped with the line end, or the value would read as "7\r" and
  // not as a number.
  EXPECT_EQ(s.State()["vars"]["61"], 7);
}

// Reading the state also empties its lists of events and sounds, so the order and number of State
// calls matter in this test.
TEST(ServeApi, EventsAndSoundsAreThoseSinceThePreviousState) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  // Read and thrown away, so that whatever happened since the start is not counted below.
  s.State();
  // The autopilot panel's SPD knob, right half: the speed up event.
  ASSERT_EQ(s.Command("click Autopilot2 46 56").status, 200);
  ASSERT_EQ(s.Command("update").status, 200);
  const nlohmann::json first = s.State();
  // This has to stop the test on an empty list, because the next line reads element 0.
  ASSERT_EQ(first["events"].size(), 1u) << first["events"].dump();
  EXPECT_EQ(first["events"][0]["id"], 65896);
  EXPECT_EQ(first["sounds"].size(), 1u);
  // Nothing ran in between, so these lists are empty only because the first reading took what was
  // there.
  const nlohmann::json second = s.State();
  EXPECT_TRUE(second["events"].empty());
  EXPECT_TRUE(second["sounds"].empty());
}

// Each line is refused as a whole. The last case holds a valid "set 61 1" before its line break,
// and even that must not take effect.
TEST(ServeApi, ABadLineGets400WithTheParsersMessageAndChangesNothing) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  const nlohmann::json before = s.State();
  // A path the test can look for afterwards, to show that the refused dump command wrote no file.
  const std::string dump_file = testing::TempDir() + "varn-api-dump.json";
  struct Case {
    std::string line, message;
  };
  // The messages are compared word for word, so adding a command, a model setting or a link field
  // means changing the list here too.
  const Case cases[] = {
      {"fly 1", "command:1: unknown command \"fly\"; expected one of set, unset, update, click, hold, service, model, "
                "event, sound-fail, phase, note, link, snapshot, failure, dump, place, kill, link-bytes, "
                "thrust, pitch, bank, trim, brakes"},
      {"set 61", "command:1: expected set TOKEN VALUE"},
      {"set 61 fast", "command:1: expected a number, found \"fast\""},
      {"update -1", "command:1: expected a number of cycles, found \"-1\""},
      {"click FCU 1 1", "command:1: expected a placed gauge, found \"FCU\""},
      {"model speed 1", "command:1: expected a model setting (ias, vs, elevation, altitude, heading, flap-detents, flight), "
                        "found \"speed\""},
      {"link NDPassData Colour 1", "command:1: expected a field of NDPassData (NDMode, MapMode, Item, Range), found "
                                   "\"Colour\""},
      {"dump " + dump_file, "command:1: expected dump without a file (the answer is the dump)"},
      {"set 61 \"1", "command:1: expected a closing quote"},
      {"# nothing", "command:1: expected a command"},
      {"", "command:1: expected a command"},
      {"set 61 1\nset 62 2", "expected one line"},
  };
  // The server ends each message with a newline, which the table leaves out.
  for (const Case& c : cases) {
    const Answer a = s.Command(c.line);
    EXPECT_EQ(a.status, 400) << c.line;
    EXPECT_EQ(a.body, c.message + "\n") << c.line;
  }
  EXPECT_FALSE(std::filesystem::exists(dump_file));
  // Equality of the cycle holds only because the cockpit is paused. Events and sounds are left out
  // of the comparison, since reading the state empties them.
  const nlohmann::json after = s.State();
  EXPECT_EQ(after["cycle"], before["cycle"]);
  EXPECT_EQ(after["vars"], before["vars"]);
  EXPECT_EQ(after["gauges"], before["gauges"]);
}

TEST(ServeApi, ControlLinesPauseStepAndRefuseWhatTheyDoNotKnow) {
  Serving s;
  // A step is refused while the cockpit runs; the same line is accepted below once it is paused.
  EXPECT_EQ(s.Control("step").status, 400);
  ASSERT_EQ(s.Control("pause").status, 200);
  const int64_t cycle = s.State()["cycle"];
  // Unlike update, step is answered before its cycle has to be finished, hence the wait that
  // follows.
  EXPECT_EQ(s.Control("step").status, 200);
  // The step runs on the cycle thread: wait for it without a clock.
  for (int i = 0; i < 1000 && s.State()["cycle"] == cycle; ++i) std::this_thread::yield();
  // The wait ends at the first change or after 1000 readings. A step that never ran fails here,
  // and so does one that ran more than a single cycle.
  EXPECT_EQ(s.State()["cycle"], cycle + 1);
  // These cover a wrong value, an unknown word and a malformed argument; each must be refused by
  // the control parser itself.
  for (const char* bad : {"pace 2", "fly", "press 0 x 1", "night maybe", "script go"}) {
    const Answer a = s.Control(bad);
    EXPECT_EQ(a.status, 400) << bad;
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // message and leaves its wording free.
    EXPECT_EQ(a.body.rfind("control: expected", 0), 0u) << a.body;
  }
  EXPECT_EQ(s.Control("pace max").status, 200);
  EXPECT_EQ(s.Control("night on").status, 200);
}

TEST(ServeApi, AWindowPictureIsAPngOfTheWindow) {
  Serving s;
  const Answer png = s.Request("GET", "/api/window/1.png");
  ASSERT_EQ(png.status, 200);
  EXPECT_NE(png.headers.find("image/png"), std::string::npos);
  // PngSize reads bytes 16 to 23 without checking the length, so a shorter body must stop the test
  // here.
  ASSERT_GT(png.body.size(), 24u);
  // A PNG starts with the byte 0x89, and the letters come after it.
  EXPECT_EQ(png.body.substr(1, 3), "PNG");
  const auto [w, h] = PngSize(png.body);
  // The pedestal holds Page Keys (10+222) and SD (10+78 high) and a margin.
  EXPECT_GE(w, 438);
  EXPECT_GE(h, 112);
  for (const char* missing :
       {"/api/window/2.png", "/api/window/-1.png", "/api/window/x.png", "/api/window/.png", "/api/window/1x.png"})
    EXPECT_EQ(s.Request("GET", missing).status, 404) << missing;
}

// Unknown paths get 404, while a known path asked for with the wrong method gets 405.
TEST(ServeApi, OnlyItsOwnFilesAreServed) {
  Serving s;
  const Answer page = s.Request("GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("cockpit.js"), std::string::npos);
  EXPECT_EQ(s.Request("GET", "/cockpit.js").status, 200);
  // A WAV file starts with the letters RIFF, so this shows that the sound's own bytes came and not
  // an error text.
  EXPECT_EQ(s.Request("GET", "/sound/SND_CHIME.wav").body.substr(0, 4), "RIFF");
  for (const char* path : {"/../VARN.gau", "/VARN.gau", "/sound/../VARN.gau", "/%2e%2e/etc/passwd", "/etc/passwd",
                           "/index.html/..", "/sound/SND_NONE.wav", "//cockpit.js"})
    EXPECT_EQ(s.Request("GET", path).status, 404) << path;
  EXPECT_EQ(s.Request("POST", "/", "x").status, 405);
  EXPECT_EQ(s.Request("GET", "/api/command").status, 405);
  EXPECT_EQ(s.Request("DELETE", "/api/state").status, 405);
  // HTTP wants a 405 answer to name the methods that would work, hence the check of the Allow
  // header.
  const Answer picture = s.Request("POST", "/api/window/1.png", "x");
  EXPECT_EQ(picture.status, 405);
  EXPECT_NE(picture.headers.find("Allow: GET"), std::string::npos) << picture.headers;
}

TEST(ServeApi, AForeignHostOrOriginIsRefused) {
  Serving s;
  const std::string port = std::to_string(s.port());
  // The request is written out by hand so that each case decides its Host and Origin lines, down
  // to having no Host at all. "Connection: close" asks the server to end the connection after its
  // answer.
  auto with = [&](const std::string& headers) {
    return Parse(Exchange(s.port(), "GET /api/state HTTP/1.1\r\n" + headers + "Connection: close\r\n\r\n")).status;
  };
  EXPECT_EQ(with("Host: 127.0.0.1:" + port + "\r\n"), 200);
  EXPECT_EQ(with("Host: localhost:" + port + "\r\n"), 200);
  EXPECT_EQ(with("Host: localhost:" + port + "\r\nOrigin: http://localhost:" + port + "\r\n"), 200);
  // A name rebound to 127.0.0.1, another port, another site's page, none.
  EXPECT_EQ(with("Host: attacker.example:" + port + "\r\n"), 403);
  EXPECT_EQ(with("Host: 127.0.0.1:1\r\n"), 403);
  EXPECT_EQ(with("Host: 127.0.0.1:" + port + "\r\nOrigin: http://attacker.example\r\n"), 403);
  // Browsers send the word "null" for pages without an origin of their own, such as sandboxed
  // frames, so it must not count as a missing header.
  EXPECT_EQ(with("Host: 127.0.0.1:" + port + "\r\nOrigin: null\r\n"), 403);
  EXPECT_EQ(with(""), 403);
  // Off loopback only when listening on another address.
  EXPECT_EQ(with("Host: 192.168.1.20:" + port + "\r\n"), 403);
}

TEST(ServeApi, MalformedAndOversizedRequestsGet4xx) {
  Serving s;
  // The cockpit is not paused here, so the cycle may move on by itself; the last check therefore
  // asks for no less than this value, not for the same one.
  const int before = s.State()["cycle"];
  // Sends the bytes exactly as given, since these requests are broken on purpose.
  auto raw = [&](const std::string& bytes) { return Parse(Exchange(s.port(), bytes)).status; };
  EXPECT_EQ(raw("GARBAGE\r\n\r\n"), 400);
  EXPECT_EQ(raw("GET /api/state HTTP/9\r\n\r\n"), 400);
  EXPECT_EQ(raw("POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port()) +
                "\r\nContent-Length: abc\r\n\r\nset 61 1"),
            400);
  // One byte over the limit, the smallest body that must be refused.
  EXPECT_EQ(s.Command(std::string(kMaxRequestBody + 1, 'x')).status, 413);
  // The header's value alone is as long as the whole limit, so with its name and the request line
  // it goes over.
  EXPECT_EQ(s.Request("GET", "/api/state", "", "X-Long: " + std::string(kMaxRequestHeader, 'a') + "\r\n").status,
            413);
  // The length 9 is needed to send the zero byte after the 8 characters of "set 61 1". Without it
  // the string would end at the zero and be a valid command.
  EXPECT_EQ(s.Command(std::string("set 61 1\0", 9)).status, 400);
  // A body cut short by a client that has nothing more to send.
  {
    const int fd = Connect(s.port());
    ASSERT_GE(fd, 0);
    // The header promises 10 bytes, but only the 5 of "set 6" follow.
    const std::string cut = "POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.port()) +
                            "\r\nContent-Length: 10\r\n\r\nset 6";
    ASSERT_EQ(send(fd, cut.data(), cut.size(), MSG_NOSIGNAL), static_cast<ssize_t>(cut.size()));
    // This ends the sending side only: the server sees that no more will come, and its answer can
    // still be read. A full close would lose the answer.
    shutdown(fd, SHUT_WR);
    std::string raw;
    char buffer[4096];
    // Reads until the server closes the connection or recv fails, as the answer may come in
    // several pieces.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, static_cast<size_t>(n));
    close(fd);
    const Answer a = Parse(raw);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body.rfind("malformed request: ", 0), 0u) << a.body;
  }
  // None of it reached the cockpit.
  EXPECT_NE(s.State()["vars"]["61"], 1);
  EXPECT_GE(s.State()["cycle"], before);
}

TEST(ServeApi, ListeningAsksForTheTokenEverywhere) {
  ServeOptions options;
  // Naming an address to listen on is what brings in the token, even when that address is
  // loopback, so the test needs no other network interface.
  options.listen = "127.0.0.1";
  Serving s(options);
  ASSERT_EQ(s.token().size(), 32u);
  EXPECT_EQ(s.Request("GET", "/").status, 401);
  EXPECT_EQ(s.Request("GET", "/api/state").status, 401);
  EXPECT_EQ(s.Command("set 61 1").status, 401);
  // The right length with the wrong digits, so it is the comparison that refuses it and not a
  // check of the size.
  EXPECT_EQ(s.Request("GET", "/api/state?token=" + std::string(32, '0')).status, 401);
  // A complete WebSocket request but for the token: it must get 401 and not be upgraded.
  EXPECT_EQ(s.Request("GET", "/ws", "", "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n").status,
            401);
  EXPECT_EQ(s.Request("GET", "/api/state?token=" + s.token()).status, 200);
  EXPECT_EQ(s.Request("GET", "/api/state", "", "Authorization: Bearer " + s.token() + "\r\n").status, 200);
  EXPECT_EQ(s.Request("GET", "/api/state", "", "Cookie: varn_token=" + s.token() + "\r\n").status, 200);
  // The page is given the cookie its own requests then carry.
  const Answer page = s.Request("GET", "/?token=" + s.token());
  EXPECT_EQ(page.status, 200);
  // HttpOnly keeps the cookie from the page's scripts, and SameSite=Strict keeps the browser from
  // sending it with requests that other sites start.
  EXPECT_NE(page.headers.find("Set-Cookie: varn_token=" + s.token() + "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos);
  // Listening beyond loopback, an address is a name of the machine.
  EXPECT_EQ(Parse(Exchange(s.port(), "GET /api/state?token=" + s.token() + " HTTP/1.1\r\nHost: 10.1.2.3:" +
                                         std::to_string(s.port()) + "\r\nConnection: close\r\n\r\n"))
                .status,
            200);
}

TEST(ServeApi, APortInUseIsAUserError) {
  // Another program holds a port.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system choose a free one; getsockname then tells which it
  // was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  // getsockname reads the room available from this variable and writes the size used back into it,
  // so it must be set first.
  socklen_t length = sizeof address;
  getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
  const uint16_t port = ntohs(address.sin_port);
  ServeOptions options;
  options.panel_file = kPanel;
  options.port = port;
  // The constructor itself has to throw. Reaching the line after it means that the port was bound,
  // and an exception of another type is not caught here and fails the test.
  try {
    ServeSession session(options, std::filesystem::path(VARN_PANEL_PATH).parent_path());
    ADD_FAILURE() << "serve bound a port in use";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()), "varn-panel: port " + std::to_string(port) + " is in use; choose another with --port N");
  }
  // The port must stay taken until the session has tried it, so the holder is closed last.
  close(holder);
}

TEST(ServeApi, AHeldKnobRepeatsByTheWallClockWhateverThePace) {
  Serving s;
  ASSERT_EQ(s.Control("pace max").status, 200);
  s.State();  // the events from here on
  // The clock starts before the press and is read after the release, so the measured time is never
  // shorter than the hold and the upper bound below is not too tight.
  const auto start = std::chrono::steady_clock::now();
  // The V/S knob's upper half (VS_UP), held at the fastest pace.
  ASSERT_EQ(s.Control("press 0 450 46").status, 200);
  const nlohmann::json pressed = s.State();
  const int64_t cycle = pressed["cycle"];
  // Each state carries only the events since the one before, so the total is the sum over all
  // readings, starting with this one.
  size_t fired = pressed["events"].size();
  int64_t ran = 0;
  // The loop normally ends after 30000 cycles; the limit of 100000 readings keeps a stalled server
  // from hanging the test, and the check of ran then fails.
  for (int i = 0; i < 100000 && ran < 30000; ++i) {
    const nlohmann::json state = s.State();
    ran = state["cycle"].get<int64_t>() - cycle;
    fired += state["events"].size();
  }
  ASSERT_EQ(s.Control("release").status, 200);
  const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The host's rule at 18 cycles a second: every third cycle of wall time,
  // not of the cycles run (30000 cycles would have fired 10000 times).
  EXPECT_GE(ran, 30000);
  EXPECT_GE(fired, 1u) << "the press itself";
  // 18 cycles a second, fired every third, makes 6 events a second. A hold of 0.5 s allows 2 + 3 =
  // 5; the extra 2 leave room for the press itself and a repeat at the edge.
  EXPECT_LE(static_cast<double>(fired), 2.0 + held * 6.0) << "held " << held << " s over " << ran << " cycles";
}
namespace {
TEST(ServeApi, WindowNumbersAreThePanelsOwnAndEachPictureItsDesignSize) {
  // The process number in the name keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path panel =
      std::filesystem::path(testing::TempDir()) / ("varn_numbers_" + std::to_string(getpid()) + ".cfg");
  // Window00 holds only another module's gauge; Window01 is the first with a VARN gauge.
  std::ofstream(panel) << "[Window Titles]\nWindow00=Main\nWindow01=Glareshield\n[Window00]\nsize_mm=640,480\n"
                          "gauge00=OTHER!Gps, 0, 0\n[Window01]\nsize_mm=320,240\ngauge00=VARN!Baro, 10, 10, 92, 107\n";
  // The stream above was a temporary, so the file is already written and closed when the server
  // reads it.
  ServeOptions options;
  options.panel_file = panel.string();
  Serving s(options);
  const Answer png = s.Request("GET", "/api/window/1.png");
  ASSERT_EQ(png.status, 200);
  // The size is Window01's size_mm, 320 by 240, and not the 92 by 107 of its gauge.
  EXPECT_EQ(PngSize(png.body), std::make_pair(320, 240));
  const Answer none = s.Request("GET", "/api/window/0.png");
  EXPECT_EQ(none.status, 404);
  // The window keeps the number 1 from the panel file although it is the only one served, and the
  // message tells the user which numbers exist.
  EXPECT_NE(none.body.find("no window 0 holds a VARN gauge; those that do: 1"), std::string::npos) << none.body;
  std::filesystem::remove(panel);
}
}  // namespace

// Clients that vanish (a reset) just after sending a command, or in the
// middle of its headers: the server forgets them and answers the next.
TEST(ServeApi, ClientsThatVanishMidRequestLeaveTheServerAnswering) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  const std::string port = std::to_string(s.port());
  // The first request is complete, as "update 10000" is exactly the 12 bytes announced, so the
  // server may still be working when its client goes. The second stops inside a header line,
  // before the blank line that ends the headers.
  for (const std::string& sent : {"POST /api/command HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                      "\r\nContent-Length: 12\r\n\r\nupdate 10000",
                                  "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nX-Cut: a"}) {
    for (int i = 0; i < 4; ++i) {
      const int fd = Connect(s.port());
      ASSERT_GE(fd, 0);
      ASSERT_EQ(send(fd, sent.data(), sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(sent.size()));
      // With lingering on and a time of 0, close drops the connection with a reset instead of
      // ending it in the normal way.
      const linger at_once{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
      close(fd);
    }
  }
  // After eight resets, a new command and a new state request must both be answered.
  EXPECT_EQ(s.Command("update 1").status, 200);
  EXPECT_EQ(s.Request("GET", "/api/state").status, 200);
}
