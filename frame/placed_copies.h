// Gauges placed more than once. The host gives every placement its own copy
// of the gauge header and of the elements, and calls each copy's callbacks in
// every update cycle; the module's cells are shared. The helpers here keep
// the shared cells right however many copies there are.
//
// A pacer: the counters that pace a gauge (flash periods, the chronometer,
// timed lamps, power-up and RESET counts) advance once per host update
// cycle. The module has no clock of its own, so it tells a new cycle from the
// calls it receives, by this rule:
//
//   Each paced call names its caller: the element copy (element callbacks)
//   or the header copy (a gauge callback at SVC_UPDATE). The pacer remembers
//   the callers it has seen since the current cycle began. A call from a
//   caller already seen means the host has come round again: a new cycle
//   begins, and the placed copy that made the call leads it. Every later call
//   in that cycle from the same copy leads too; calls from other copies
//   follow.
//
// The leading copy advances the counters; every copy, leading or not, then
// shows what the counters say, in the same way, so all copies show the same
// thing in the same cycle. With one placement every call leads, which is the
// gauge as it would be without the pacer. In the common cases the rule needs
// no word about installs and kills, which matters for the gauges that have
// no gauge callback:
//   - a copy killed while the panel runs simply stops calling: the next copy
//     to call in the following cycle finds itself already seen and leads;
//   - a copy installed while the panel runs joins as a follower at its first
//     call.
// The calls alone cannot tell a new copy from a copy that replaces all the
// old ones, nor a new copy the host calls ahead of the old ones from one
// called after them. Installs and kills happen between update cycles, so a
// gauge callback that sees SVC_INSTALL or SVC_KILL tells every pacer
// (NotePlacementService), and the next paced call of each begins a new cycle,
// whichever copy makes it. Without that word (the gauges that have no gauge
// callback, when no other paced gauge is installed or killed at the same
// time) a copy that replaces the only one follows in its first cycle, so its
// counters miss that one advance, and a new copy the host calls ahead of the
// old ones shows them one cycle late; varn-panel calls new placements after
// the old ones.
// Each caller of a pacer must be called at most once per cycle per copy (one
// paced call site per element or gauge callback), and the callbacks of one
// copy must run together, as the host runs them, placement by placement.
//
// What the leading copy showed: a shared cell that another gauge writes in
// its own turn (the message list, the master lights' cells, the autobrake
// keys an element's rule switches) changes between two copies' turns in the
// same cycle, so copies that read it at their own turns would differ. The
// rule for such elements:
//
//   In each cycle the element's rule runs in the leading copy only, which
//   keeps what the element shows (the value the callback returns, the lit
//   and hidden bits, a text's characters and colour). A copy that follows
//   shows what the leading copy showed at the same place of its turn (its
//   n-th paced call of the cycle takes the leader's n-th), and runs nothing
//   of the rule: no counter, cue, event or cell changes there.
//
// So with one placement nothing changes (every call leads and the rule runs
// as it would alone), and with several every copy shows what the first one
// called in the cycle shows, and the panel acts as with that copy alone. The
// places match because every copy of a gauge runs its paced callbacks in the
// same order. A follower that finds nothing kept for its place in this cycle
// (more paced calls than the leader made) runs the rule itself. Only elements
// with a single callback (icons, needles, texts) show this way.
//
// A placement set: what the first install of a gauge opens and its last kill
// closes (the sound table, a display link block) is counted per placed copy,
// so that a host sending SVC_INSTALL or SVC_KILL twice to the same copy does
// not count it twice.
#pragma once

#include <cstdint>

#include "frame/gauge_model.h"

// Callers remembered per cycle: the paced call sites of one gauge times its
// placed copies. A cycle with more callers than this begins anew at the first
// caller that does not fit, so that the counters never stop.
constexpr int32_t kPacerCallers = 128;

// How the pacer keeps to the rule at a small cost per call: the calls of the
// current cycle are kept in their order, each with its copy, its place and
// whether it leads. A panel runs the same calls in the same order cycle after
// cycle, so as long as the calls of a cycle repeat those of the one before,
// position by position, each call only checks that it is the next one of the
// last cycle and takes its place and lead from there. The first call that
// differs (a copy installed or killed, an element the host stopped calling)
// fills the lookup tables from the calls so far, and from there on each call
// looks its caller up by address (open addressing, linear probing, in a table
// twice the size of the cycle's callers) and its copy in the short list of the
// cycle's copies, the copy that made the last call first.
constexpr int32_t kPacerSlots = 2 * kPacerCallers;

// One paced call of the cycle.
struct PacerCall {
  uintptr_t caller;  // compared, never followed
  uintptr_t copy;    // the caller's header copy (compared, never followed)
  int16_t place;     // the calls the same copy made before it in the cycle
  uint8_t slot;      // where the caller is in the table of callers
  bool leads;
};

// One copy that called in the current cycle, with its paced calls so far.
struct PacerCopy {
  uintptr_t copy;  // compared, never followed
  int32_t calls;
};

struct CyclePacer {
  // The cycle's calls, in order; from caller_count to previous_count those
  // of the cycle before.
  PacerCall calls[kPacerCallers];
  int32_t caller_count;
  int32_t previous_count;
  // True while the cycle's calls are the first ones of the cycle before:
  // the table below is then empty and the list of copies out of date, until
  // a call differs.
  bool repeating;
  uint8_t seen[kPacerSlots];        // 0 free, otherwise 1 + the caller's position in calls
  PacerCopy copies[kPacerCallers];  // the cycle's copies, in the order they first called
  int32_t copy_count;
  int32_t last_copy;                // the entry of copies that made the last call
  // Counts the cycles begun. 64 bits do not wrap in any run (thousands of
  // years at a million cycles a second), so no element kept in an old cycle
  // is ever taken for one kept in the current cycle.
  uint64_t cycle;
  uintptr_t leader;                 // the header copy that leads the cycle
  uint32_t placements_seen;         // the count of installs and kills at the last call
};

// True when the call comes from the copy that leads this cycle: that call
// advances the gauge's counters.
bool LeadsCycle(CyclePacer& pacer, const ElementHeader* element);
// The same for a gauge callback, at SVC_UPDATE only.
bool LeadsCycle(CyclePacer& pacer, const GaugeHeader* gauge);

// Called by the gauge callbacks of paced gauges with every service code: at
// SVC_INSTALL and SVC_KILL the next paced call of every pacer begins a new
// cycle.
void NotePlacementService(int32_t service);

// The characters of a text a follower takes, the terminator included; a
// longer text is cut.
constexpr int32_t kShownTextSize = 64;

// What one element of the leading copy showed.
struct ShownElement {
  uint64_t cycle;  // the pacer's cycle it was shown in
  double value;    // the callback's value
  uint32_t flags;  // DRAW_LIT and DRAW_HIDDEN
  uint32_t colour;                 // text elements
  char text[kShownTextSize];       // text elements
};

// One gauge's kept elements, by their place in the leading copy's turn.
struct ShownInCycle {
  ShownElement places[kPacerCallers];
};

// An element callback that shows what the leading copy showed: runs the rule
// in the leading copy and keeps what it shows; a following copy takes that.
// One paced call of the pacer.
double ShowAsLeader(CyclePacer& pacer, ShownInCycle& shown, ElementHeader* element, ElementCallback rule);

// Placed copies counted once each. Beyond the capacity further copies are
// not counted: the first copies still hold what they opened.
constexpr int32_t kPlacementSetSize = 64;

struct PlacementSet {
  uintptr_t copies[kPlacementSetSize];  // compared, never followed
  int32_t count;
};

// True when the copy was not in the set and now is.
bool AddPlacement(PlacementSet& set, const GaugeHeader* gauge);
// True when the copy was in the set and no longer is.
bool RemovePlacement(PlacementSet& set, const GaugeHeader* gauge);
