// Room host/io/: what comes in and goes out as files and text: panel files
// (panel.h), scripts and the ScriptRunner (this header), the dump (dump.h),
// the readable account (account.h), the default panel and flight.
//
// Scripts: one command a line, `#` starts a comment, words with spaces are
// quoted ("Page Keys").
//
//   set TOKEN VALUE      pin a variable (decimal, or 0x... as a 32-bit integer)
//   unset TOKEN          hand it back to the aircraft model
//   update [N]           run N update cycles (default 1)
//   click GAUGE X Y      one left click at gauge pixel X,Y of the first placement
//   hold GAUGE X Y N     press there and hold for N update cycles
//   service GAUGE CODE   send a service code to every placement of GAUGE
//   model KEY VALUE      fly the aircraft model (ias, vs, heading, elevation,
//                        altitude, flap-detents; flight 1 flies it with the
//                        flying model and the controls below, flight 0 with
//                        the targets)
//   event ID [VALUE]     carry out a host event as the simulator's own controls
//                        would (not logged as sent by the panel)
//   sound-fail N         the next N plays of the sound library fail
//   phase "NAME"         begin a phase of the readable account
//   note "TEXT"          tell what the crew did, in the phase's account
//   link BLOCK FIELD VALUE  write one field of a display link block as the
//                        companion would (link NDPassData Range 080)
//   link-bytes BLOCK FIELD HEX  write a field's bytes exactly (pairs of hex
//                        digits, at most 10 bytes; zeros to its end)
//   place GAUGE X Y ["PARAMETERS"]  place one more copy while the panel runs
//                        (in the window of its first placement)
//   kill GAUGE [N]       kill placement N (0 first) of GAUGE; it leaves the panel
//   snapshot "CAPTION"   draw the panel windows now, with a caption (run, render)
//   failure KEY on|off   activate or clear a host failure key (20, 21: action 3
//                        leaves the elements that list the key undrawn)
//   dump [FILE]          write the state as one JSON line
//
// The pilot's controls, for the flying model ("model flight 1"):
//   thrust 1|2|3|4|all POSITION  a thrust lever (or all four): 0 idle, 1 full,
//                        down to -1 full reverse
//   pitch DEGREES        the pitch the flight controls hold (-15 to 30)
//   bank DEGREES         the bank they hold (-67 to 67); on the ground the
//                        nose-wheel tiller (45 turns it fully)
//   trim VALUE           the elevator trim (783, -0.3 to 0.3)
//   brakes PRESSURE      the wheel brakes, 0 to 1
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/io/dump.h"

struct ScriptCommand {
  std::string verb;
  std::vector<std::string> words;  // after the verb
  int line = 0;
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;
};

// Throws UserError naming the file, line and what was expected.
Script ParseScript(const std::string& text, const std::string& file);
// One line (`number` is its line in `file`); none for a blank or comment line.
std::optional<ScriptCommand> ParseScriptLine(const std::string& line, const std::string& file, int number);
Script ReadScriptFile(const std::string& path);

// Checks the gauge names against the placements, then runs the commands.
// Dumps without a file go to `dumps`; the account (if any) hears the phases.
// What the pictures make of a run: snapshots and failure keys go to the
// renderer when there is one; without hooks both commands do nothing. Those
// who watch the commands (the soak's replay) hear each before it is carried
// out and once it is done (an update or a hold after its last cycle); a
// watcher that answers false ends the script there. A hold's rectangle
// firing (at the press and at each repeat) is told too (the cockpit's
// recording writes it as a click).
struct ScriptHooks {
  std::function<void(Host&, const std::string& caption)> snapshot;
  std::function<void(uint32_t key, bool active)> failure;
  std::function<void(const ScriptCommand&)> before_command;
  std::function<bool(const ScriptCommand&)> after_command;
  std::function<void(const Placement&, int x, int y)> hold_fired;
};

class Account;
void RunScript(Host& host, const Script& script, std::ostream& dumps, Account* account,
               const ScriptHooks* hooks = nullptr);

// Throws UserError for the first click, hold or service of a gauge the panel
// does not place.
void CheckPlacedGauges(Host& host, const Script& script);
// The script without the clicks, holds and services of gauges the panel does
// not place; their names are added to `left_out`, each once, in script order.
Script WithPlacedGaugesOnly(Host& host, const Script& script, std::vector<std::string>& left_out);
// Whether any command of the script takes update cycles (update, hold).
bool TakesCycles(const Script& script);

// Carries out a script cycle by cycle (Step: `run`, the browser cockpit's
// script, the soak's replay), or single commands whole (Execute: the
// cockpit's API, the soak's episodes). While it lives, the account (if any)
// hears the end of every update cycle.
class ScriptRunner {
 public:
  ScriptRunner(Host& host, std::ostream& dumps, Account* account, const ScriptHooks* hooks = nullptr);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Carries out one command with all its update cycles. Throws UserError
  // (naming `file` and the command's line) for a gauge the panel does not
  // place or a link value the block refuses.
  void Execute(const ScriptCommand& command, const std::string& file);

  // The script that Step carries out, from its first command; it must stay
  // as it is while the runner steps through it. A looping script starts again
  // from the top when it ends.
  void Start(const Script& script, bool loop = false);
  // One cycle of the script: its commands up to the next that takes cycles,
  // then one cycle of that command (a held rectangle fires as it is due, then
  // `before_cycle`, then the host's update cycle). False, and no cycle run,
  // when the script has ended (a looping one that takes no cycles ends too).
  // Throws as Execute does.
  bool Step(const std::function<void()>& before_cycle = {});

  // The line of the command carried out last, and the name of the last phase.
  int line() const { return line_; }
  const std::string& phase() const { return phase_; }

  // Ends the account's open phase.
  void Finish();

  // The verbs' own work (script.cpp).
  struct Verbs;

 private:
  // Carries out a command: an update or a hold only starts its cycles.
  void Begin(const ScriptCommand& command, const std::string& file);
  // One cycle of the running update or hold.
  void Cycle(const std::function<void()>& before_cycle);
  // The command is done: whether the script goes on.
  bool End(const ScriptCommand& command);

  Host& host_;
  std::ostream& dumps_;
  Account* account_;
  const ScriptHooks* hooks_;
  CycleSubscription account_listening_;
  Dumper dumper_;
  // What the running update or hold still has to do.
  struct Held {
    uint64_t placement;  // its id: a hold ends with its placement
    const MouseRect* rect;
    int x, y;
    int cycles = 0;  // since the press
  };
  int64_t cycles_left_ = 0;
  std::optional<Held> held_;
  // The script being stepped through.
  const Script* script_ = nullptr;
  size_t next_ = 0;
  const ScriptCommand* running_ = nullptr;
  bool loop_ = false;
  bool ended_ = true;
  int line_ = 0;
  std::string phase_;
};

// The flight varn-panel flies when no script is given.
extern const char* const kDefaultFlight;
