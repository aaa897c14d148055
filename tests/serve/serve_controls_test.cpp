// Control lines and API commands at their edges: a press where no gauge or
// window is, a step while running, a link field set through the API and
// seen in the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "host/platform.h"
#include "plain_page.h"
#include "serving.h"

namespace {
TEST(ServeControls, APressWhereNothingIsDoesNothingAndBadOnesAreRefused) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  s.State();  // the log from here
  for (const char* nowhere : {"press 99 10 10", "press 0 -50 -50", "press 0 100000 100000", "press 1 5000 5000"}) {
    EXPECT_EQ(s.Control(nowhere).status, 200) << nowhere;
    EXPECT_EQ(s.Control("release").status, 200);
  }
  ASSERT_EQ(s.Command("update 3").status, 200);
  EXPECT_TRUE(s.State()["events"].empty()) << "no control was pressed";
  for (const char* bad : {"press 0 1", "press x 1 1", "press 0 1.5 1", "press 1001 1 1", "press -1 1 1", "release now"}) {
    const Answer a = s.Control(bad);
    EXPECT_EQ(a.status, 400) << bad;
    EXPECT_EQ(a.body.rfind("control: expected", 0), 0u) << bad << ": " << a.body;
  }
  ASSERT_EQ(s.Control("resume").status, 200);
  const Answer step = s.Control("step");
  EXPECT_EQ(step.status, 400);
  EXPECT_EQ(step.body, "control: step needs the cockpit paused\n");
}

TEST(ServeControls, ALinkFieldSetThroughTheApiIsInTheState) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  const Answer link = s.Command("link NDPassData Range 40");
  ASSERT_EQ(link.status, 200) << link.body;
  const nlohmann::json state = s.State();
  ASSERT_TRUE(state["links"].contains("NDPassData")) << state["links"].dump();
  const nlohmann::json& fields = state["links"]["NDPassData"];
  EXPECT_NE(std::find(fields.begin(), fields.end(), "Range=40"), fields.end()) << fields.dump();
  const Answer bad = s.Command("link NDPassData Speed 1");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body.rfind("command:1: expected a field of NDPassData", 0), 0u) << bad.body;
}

// The next state message `done` accepts.
nlohmann::json StateWhen(PlainPage& page, const std::function<bool(const nlohmann::json&)>& done) {
  for (PlainPage::Message m; page.Next(m);) {
    if (!m.binary && m.json["t"] == "state" && done(m.json)) return m.json;
  }
  ADD_FAILURE() << "the connection ended before the state came";
  return {};
}

TEST(ServeControls, AFailureSetThroughTheApiIsInThePagesStateUntilItIsCleared) {
  Serving s;
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  StateWhen(page, [](const nlohmann::json& j) { return j["failures"].empty(); });
  ASSERT_EQ(s.Command("failure 20 on").status, 200);
  StateWhen(page, [](const nlohmann::json& j) { return j["failures"] == nlohmann::json::array({20}); });
  ASSERT_EQ(s.Command("failure 21 on").status, 200);
  ASSERT_EQ(s.Command("failure 20 off").status, 200);
  StateWhen(page, [](const nlohmann::json& j) { return j["failures"] == nlohmann::json::array({21}); });
  const Answer bad = s.Command("failure 0 on");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body.rfind("command:1: expected a failure key", 0), 0u) << bad.body;
}

// Steps `n` cycles while paused; the events they fired.
size_t StepEvents(Serving& s, int n) {
  const int64_t cycle = s.State()["cycle"];
  for (int i = 0; i < n; ++i) EXPECT_EQ(s.Control("step").status, 200);
  size_t events = 0;
  for (int i = 0; i < 100000; ++i) {
    const nlohmann::json state = s.State();
    events += state["events"].size();
    if (state["cycle"] >= cycle + n) break;
  }
  return events;
}

TEST(ServeControls, AHeldControlWhoseGaugeIsKilledFiresNoMore) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  // The V/S knob's upper half, held; paused, it counts the cycles stepped.
  ASSERT_EQ(s.Control("press 0 450 46").status, 200);
  s.State();  // the press's own event
  EXPECT_GE(StepEvents(s, 6), 1u) << "held, it repeats";
  ASSERT_EQ(s.Command("kill Autopilot2").status, 200);
  EXPECT_EQ(StepEvents(s, 6), 0u) << "its gauge is gone";
  EXPECT_EQ(s.Control("release").status, 200);
  // A control that does not repeat is one click however long it is held:
  // the brakes page key (Page Keys at 10,10 in the pedestal).
  ASSERT_EQ(s.Control("press 1 187 50").status, 200);
  StepEvents(s, 6);
  EXPECT_EQ(s.Control("release").status, 200);
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  page.NextOf("hello");  // a page is sent nothing before
  page.Line("recording");
  const std::string script = page.NextOf("recording")["script"];
  const std::string click = "click \"Page Keys\" 177 40\n";
  const size_t at = script.find(click);
  EXPECT_NE(at, std::string::npos) << script;
  EXPECT_EQ(script.find(click, at + 1), std::string::npos) << script;
}

// Faster than 1x, a held control counts the wall clock's cycles, also
// while the cockpit sleeps between its cycles (at 4x) and across the
// longest update the API runs: never more often than the host's rule.
TEST(ServeControls, AtFourTimesAHeldControlRepeatsByTheWallClockThroughALongUpdate) {
  Serving s;
  ASSERT_EQ(s.Control("pace 4").status, 200);
  s.State();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(s.Control("press 0 450 46").status, 200);  // the V/S knob's upper half
  size_t fired = 0;
  for (int i = 0; i < 100000 && fired < 3; ++i) fired += s.State()["events"].size();
  ASSERT_GE(fired, 3u) << "the press and its repeats";
  ASSERT_EQ(s.Command("update 10000").status, 200);
  fired += s.State()["events"].size();
  ASSERT_EQ(s.Control("release").status, 200);
  const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fired += s.State()["events"].size();
  // The host's rule at 18 cycles a second: the press, then every third.
  EXPECT_LE(static_cast<double>(fired), 2.0 + held * 6.0) << "held " << held << " s";
}

TEST(ServeControls, AScriptStartedAgainStartsOverAndTheCockpitFliesOnceItStops) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-again");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir / "long.vps") << "update 1000000\n";
  ServeOptions options;
  options.script_file = (dir / "long.vps").string();
  Serving s(options);
  std::filesystem::remove_all(dir);  // read at the start
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  StateWhen(page, [](const nlohmann::json& j) { return j["flight"]["flies"] == true; });
  ASSERT_EQ(s.Control("script loop").status, 200);
  StateWhen(page, [](const nlohmann::json& j) { return j["script"]["running"] == true && j["flight"]["flies"] == false; });
  // Started again while it runs: from its start, not looped.
  ASSERT_EQ(s.Control("script start").status, 200);
  StateWhen(page, [](const nlohmann::json& j) { return j["script"]["running"] == true && j["script"]["loop"] == false; });
  ASSERT_EQ(s.Control("script stop").status, 200);
  const nlohmann::json stopped = StateWhen(page, [](const nlohmann::json& j) { return j["script"]["running"] == false; });
  EXPECT_EQ(stopped["flight"]["flies"], true) << "the cockpit's own model flies again";
  // Handed to the targets first, it stays on them after the script.
  ASSERT_EQ(s.Command("model flight 0").status, 200);
  ASSERT_EQ(s.Control("script start").status, 200);
  StateWhen(page, [](const nlohmann::json& j) { return j["script"]["running"] == true; });
  ASSERT_EQ(s.Control("script stop").status, 200);
  EXPECT_EQ(StateWhen(page, [](const nlohmann::json& j) { return j["script"]["running"] == false; })["flight"]["flies"],
            false);
}

// The inspector shows a display link block as the companion reads it, once
// one is there.
TEST(ServeControls, TheInspectorShowsALinkBlockOnceItIsThere) {
  Serving s;
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  EXPECT_TRUE(page.NextOf("vars")["links"]["NDPassData"]["texts"].is_null()) << "no gauge of the panel opens it";
  ASSERT_EQ(s.Command("link NDPassData Range 40").status, 200);
  for (PlainPage::Message m; page.Next(m);) {
    if (m.binary || m.json["t"] != "vars" || m.json["links"]["NDPassData"]["texts"].is_null()) continue;
    const nlohmann::json& texts = m.json["links"]["NDPassData"]["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Range=40"), texts.end()) << texts.dump();
    return;
  }
  ADD_FAILURE() << "the connection ended before the block was shown";
}

// A panel without a VARN gauge is served, and no window of it is drawn.
TEST(ServeControls, APanelWithoutAVarnGaugeHasNoWindowToShow) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-none");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path panel = dir / "none.cfg";
  std::ofstream(panel) << "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=100,100\ngauge00=OTHER!Gps, 0, 0\n";
  {
    ServeOptions options;
    options.panel_file = panel.string();
    Serving s(options);
    const Answer none = s.Request("GET", "/api/window/0.png");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, "no window 0 holds a VARN gauge; those that do: none\n");
    EXPECT_TRUE(s.State()["gauges"].empty());
  }
  std::filesystem::remove_all(dir);
}

// A virtual cockpit's texture is drawn as a window of its own, but it is no
// [WindowNN] of the panel: no window number reaches it.
TEST(ServeControls, AVirtualCockpitsTextureIsShownButHasNoWindowNumber) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-vc");
  ASSERT_FALSE(dir.empty());
  const std::filesystem::path panel = dir / "vc.cfg";
  std::ofstream(panel) << "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=200,200\n"
                          "gauge00=VARN!Baro, 0, 0, 92, 107\n[Vcockpit01]\nsize_mm=256,256\ntexture=$panel\n"
                          "gauge00=VARN!Clock, 0, 0, 69, 69\n";
  {
    ServeOptions options;
    options.panel_file = panel.string();
    Serving s(options);
    EXPECT_EQ(s.Request("GET", "/api/window/0.png").status, 200);
    const Answer texture = s.Request("GET", "/api/window/1.png");
    EXPECT_EQ(texture.status, 404);
    EXPECT_EQ(texture.body, "no window 1 holds a VARN gauge; those that do: 0\n");
    PlainPage page(s.port());
    ASSERT_TRUE(page.upgraded());
    const nlohmann::json windows = page.NextOf("hello")["windows"];
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]["number"], 0);
    EXPECT_EQ(windows[1]["title"], "Vcockpit01");
    EXPECT_FALSE(windows[1].contains("number"));
  }
  std::filesystem::remove_all(dir);
}
}  // namespace
