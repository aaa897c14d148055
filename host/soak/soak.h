// The soak: drives the compiled module through the host with seeded hostile
// input for a long time and checks, after every update cycle, what the crew
// could see go wrong.
//
//   varn-panel soak [--panel FILE] [--cycles N] [--seed S] [--episode N]
//                   [--check-copies] [--repro FILE]
//   varn-panel soak --replay SCRIPT [--panel FILE] [--check-copies]
//
// Hostile input: every variable the gauges read (in their slots or through
// the lookup service) set to NaN, infinities, +-1e300, -0.0, values just
// outside the 32-bit range, huge BCD words and random values; clicks and holds
// inside and outside every mouse rectangle; random and overlong bytes in the
// display link blocks; host events with wild values; service codes; copies of
// gauges placed and placements killed while the panel runs; hostile parameter
// texts for the gauges that take one.
//
// Every action is a script command, carried out by the script runner from its
// text, so the script of an episode replays exactly what the soak did. The run
// is cut into episodes, each on a fresh module instance; at the first broken
// rule the soak writes the episode's script (--repro, default
// varn-soak-repro.vps) and exits 1. `varn-panel run --script` replays it and
// dumps the state at the end; `soak --replay` replays it with the checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

class BitmapStore;
class Renderer;

// What one update cycle may show. Copies of one gauge showing the same is
// checked only with `check_copies`.
struct SoakRules {
  bool check_copies = false;
};

// The most events a placement may send in one update cycle (the Baro with
// standard held, the spoilers deploying, the flap scheme, the start sequence
// each send one), and the most one click or held repeat may send (the
// autobrake steps the host's setting by up to five).
constexpr int kEventsPerPlacementCycle = 4;
constexpr int kEventsPerClick = 8;

// Checks the panel after every update cycle of the host it watches (a
// subscriber to the cycle's end while it lives) and remembers the first
// broken rule.
class SoakChecker {
 public:
  SoakChecker(Host& host, SoakRules rules, const std::filesystem::path& art);
  SoakChecker(const SoakChecker&) = delete;
  SoakChecker& operator=(const SoakChecker&) = delete;

  // A click or a hold is being carried out: its events count against the
  // click's budget in the cycles it runs.
  void SetClicking(bool clicking) { clicking_ = clicking; }
  // The events sent since the last check (by clicks before any cycle) are
  // checked now.
  void CheckEvents();
  // Draws every window (the renderer's own arithmetic on what it received).
  void Draw();
  // A placement was killed: the pictures start again.
  void Forget();

  const std::optional<std::string>& violation() const { return violation_; }
  int64_t violation_cycle() const { return violation_cycle_; }
  int64_t checks() const { return checks_; }
  int max_events_in_a_cycle() const { return max_events_; }

 private:
  void AfterCycle(Host& host);
  std::optional<std::string> Check(Host& host);
  std::optional<std::string> CheckEventBudget(Host& host);
  void Fail(Host& host, std::string what);

  Host& host_;
  SoakRules rules_;
  std::unique_ptr<BitmapStore> bitmaps_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<LogCursor> cursor_;
  CycleSubscription checking_;
  bool clicking_ = false;
  std::optional<std::string> violation_;
  int64_t violation_cycle_ = 0;
  int64_t checks_ = 0;
  int max_events_ = 0;
};

// varn-panel soak ...: 0 when every check held, 1 at the first broken rule
// (and for a system failure), 2 for a mistake on the command line, in the
// panel file or in the replayed script.
int SoakMain(int argc, char** argv);
