// A gauge placed twice, as panel files often do (the main panel and a pop-up
// window): every copy shows, in every update cycle, exactly what a single
// placement shows, and the panel sends the events and plays the sounds of a
// single placement. Each case works a counter that paces its gauge.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "test_bed.h"

namespace {
using namespace tokens;
// What the crew sees of one placement, element by element.
std::vector<std::string> Shown(const Placement& p) {
  std::vector<std::string> shown;
  for (const ElementView& v : p.views) {
    const ElementHeader* e = v.element;
    char line[160];
    std::snprintf(line, sizeof line, "%d: %.17g %.17g %.17g picture %d flags %08x", v.order, v.value, v.value_y,
                  v.value_r, v.picture, e->flags & ~DRAW_DRAWN);
    std::string text = line;
    if (e->kind == ElementKind::StringElement) {
      const auto* s = reinterpret_cast<const StringElement*>(e);
      text += " text \"" + std::string(s->text) + "\" colour " + std::to_string(s->colour);
    }
    shown.push_back(text);
  }
  return shown;
}

std::vector<std::string> Heard(Host& host) {
  std::vector<std::string> heard;
  for (const EventLogEntry& e : host.events)
    heard.push_back(std::to_string(e.cycle) + " event " + std::to_string(e.id) + " " + std::to_string(e.value));
  for (const SoundLogEntry& s : host.sounds) heard.push_back(std::to_string(s.cycle) + " " + s.cue);
  return heard;
}

struct PacedGauge {
  const char* gauge;
  const char* counter;  // what the case works
  // Gauges placed before the gauge under test, once in every bed.
  std::vector<const char*> before;
  // The crew's actions before update cycle n (0 first), the same in each bed.
  std::function<void(TestBed&, int)> act;
  int cycles;
  // The gauge's install restarts what it shows.
  bool install_restarts = false;
  // Gauges placed between the two copies, and after the single placement:
  // they change in their turn cells the gauge shows, so the later copy runs
  // after the change and still shows what the first one shows.
  std::vector<const char*> between = {};
};

void SetAll(TestBed& bed, std::initializer_list<uint32_t> tokens, double value) {
  for (uint32_t t : tokens) bed.Set(t, value);
}
constexpr std::initializer_list<uint32_t> kN1s = {EngineToken(kN1, 0), EngineToken(kN1, 1), EngineToken(kN1, 2), EngineToken(kN1, 3)};

const std::vector<PacedGauge>& Cases() {
  static const std::vector<PacedGauge> cases = {
      {"Baro", "the standard-setting flash", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kIndicatedAltitude, 19000);
           // The setting the standard sends already: the host carries out an
           // event at once, so a copy placed after the sender would read the
           // new setting in the same cycle.
           bed.Set(tokens::kBaroHpa, 16211 / 16.0);
         }
         if (n == 30) bed.host.Click("Baro", 30, 50);  // PULL STD: steady above 18000 ft
         if (n == 45) bed.Set(tokens::kIndicatedAltitude, 17000);               // and flashing below
       },
       80},
      {"Autopilot2", "the altitude-dot flash", {},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kApAltitudeHold, 1);
           bed.Set(tokens::kApSelectedAltitude, 5000);
           bed.Set(tokens::kIndicatedAltitude, 4500);
         }
         if (n == 40) bed.Set(tokens::kIndicatedAltitude, 4950);
         if (n == 50) bed.Set(tokens::kIndicatedAltitude, 4300);
       },
       80},
      {"Clock", "the chronometer's seconds", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0 || n == 70 || n == 80) bed.host.Click("Clock", 8, 8);  // start, stop, reset
         if (n == 40) bed.Set(tokens::kSimulationRate, 4);
       },
       90},
      {"XPNDR", "the IDENT time", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.host.Click("XPNDR", 45, 70);  // OFF to STBY
           bed.host.Click("XPNDR", 45, 70);  // to XPDR
         }
         if (n == 2 || n == 30) bed.host.Click("XPNDR", 180, 80);
       },
       60},
      {"Stdby Altimeter", "the RESET count and the synchronisation", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kAltitudeMetres, 1000);
           bed.Set(tokens::kIndicatedAltitude, 3300);
           bed.Set(tokens::kBaroHpa, 1013.2);
           bed.Set(tokens::kBaroInHg, 29.92);
         }
       },
       70},
      {"E/WD", "the power-up count and the IDLE blink", {},
       [](TestBed& bed, int n) {
         if (n == 0) SetAll(bed, {kThrottleLever, EngineToken(kThrottleLever, 1)}, 0.0);
         if (n == 60) bed.Set(tokens::kThrottleLever, 0.95);
         if (n == 64) bed.Set(tokens::kThrottleLever, 0.0);
       },
       120, true},
      {"E/WD", "the evaluation: a caution back once its warning has gone", {},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(kStallMargin, 30000);  // a stall margin above the threshold
           bed.Set(kStall, 0);
         }
         if (n == 70) {
           bed.Set(kStallMargin, 1000);  // STALL WARNING, then STALL in its place
           bed.Set(kStall, 1);
         }
         if (n == 80) bed.Set(kStall, 0);  // STALL goes; STALL WARNING comes back
       },
       100, true},
      {"Warnings", "the master warning's flash and the cavalry charge", {"Autopilot2", "E/WD"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kOnGround, 0);  // in flight with the engines off: a warning
           SetAll(bed, kN1s, 0.0);
         }
         if (n == 50) SetAll(bed, kN1s, 50.0);
         if (n == 60) SetAll(bed, kN1s, 0.0);
       },
       90},
      {"Engine Starters", "the start sequence's steps", {"Autopilot2"},
       // The sequence also steps at an install or a kill, whatever copy gets
       // it: the copies are killed and installed here while it rests.
       [](TestBed& bed, int n) {
         if (n == 0) {
           SetAll(bed, {kEngineMaster, EngineToken(kEngineMaster, 1), EngineToken(kEngineMaster, 2), EngineToken(kEngineMaster, 3)}, 1.0);
           SetAll(bed, {kN2, EngineToken(kN2, 1), EngineToken(kN2, 2), EngineToken(kN2, 3)}, 0.0);
         }
         if (n == 0 || n == 35) SetAll(bed, kN1s, 0.0);
         // IGN START: engine 1 first; the last time over running engines.
         if (n == 0 || n == 36 || n == 70) bed.host.Click("Engine Starters", 110, 30);
         // Each engine runs a while after its starter; the sequence moves on.
         if (n == 5) bed.Set(kN1, 60.0);
         if (n == 10) bed.Set(EngineToken(kN1, 1), 60.0);
         if (n == 15) bed.Set(EngineToken(kN1, 2), 60.0);
         if (n == 20) bed.Set(EngineToken(kN1, 3), 60.0);
         if (n == 45) SetAll(bed, kN1s, 60.0);
       },
       90},
      {"Spoilers", "the automatic deployment", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(kOnGround, 1);    // on the ground
           bed.Set(kSpoilersArmed, 1);   // armed
           bed.Set(kGroundSpeed, 10);  // slow
         }
         if (n == 10) bed.Set(kGroundSpeed, 40);  // fast: deploys in every cycle
         // Disarmed while copies are killed and installed: a kill or an
         // install deploys too, by design.
         if (n == 20 || n == 40) bed.Set(kSpoilersArmed, 0);
         if (n == 30 || n == 50) bed.Set(kSpoilersArmed, 1);
       },
       70},
      {"Warnings", "the master lights beside the E/WD that rebuilds their cells", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kOnGround, 0);
           SetAll(bed, kN1s, 0.0);
         }
         if (n == 30) SetAll(bed, kN1s, 50.0);
         if (n == 40) SetAll(bed, kN1s, 0.0);
         if (n == 50) bed.Set(kStallMargin, 1000);  // STALL WARNING as well
       },
       70, false, {"E/WD"}},
      {"E/WD", "the message lines beside the Landing Light that posts its memo", {},
       [](TestBed& bed, int n) {
         if (n == 0) SetAll(bed, kN1s, 60.0);        // engines running: room on the lines
         if (n == 70 || n == 100) bed.Set(kLightsLanding, 1);  // the landing lights on
         if (n == 85) bed.Set(kLightsLanding, 0);
       },
       115, true, {"Landing Light"}},
      {"Landing Gear", "the autobrake lamps whose own rules switch a level off", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) {
           bed.Set(tokens::kOnGround, 0);
           bed.Set(tokens::kGroundSpeed, 60);
         }
         if (n == 2) bed.host.Click("Landing Gear", 10, 60);  // LO, armed in flight
         if (n == 10) SetAll(bed, {kGearLeft, kGearCentre, kGearRight}, kGearLocked);  // down and locked
         if (n == 20) {
           bed.Set(tokens::kOnGround, 1);
           bed.Set(tokens::kGroundSpeed, 3);  // slow after landing: LO switches off
         }
         if (n == 30) bed.host.Click("Landing Gear", 47, 60);  // MAX on the ground: RTO
       },
       50, false, {"E/WD"}},
      {"Rudder Trim", "the RESET steps and the knob's spring", {"Autopilot2"},
       [](TestBed& bed, int n) {
         if (n == 0) bed.Set(tokens::kRudderTrim, 0.02);
         if (n == 2) bed.host.Click("Rudder Trim", 50, 42);  // RESET
         if (n == 40) bed.host.Click("Rudder Trim", 5, 30);  // one step left
       },
       70},
  };
  return cases;
}

struct Beds {
  explicit Beds(const PacedGauge& c) : paced(c) {
    for (TestBed* bed : {&single, &twice}) {
      for (const char* g : c.before) bed->Place(g);
    }
    single.Place(c.gauge);
    twice.Place(c.gauge);
    for (TestBed* bed : {&single, &twice}) {
      for (const char* g : c.between) bed->Place(g);
    }
    twice.Place(c.gauge);
  }

  void Cycle(int n) {
    paced.act(single, n);
    paced.act(twice, n);
    single.Update();
    twice.Update();
  }

  // Every copy shows what the single placement shows; both panels sent and
  // played the same. False, after one failure, at the first difference.
  bool ExpectSame(int n) {
    const Placement* reference = single.host.Find(paced.gauge);
    if (reference == nullptr) {
      ADD_FAILURE() << "no " << paced.gauge;
      return false;
    }
    const std::vector<std::string> expected = Shown(*reference);
    for (int i = 0; const Placement* copy = twice.host.Find(paced.gauge, i); ++i) {
      const std::vector<std::string> shown = Shown(*copy);
      for (size_t e = 0; e < expected.size(); ++e) {
        if (e < shown.size() && shown[e] == expected[e]) continue;
        ADD_FAILURE() << paced.gauge << " copy " << i << " after update " << n << ": shows\n  "
                      << (e < shown.size() ? shown[e] : "nothing") << "\nwhere one placement shows\n  "
                      << expected[e];
        return false;
      }
    }
    const std::vector<std::string> heard = Heard(twice.host);
    EXPECT_EQ(heard, Heard(single.host)) << paced.gauge << " after update " << n;
    return heard == Heard(single.host);
  }

  const PacedGauge& paced;
  TestBed single;
  TestBed twice;
};

TEST(PlacedTwice, EveryCopyShowsWhatASinglePlacementShows) {
  for (const PacedGauge& c : Cases()) {
    SCOPED_TRACE(std::string(c.gauge) + ": " + c.counter);
    Beds beds(c);
    for (int n = 0; n < c.cycles; ++n) {
      beds.Cycle(n);
      if (!beds.ExpectSame(n)) break;
    }
  }
}

// One copy killed while the panel runs, a new one installed later: the
// counters keep their pace throughout. Where an install restarts what the
// gauge shows (the E/WD's power-up screen), the single placement is replaced
// by a new one at the same moment.
TEST(PlacedTwice, CopiesKilledAndInstalledWhileRunningKeepThePace) {
  for (const PacedGauge& c : Cases()) {
    // Killing the first copy leaves only the one after the writer, which
    // rightly shows what the writer changed: not a single placement before it.
    if (!c.between.empty()) continue;
    SCOPED_TRACE(std::string(c.gauge) + ": " + c.counter);
    Beds beds(c);
    const int kill_at = c.cycles / 3, install_at = 2 * c.cycles / 3;
    for (int n = 0; n < c.cycles; ++n) {
      if (n == kill_at) beds.twice.host.Kill(*beds.twice.host.Find(c.gauge, 0));
      if (n == install_at) {
        if (c.install_restarts) {
          beds.single.host.Kill(*beds.single.host.Find(c.gauge, 0));
          beds.single.Place(c.gauge);
        }
        beds.twice.Place(c.gauge);
      }
      beds.Cycle(n);
      if (!beds.ExpectSame(n)) break;
    }
    EXPECT_NE(beds.twice.host.Find(c.gauge, 1), nullptr) << "two copies at the end";
  }
}
}  // namespace
