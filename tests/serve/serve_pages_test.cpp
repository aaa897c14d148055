// What a page may send over its WebSocket and what becomes of a page at the
// server's bounds: each control line carried out or refused with what was
// expected, a message past the page's bound or a handshake that is not one,
// a page that vanishes, one that stops reading (16 MB waiting) and one that
// falls so far behind that it is sent every window whole instead.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/serve/cockpit.h"
#include "host/serve/server.h"
#include "plain_page.h"
#include "serving.h"

namespace {
// The next state message `done` accepts.
nlohmann::json StateWhen(PlainPage& page, const std::function<bool(const nlohmann::json&)>& done) {
  for (PlainPage::Message m; page.Next(m);) {
    if (!m.binary && m.json["t"] == "state" && done(m.json)) return m.json;
  }
  ADD_FAILURE() << "the connection ended before the state came";
  return {};
}

// The whole answer to a request that is meant to be refused.
std::string RefusedUpgrade(uint16_t port, const std::string& headers) {
  return Exchange(port, "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + headers + "\r\n");
}

// A page may send before the cockpit greets it: the answer comes after the
// hello, not never.
TEST(ServePages, ALineSentBeforeTheHelloIsAnsweredAfterIt) {
  Serving s;
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  page.Line("pace 2");
  PlainPage::Message m;
  ASSERT_TRUE(page.Next(m));
  EXPECT_EQ(m.json["t"], "hello");
  EXPECT_EQ(page.NextOf("error")["message"], "control: expected pace 1, 4, 16 or max, found \"pace 2\"");
}

TEST(ServePages, EveryLineAPageSendsIsCarriedOutOrRefusedWithWhatWasExpected) {
  Serving s;
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  page.NextOf("hello");
  const std::string every = "control: expected one of: " + std::string(kControlHelp) + ", found \"";
  struct Refused {
    std::string line, message;
  } refused[] = {
      // "drawn SEQ" is the server's own; any other form is a control the
      // cockpit does not know.
      {"drawn", every + "drawn\""},
      {"drawn x", every + "drawn x\""},
      {"drawn -1", every + "drawn -1\""},
      {"drawn 1 2", every + "drawn 1 2\""},
      {"drawn 99999999999999999999999", every + "drawn 99999999999999999999999\""},
      {"", every + "\""},
      {"pause now", every + "pause now\""},
      {"recording all", every + "recording all\""},
      {"resume now", every + "resume now\""},
      {"step 2", every + "step 2\""},
      {"pace", every + "pace\""},
      {"night", every + "night\""},
      {"night dim", every + "night dim\""},
      {"script", every + "script\""},
      {"script again", every + "script again\""},
      {"pace 2", "control: expected pace 1, 4, 16 or max, found \"pace 2\""},
      {"pace fast", "control: expected pace 1, 4, 16 or max, found \"pace fast\""},
      {"press 0 1 y", "control: expected press WINDOW X Y (whole numbers), found \"press 0 1 y\""},
      {"step", "control: step needs the cockpit paused"},
      {"edit move 0 1 1", "control: the layout editor is off; start serve with --panel FILE --edit"},
  };
  for (const Refused& r : refused) {
    page.Line(r.line);
    EXPECT_EQ(page.NextOf("error")["message"], r.message) << r.line;
  }
  // A binary message is no control: it is passed over, and the page's next
  // line is read as ever.
  page.SendMessage(0x2, "pause");
  page.Line("frobnicate");
  EXPECT_EQ(page.NextOf("error")["message"], every + "frobnicate\"");
  EXPECT_EQ(s.Control("step").status, 400) << "still running: the binary pause was not taken";

  // The lines it carries out, each seen in the state the pages are sent.
  struct Carried {
    std::string line;
    std::function<bool(const nlohmann::json&)> seen;
  } carried[] = {
      {"pace 4", [](const nlohmann::json& j) { return j["pace"] == "4"; }},
      {"pace 16", [](const nlohmann::json& j) { return j["pace"] == "16"; }},
      {"pace max", [](const nlohmann::json& j) { return j["pace"] == "max"; }},
      {"pace 1", [](const nlohmann::json& j) { return j["pace"] == "1"; }},
      {"night on", [](const nlohmann::json& j) { return j["night"] == true; }},
      {"pause", [](const nlohmann::json& j) { return j["paused"] == true; }},
      {"resume", [](const nlohmann::json& j) { return j["paused"] == false; }},
  };
  for (const Carried& c : carried) {
    page.Line(c.line);
    StateWhen(page, c.seen);
  }
  // Again, changing nothing: no error, and the state stays.
  for (const char* again : {"pace 1", "night on", "resume", "release"}) page.Line(again);
  page.Line("frobnicate");
  EXPECT_EQ(page.NextOf("error")["message"], every + "frobnicate\"") << "the repeated lines were taken without a word";
  EXPECT_EQ(s.Control("step").status, 400) << "still running";
  // Paused, steps sent in one go are each one cycle.
  page.Line("pause");
  StateWhen(page, [](const nlohmann::json& j) { return j["paused"] == true; });
  const int64_t cycle = s.State()["cycle"];
  for (int i = 0; i < 5; ++i) page.Line("step");
  int64_t now = cycle;
  for (int i = 0; i < 100000 && now < cycle + 5; ++i) now = s.State()["cycle"];
  EXPECT_EQ(now, cycle + 5);
}

TEST(ServePages, AMessagePastTheBoundOrAHandshakeThatIsNoneEndsOnlyThatPage) {
  Serving s;
  PlainPage watcher(s.port());
  ASSERT_TRUE(watcher.upgraded());
  StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 1; });
  {
    PlainPage big(s.port());
    ASSERT_TRUE(big.upgraded());
    StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 2; });
    big.Line("pause " + std::string(kMaxPageMessage, 'x'));
    for (PlainPage::Message m; big.Next(m);) {
    }
    // Closed by the server, not gone by a timeout: the other page sees it go.
    StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 1; });
  }
  EXPECT_EQ(s.Control("step").status, 400) << "the long line was never carried out";
  // A WebSocket handshake of another version, or without its key: refused,
  // and no page joins.
  for (const char* headers : {"Sec-WebSocket-Version: 8\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n",
                              "Sec-WebSocket-Version: 13\r\n"}) {
    const Answer a = Parse(RefusedUpgrade(s.port(), headers));
    EXPECT_GE(a.status, 400) << headers;
    EXPECT_LT(a.status, 500) << headers;
  }
  PlainPage after(s.port());
  EXPECT_TRUE(after.upgraded());
  EXPECT_EQ(StateWhen(after, [](const nlohmann::json&) { return true; })["pages"], 2) << "the watcher and this one";
}

TEST(ServePages, APageThatVanishesIsForgottenAndTheOthersGoOn) {
  Serving s;
  ASSERT_EQ(s.Control("pace max").status, 200);
  PlainPage watcher(s.port());
  ASSERT_TRUE(watcher.upgraded());
  for (int i = 0; i < 3; ++i) {
    PlainPage gone(s.port());
    ASSERT_TRUE(gone.upgraded());
    StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 2; });
    // Frames keep coming to it at the fastest pace while it goes.
    gone.Vanish();
    StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 1; });
  }
  EXPECT_EQ(s.Request("GET", "/api/state").status, 200);
}

TEST(ServePages, APageThatStopsReadingIsClosedOnceSixteenMegabytesWait) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  // A recording of about 256 kB: each note line is 4000 bytes.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(s.Command("note " + std::string(4000, 'a' + i % 26)).status, 200);
  PlainPage watcher(s.port());
  ASSERT_TRUE(watcher.upgraded());
  PlainPage stalled(s.port(), 4096);
  ASSERT_TRUE(stalled.upgraded());
  stalled.NextOf("hello");
  StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 2; });
  // It asks for the recording again and again and reads none of it: about
  // 38 MB, more than the bound and everything the system buffers.
  constexpr int kAsked = 150;
  for (int i = 0; i < kAsked; ++i) stalled.Line("recording");
  StateWhen(watcher, [](const nlohmann::json& j) { return j["pages"] == 1; });
  int recordings = 0;
  for (PlainPage::Message m; stalled.Next(m);) recordings += !m.binary && m.json["t"] == "recording";
  EXPECT_GT(recordings, 0);
  EXPECT_LT(recordings, kAsked) << "what waited past the bound was never sent";
  // The cockpit and the other page go on.
  EXPECT_EQ(s.Request("GET", "/api/state").status, 200);
  watcher.Line("frobnicate");
  EXPECT_FALSE(watcher.NextOf("error").empty());
}

TEST(ServePages, APageFarBehindIsSentEveryWindowWholeOnceItDrewWhatItHad) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  std::vector<nlohmann::json> frames;
  for (PlainPage::Message m; frames.empty() && page.Next(m);)
    if (m.binary) frames.push_back(m.json);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_TRUE(frames[0]["full"].get<bool>());
  size_t whole = 0;
  for (const auto& p : frames[0]["patches"]) whole += p[5].get<size_t>();
  // Gauges placed one beside the other, each in a frame of its own, none
  // over another's region whole: what the page missed grows by each, past
  // every window whole.
  size_t missed = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string where = std::to_string(10 + 24 * i) + " " + std::to_string(20 + 9 * (i % 3));
    ASSERT_EQ(s.Command("place Baro " + where).status, 200) << where;
    ASSERT_EQ(s.Command("update").status, 200);  // drawn at its first cycle
    missed += 92 * 107 * 4;
    // The state comes in the frame that holds the placement, before its
    // changes: once it is in, they reached the page's side of the server.
    const std::string pace = i % 2 == 0 ? "4" : "16";
    ASSERT_EQ(s.Control("pace " + pace).status, 200);
    for (PlainPage::Message m; page.Next(m);) {
      if (m.binary) frames.push_back(m.json);
      else if (m.json["t"] == "state" && m.json["pace"] == pace) break;
    }
  }
  ASSERT_GT(missed, whole) << "the placements would not outgrow every window whole";
  // Undrawn: the whole one and the first frame of changes; then none.
  ASSERT_EQ(frames.size(), static_cast<size_t>(kMaxUndrawnFrames)) << "every window whole: " << whole << " bytes";
  page.Line("drawn " + std::to_string(frames.back()["seq"].get<uint64_t>()));
  std::vector<nlohmann::json> after;
  for (PlainPage::Message m; after.empty() && page.Next(m);)
    if (m.binary) after.push_back(m.json);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after[0]["full"].get<bool>()) << "every window whole, not the changes merged";
  EXPECT_EQ(after[0]["patches"].size(), frames[0]["patches"].size());
}

// A page whose frames wait behind a long answer it has not read: once what
// it missed outgrows every window whole, the frame still waiting is not
// sent at all, and every window whole follows once it drew the rest.
TEST(ServePages, AFrameStillWaitingForAPageFarBehindIsNeverSent) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  // A recording of about 128 kB.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(s.Command("note " + std::string(4000, 'a' + i % 26)).status, 200);
  PlainPage watcher(s.port());
  ASSERT_TRUE(watcher.upgraded());
  PlainPage stalled(s.port(), 4096);
  ASSERT_TRUE(stalled.upgraded());
  uint64_t whole_seq = 0;
  for (PlainPage::Message m; whole_seq == 0 && stalled.Next(m);)
    if (m.binary) whole_seq = m.json["seq"];
  // About 7.7 MB of answers it does not read: more than the system
  // buffers, less than the bound. Its last line shows when they are made.
  constexpr int kAsked = 60;
  for (int i = 0; i < kAsked; ++i) stalled.Line("recording");
  stalled.Line("pace 16");
  auto wait_for_pace = [&](const std::string& pace) {
    for (PlainPage::Message m; watcher.Next(m);) {
      if (m.binary) watcher.Line("drawn " + std::to_string(m.json["seq"].get<uint64_t>()));
      else if (m.json["t"] == "state" && m.json["pace"] == pace) return;
    }
    ADD_FAILURE() << "the watcher's connection ended";
  };
  wait_for_pace("16");
  for (int i = 0; i < 20; ++i) {
    const std::string where = std::to_string(10 + 24 * i) + " " + std::to_string(20 + 9 * (i % 3));
    ASSERT_EQ(s.Command("place Baro " + where).status, 200) << where;
    ASSERT_EQ(s.Command("update").status, 200);
    const std::string pace = i % 2 == 0 ? "4" : "16";
    ASSERT_EQ(s.Control("pace " + pace).status, 200);
    wait_for_pace(pace);
  }
  // Now it reads: every answer, and no frame of changes.
  int recordings = 0;
  std::vector<nlohmann::json> frames;
  stalled.Line("frobnicate");
  for (PlainPage::Message m; stalled.Next(m);) {
    if (m.binary) frames.push_back(m.json);
    else if (m.json["t"] == "recording") ++recordings;
    else if (m.json["t"] == "error") break;
  }
  EXPECT_EQ(recordings, kAsked);
  EXPECT_TRUE(frames.empty()) << nlohmann::json(frames).dump().substr(0, 400);
  stalled.Line("drawn " + std::to_string(whole_seq));
  for (PlainPage::Message m; stalled.Next(m);) {
    if (!m.binary) continue;
    EXPECT_TRUE(m.json["full"].get<bool>());
    return;
  }
  ADD_FAILURE() << "the connection ended before every window whole came";
}
}  // namespace
