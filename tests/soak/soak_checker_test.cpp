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
#include <filesystem>
#include <fstream>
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

// Writes into the element itself, past the module, so the checker finds a line that the module did
// not choose.
void ShowLine(Placement& ewd, int n, const char* text, uint32_t colour) {
  StringElement& line = MessageLine(ewd, n);
  // strncpy fills up to char_count with zeros, which removes the rest of a longer old text. It
  // adds no zero to a text that takes up all of char_count.
  std::strncpy(line.text, text, line.char_count);
  line.colour = colour;
}

// Red is in the lowest byte: kRed, 0x1E1EFF, has its FF there, and kAmber, 0x3287FF, is red FF,
// green 87, blue 32.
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
      {"a text without its buffer", false,
       [](Host& h) { reinterpret_cast<StringElement*>(FindView(*h.Find("Clock"), "window")->element)->text = nullptr; },
       "Clock (Main) element 1 (StringElement): no text buffer"},
      {"an icon picture the module has no bitmap for", false,
       [](Host& h) {
         ElementView& selector = *FindView(*h.Find("Baro"), "unit selector");
         reinterpret_cast<Icon*>(selector.element)->picture_count = 100000;
         selector.picture = 99999;
       },
       "Baro (Main) element 2 (Icon): picture 99999 is no bitmap of the module"},
      {"a needle turned to no angle", false,
       [](Host& h) {
         for (ElementView& view : h.Find("Baro")->views) {
           if (view.element->kind != ElementKind::Needle) continue;
           auto* needle = reinterpret_cast<Needle*>(view.element);
           needle->host_work[0] = 1;
           needle->host_angle = INFINITY;
           view.value = std::nan("");  // the renderer keeps the angle it has
         }
       },
       ": the needle's angle became inf (value nan)"},
      {"a message in no priority's colour", false, [](Host& h) { ShowLine(*h.Find("E/WD"), 0, "STALL", 0x123456); },
       "message line 0 shows \"STALL\" in "},
      {"a copy hidden", true,
       [](Host& h) {
         FindView(*h.Find("Clock"), "window")->element->flags &= ~DRAW_HIDDEN;
         FindView(*h.Find("Clock", 1), "window")->element->flags |= DRAW_HIDDEN;
       },
       "Clock copy 1 element 1 is hidden, the first copy's is not"},
      {"a copy shown", true,
       [](Host& h) {
         FindView(*h.Find("Clock"), "window")->element->flags |= DRAW_HIDDEN;
         FindView(*h.Find("Clock", 1), "window")->element->flags &= ~DRAW_HIDDEN;
       },
       "Clock copy 1 element 1 is shown, the first copy's is not"},
      {"a copy lit", true,
       [](Host& h) {
         FindView(*h.Find("Clock"), "window")->element->flags &= ~DRAW_LIT;
         FindView(*h.Find("Clock", 1), "window")->element->flags |= DRAW_LIT;
       },
       "Clock copy 1 element 1 is lit, the first copy's is not"},
      {"a copy with another value", true,
       [](Host& h) {
         FindView(*h.Find("Clock", 1), "window")->value = FindView(*h.Find("Clock"), "window")->value + 1.5;
       },
       "Clock copy 1 element 1 has value "},
      {"a copy in another colour", true,
       [](Host& h) {
         auto colour = [&](int copy) -> uint32_t& {
           return reinterpret_cast<StringElement*>(FindView(*h.Find("Clock", copy), "window")->element)->colour;
         };
         colour(1) = colour(0) ^ 0x10;
       },
       "Clock copy 1 element 1 is coloured "},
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

// The "Page Keys" gauge switches the panel lighting off in its turn when the
// electrical master reads 0: a copy after it may be dark where the copy
// before it is lit, and only then.
TEST(SoakChecks, ACopyMayGoDarkOnlyAfterThePanelLightingWentOut) {
  struct Case {
    const char* what;
    bool page_keys_between;
    bool broken;
  } cases[] = {
      {"the lighting cut between the copies", true, false},
      {"no lighting cut between them", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestBed bed;
    bed.Place("Clock");
    if (c.page_keys_between) bed.Place("Page Keys");
    bed.Place("Clock");
    bed.PowerUp();
    bool armed = false;
    const CycleSubscription tampering = bed.host.SubscribeCycleEnd([&](Host& h) {
      if (!armed) return;
      h.sim().vars.Set(364, 0.0);  // the electrical master
      FindView(*h.Find("Clock"), "window")->element->flags |= DRAW_LIT;
      FindView(*h.Find("Clock", 1), "window")->element->flags &= ~DRAW_LIT;
    });
    SoakChecker checker(bed.host, SoakRules{true}, VARN_ART_DIR);
    bed.Update(3);
    EXPECT_FALSE(checker.violation()) << *checker.violation();
    armed = true;
    bed.Update();
    EXPECT_EQ(checker.violation().has_value(), c.broken) << checker.violation().value_or("");
    if (c.broken && checker.violation()) {
      EXPECT_NE(checker.violation()->find("Clock copy 1 element 1 is dark, the first copy's is not"), std::string::npos)
          << *checker.violation();
    }
  }
}

// A click's events count against the click's own budget as well; only the
// first broken rule is kept.
TEST(SoakChecks, AClickMaySendMoreThanACycleButNotABurst) {
  TestBed bed;
  bed.Place("Baro");
  bed.PowerUp();
  SoakChecker checker(bed.host, SoakRules{}, VARN_ART_DIR);
  checker.SetClicking(true);
  for (int i = 0; i < kEventsPerPlacementCycle + kEventsPerClick; ++i) bed.host.OnTriggerKeyEvent(events::kBaroSettingUp, 0);
  checker.CheckEvents();
  EXPECT_FALSE(checker.violation()) << *checker.violation();
  for (int i = 0; i < 20; ++i) bed.host.OnTriggerKeyEvent(events::kBaroSettingUp, 0);
  bed.host.OnTriggerKeyEvent(events::kBaroSettingDown, 0);
  checker.CheckEvents();
  ASSERT_TRUE(checker.violation());
  EXPECT_EQ(*checker.violation(), "a burst of 21 events in one cycle (at most 12 for 1 placements and a click): 20 x " +
                                      std::to_string(events::kBaroSettingUp) + ", 1 x " +
                                      std::to_string(events::kBaroSettingDown));
  const std::string first = *checker.violation();
  checker.SetClicking(false);
  for (int i = 0; i < 30; ++i) bed.host.OnTriggerKeyEvent(events::kBaroSettingUp, 0);
  checker.CheckEvents();
  EXPECT_EQ(*checker.violation(), first) << "the first broken rule is kept";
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
  // Besides NaN and the infinities: 1e300 exceeds every integer type, and the last two lie one
  // beyond the largest and the smallest 32 bit integer.
  const double values[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, -0.0, 2147483648.0, -2147483649.0};
  for (double v : values) {
    // The tokens are collected first and set afterwards, so the variables are not changed while
    // ForEach walks through them. Collecting anew for each value also takes in tokens that
    // appeared in the cycles before.
    std::vector<uint32_t> known;
    bed.host.sim().vars.ForEach([&](uint32_t token, double) { known.push_back(token); });
    for (uint32_t token : known) bed.Set(token, v);
    bed.Update(2);
    // Drawing is asked for explicitly, so that the values also pass through the renderer.
    checker.Draw();
  }
  EXPECT_FALSE(checker.violation()) << *checker.violation();
  // A checker that had checked nothing would have no violation either.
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

#if defined(VARN_BURST_MODULE_PATH)
// The soak over a module that breaks a rule: the report names the rule, the
// seed and the cycle, and the script it writes breaks the same rule at the
// same cycle when the soak replays it, and runs as a plain script too. The
// soak loads the module beside its program, so the test sets up a program
// folder of its own: varn-panel, the broken module as VARN.gau, the sounds
// and the artwork.
TEST(SoakCommand, ABrokenRuleIsReportedWithAScriptThatReproducesIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / ("soak_burst_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::error_code ec;
  fs::create_hard_link(VARN_PANEL_PATH, dir / "varn-panel", ec);
  if (ec) fs::copy_file(VARN_PANEL_PATH, dir / "varn-panel");
  fs::copy_file(VARN_BURST_MODULE_PATH, dir / "VARN.gau");
  fs::create_symlink(VARN_SOUND_LIBRARY, dir / fs::path(VARN_SOUND_LIBRARY).filename());
  fs::create_directory_symlink(fs::path(VARN_SOUND_ROOT) / "Sound", dir / "Sound");
  fs::create_directory_symlink(VARN_ART_DIR, dir / "art");
  const std::string panel = (dir / "burst.cfg").string(), repro = (dir / "burst.vps").string();
  std::ofstream(panel) << "[Window Titles]\nWindow00=Main\n\n[Window00]\nsize_mm=200,150\n"
                          "gauge00=VARN!Burst, 10, 10, 40, 40\n";
  auto run = [&](const std::string& args, std::string& out) {
    out.clear();
    FILE* pipe = popen(((dir / "varn-panel").string() + " " + args + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  ASSERT_EQ(run("soak --panel " + panel + " --cycles 50000 --seed 4 --repro " + repro, out), 1) << out;
  // varn-panel soak: seed 4, after N cycles (episode 1, its cycle C): VIOLATION
  // The script that reproduces it: FILE
  const std::string opening = "varn-panel soak: seed 4, after ";
  ASSERT_EQ(out.rfind(opening, 0), 0u) << out;
  const size_t its = out.find("its cycle ");
  const size_t colon = out.find("): ", its);
  const size_t end = out.find('\n', colon);
  ASSERT_TRUE(its != std::string::npos && colon != std::string::npos && end != std::string::npos) << out;
  const std::string cycle = out.substr(its + 10, colon - its - 10);
  const std::string violation = out.substr(colon + 3, end - colon - 3);
  EXPECT_EQ(out.substr(end), "\nThe script that reproduces it: " + repro + "\n");
  EXPECT_EQ(violation.rfind("a burst of ", 0), 0u) << violation;
  EXPECT_NE(violation.find(" events in one cycle (at most "), std::string::npos) << violation;
  EXPECT_NE(violation.find(" x 126991"), std::string::npos) << violation;  // the flood's event

  std::ifstream file(repro);
  std::stringstream text;
  text << file.rdbuf();
  const std::string script = text.str();
  EXPECT_EQ(script.rfind("# varn-panel soak, seed 4 (episode seed ", 0), 0u) << script;
  EXPECT_NE(script.find("episode cycle " + cycle + ":\n# " + violation + "\n"), std::string::npos) << script;
  EXPECT_NE(script.find("# Replay: varn-panel run --panel " + panel + " --script " + repro + "\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("# Check:  varn-panel soak --replay " + repro + " --panel " + panel + "\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("\nset 4000 "), std::string::npos) << "the value that set the flood off";
  EXPECT_EQ(script.substr(script.size() - 6), "\ndump\n");

  // The replay with the checks breaks the same rule in the same cycle.
  EXPECT_EQ(run("soak --replay " + repro + " --panel " + panel, out), 1) << out;
  EXPECT_EQ(out.rfind(repro + ":", 0), 0u) << out;
  EXPECT_NE(out.find(": cycle " + cycle + ": " + violation + "\n"), std::string::npos) << out << "\n" << violation;
  // As a plain script it runs to its end and dumps.
  EXPECT_EQ(run("run --panel " + panel + " --script " + repro, out), 0) << out;
  EXPECT_NE(out.find("Burst"), std::string::npos) << out;

  // Short episodes with the copies compared break it too; a script that
  // cannot be written is a failure that still tells the broken rule.
  const std::string nowhere = (dir / "missing" / "burst.vps").string();
  EXPECT_EQ(run("soak --panel " + panel + " --cycles 50000 --episode 400 --check-copies --seed 4 --repro " + nowhere,
                out),
            1)
      << out;
  EXPECT_EQ(out.rfind(opening, 0), 0u) << out;
  EXPECT_NE(out.find("): a burst of "), std::string::npos) << out;
  EXPECT_NE(out.find("\nvarn-panel: cannot write the script that reproduces it to " + nowhere + "\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("The script that reproduces it"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir, ec);
}
#endif
