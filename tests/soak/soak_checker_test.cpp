// The soak's checks: each broken rule is seen in the cycle it happens, named
// with the gauge and the element, and what the module really shows passes.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/io/script.h"
#include "host/render/render.h"
#include "host/soak/soak.h"
#include "test_bed.h"

namespace {
// The E/WD's message line n (0 at the top).
StringElement& MessageLine(Placement& ewd, int n) {
  ElementView* line = FindView(ewd, ewd::MessageLine(n));
  if (line == nullptr) throw std::logic_error("no message line " + std::to_string(n));
  return *reinterpret_cast<StringElement*>(line->element);
}

void ShowLine(Placement& ewd, int n, const char* text, uint32_t colour) {
  StringElement& line = MessageLine(ewd, n);
  std::strncpy(line.text, text, line.char_count);
  line.colour = colour;
}

constexpr uint32_t kGreen = 0x40FF40, kAmber = 0x3287FF, kRed = 0x1E1EFF;
}  // namespace

TEST(SoakChecks, EachBrokenRuleIsNamedInTheCycleItHappens) {
  struct Case {
    const char* rule;
    bool check_copies;
    // Breaks the rule after the module's own work of a cycle.
    std::function<void(Host&)> tamper;
    const char* expected;  // in the violation's text
  } cases[] = {
      {"a text beyond its window", false,
       [](Host& h) { reinterpret_cast<StringElement*>(FindView(*h.Find("Clock"), "window")->element)->char_count = 1; },
       "Clock (Main) element 1 (StringElement): a text of"},
      {"an icon picture out of range", false, [](Host& h) { FindView(*h.Find("Baro"), "unit selector")->picture = 7; },
       "Baro (Main) element 2 (Icon): picture 7 of 2"},
      {"a message on two lines", false,
       [](Host& h) {
         ShowLine(*h.Find("E/WD"), 0, "ENG 1 FIRE", kRed);
         ShowLine(*h.Find("E/WD"), 1, "ENG 1 FIRE", kRed);
       },
       "message line 1 shows \"ENG 1 FIRE\" again (line 0)"},
      {"priorities out of order", false,
       [](Host& h) {
         ShowLine(*h.Find("E/WD"), 0, "LDG LIGHTS ON", kGreen);
         ShowLine(*h.Find("E/WD"), 1, "STALL", kAmber);
       },
       "message line 1 shows \"STALL\" above its priority"},
      {"a gap in the list", false,
       [](Host& h) {
         ShowLine(*h.Find("E/WD"), 0, "", kGreen);
         ShowLine(*h.Find("E/WD"), 1, "STALL", kAmber);
       },
       "message line 1 shows \"STALL\" below an empty line"},
      {"an event burst", false,
       [](Host& h) {
         for (int i = 0; i < 200; ++i) h.OnTriggerKeyEvent(events::kBaroSettingUp, 0);
       },
       "a burst of 200 events in one cycle"},
      {"two copies that differ", true,
       [](Host& h) { std::strcpy(reinterpret_cast<StringElement*>(FindView(*h.Find("Clock", 1), "window")->element)->text, "99"); },
       "Clock copy 1 element 1 shows \"99\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    TestBed bed;
    bed.Place("Baro");
    bed.Place("Clock");
    bed.Place("Clock");
    bed.PlaceEwd();
    bed.EnginesRunning();
    bed.PowerUp();
    bool armed = false;
    const CycleSubscription tampering = bed.host.SubscribeCycleEnd([&](Host& h) {
      if (armed) c.tamper(h);
    });
    SoakChecker checker(bed.host, SoakRules{c.check_copies}, VARN_ART_DIR);
    bed.Update(3);
    EXPECT_FALSE(checker.violation()) << *checker.violation();
    armed = true;
    bed.Update();
    ASSERT_TRUE(checker.violation());
    EXPECT_NE(checker.violation()->find(c.expected), std::string::npos) << *checker.violation();
    EXPECT_EQ(checker.violation_cycle(), bed.host.cycle());
  }
}

// The standby attitude's ball turns by its bank slot. Two copies that the
// host handed different banks (an event between their turns) may show them;
// copies handed the same bank must show the same turn.
TEST(SoakChecks, CopiesAreComparedOnTheBallsBank) {
  struct Case {
    const char* what;
    double slot_shift;  // added to the later copy's bank slot
    double shown_shift;  // added to the later copy's turn
    bool broken;
  } cases[] = {
      {"a bank handed between the copies' turns", 5.0, 5.0, false},
      {"the same bank shown otherwise", 0.0, 5.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBed bed;
    bed.Place("Standby Attitude");
    bed.Place("Standby Attitude");
    bed.PowerUp();
    bool armed = false;
    CycleSubscription tamper = bed.host.SubscribeCycleEnd([&](Host& h) {
      if (!armed) return;
      for (ElementView& view : h.Find("Standby Attitude", 1)->views) {
        if (view.element->kind != ElementKind::Sprite) continue;
        reinterpret_cast<Sprite*>(view.element)->r_var.value += c.slot_shift;
        view.value_r += c.shown_shift;
      }
    });
    SoakChecker checker(bed.host, SoakRules{true}, VARN_ART_DIR);
    bed.Update(3);
    EXPECT_FALSE(checker.violation()) << *checker.violation();
    armed = true;
    bed.Update();
    EXPECT_EQ(checker.violation().has_value(), c.broken) << checker.violation().value_or("");
    if (c.broken && checker.violation()) {
      EXPECT_NE(checker.violation()->find("Standby Attitude copy 1 element"), std::string::npos) << *checker.violation();
    }
  }
}

// Hostile values the module passes on as read: NaN and infinities reach the
// values the host takes, never an angle the renderer draws.
TEST(SoakChecks, HostileValuesPassedOnAsReadBreakNoRule) {
  TestBed bed;
  for (const char* gauge : {"Baro", "Airspeed", "Stdby Altimeter", "Standby Attitude", "DDRMI", "Throttle", "SD"})
    bed.Place(gauge);
  bed.PlaceEwd();
  SoakChecker checker(bed.host, SoakRules{}, VARN_ART_DIR);
  const double values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, -0.0, 2147483648.0, -2147483649.0};
  for (double v : values) {
    std::vector<uint32_t> known;
    bed.host.sim().vars.ForEach([&](uint32_t token, double) { known.push_back(token); });
    for (uint32_t token : known) bed.Set(token, v);
    bed.Update(2);
    checker.Draw();
  }
  EXPECT_FALSE(checker.violation()) << *checker.violation();
  EXPECT_GT(checker.checks(), 0);
}

TEST(SoakCommand, RunsCleanAndRefusesMistakes) {
  const std::string panel = VARN_FIXTURES "/baro_panel.cfg";
  const std::string program = VARN_PANEL_PATH;
  const std::string repro = testing::TempDir() + "soak_repro_" + std::to_string(getpid()) + ".vps";
  auto run = [](const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run(program + " soak --panel " + panel + " --cycles 3000 --seed 9 --repro " + repro, out), 0) << out;
  EXPECT_NE(out.find("seed 9, 3000 update cycles in 1 episodes: every check held"), std::string::npos) << out;
  // A script replays with the checks.
  out.clear();
  EXPECT_EQ(run(program + " soak --panel " + panel + " --replay " VARN_FIXTURES "/baro_std.vps", out), 0) << out;
  EXPECT_NE(out.find("every check held over 20 update cycles"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run(program + " soak --cycles many", out), 2);
  EXPECT_EQ(out, "varn-panel soak: expected a whole number of at least 0 after --cycles, found \"many\"\n");
  out.clear();
  EXPECT_EQ(run(program + " soak --panel /nonexistent.cfg", out), 2);
  EXPECT_EQ(out, "/nonexistent.cfg: cannot open the panel file: No such file or directory\n");
  std::remove(repro.c_str());
}
