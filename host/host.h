// Room host/ (the root): varn-panel (main.cpp) and varn-link (varn_link.cpp),
// the loader, the platform layer, user errors, the words of outside text
// (words.h), the element kinds (element_kinds.h), the logs with cursors, the
// mouse router (mouse.h) and the host core below (host.cpp: lifecycle,
// update cycle, clicks; placement.cpp; services.cpp: the panel-service
// table). Beside it: sim/ the aircraft, io/ files and scripts, render/ the
// pictures, devices/ sound and link blocks, serve/ the browser cockpit, soak/
// the soak (docs/architecture.md).
//
// varn-panel's host core: what the simulator does for the module. It loads
// the module, places gauges with their own copies of header and elements,
// drives the call sequence and the update cycle, routes the mouse, carries
// out events on the simulated aircraft and hears the sound cues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/gauge_model.h"
#include "host/element_kinds.h"
#include "host/loader.h"
#include "host/log.h"
#include "host/mouse.h"
#include "host/io/panel.h"
#include "host/sim/sim.h"
#include "host/devices/sound.h"

constexpr int kCyclesPerSecond = 18;

// What the host took from one element in the last update.
struct ElementView {
  ElementHeader* element = nullptr;
  int order = 0;
  double value = 0.0;      // needle, string, icon; the x axis of sliders and moving images
  double value_y = 0.0;    // sliders and moving images
  double value_r = 0.0;    // the sprite's rotation (value is its horizontal, value_y its vertical shift)
  int picture = 0;         // icons
};

// One callback of the update cycle, listed once at placement: the channel's
// callback field in the element record (read at every call; null gives the
// slot's value), where the result goes, and for icons the view whose
// picture follows the value.
struct ElementCall {
  ElementHeader* element;
  ElementCallback* update;
  const double* fallback;  // the channel's slot value
  double* result;          // value, value_y or value_r of the view
  ElementView* icon;       // icons only
};

// A slot that refreshes straight from its table cell while it keeps the
// token it had when listed.
struct SlotFill {
  SimVar* slot;
  const VariableStore::Cell* cell;
  uint32_t token;
};

struct Placement {
  std::string name;
  std::string window;     // its window's title
  std::string window_id;  // the window's own name: the title, or for windows that share a title, title and section
  int x = 0, y = 0, w = 0, h = 0;
  std::optional<std::string> parameters;
  GaugeHeader* original = nullptr;
  GaugeHeader header{};                                    // the placement's own copy
  std::vector<std::unique_ptr<AnyElement>> elements;       // copies, in drawing order
  std::vector<std::unique_ptr<ElementHeader*[]>> lists;    // copied child lists
  std::vector<std::unique_ptr<char[]>> texts;              // string buffers
  std::vector<ElementView> views;                          // in drawing order
  // Every element's slots, refreshed each update before any element runs:
  // those of a plain table token, those of the BCD words and tokens above
  // the table, and those without a token (looked at each update in case a
  // gauge gave them one; padded to a multiple of four).
  std::vector<SlotFill> fills;
  std::vector<SimVar*> rare_slots;
  std::vector<SimVar*> unlinked_slots;
  std::vector<ElementCall> calls;                          // in drawing order; static images have none
  std::unique_ptr<ElementHeader*[]> roots;
};

struct EventLogEntry {
  int64_t cycle;
  uint32_t id;
  uint32_t value;
};

struct SoundLogEntry {
  int64_t cycle;
  std::string cue;
};

struct HostOptions {
  std::filesystem::path module;
  std::optional<std::filesystem::path> sound_library;  // none: the module is silent
  std::filesystem::path sound_root;                    // holds Sound/
  bool private_copy = true;
};

class Host {
 public:
  explicit Host(const HostOptions& options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Places every gauge of a panel: parameter text, SVC_INSTALL, then SVC_INIT,
  // in panel order. Throws UserError for a gauge the module does not have.
  void PlacePanel(const PanelConfig& panel);
  Placement& Place(const std::string& name, int x = 0, int y = 0,
                   std::optional<std::string> parameters = std::nullopt,
                   const std::string& window = "Main", std::optional<int> w = std::nullopt,
                   std::optional<int> h = std::nullopt);

  void RunCycle();
  void Run(int cycles);

  // One left click at gauge pixel x,y of the first placement of the gauge;
  // false when no rectangle is there.
  bool Click(const std::string& gauge, int x, int y);
  // Presses and holds for n update cycles; repeating rectangles repeat.
  bool Hold(const std::string& gauge, int x, int y, int cycles);
  // Sends a service code to every placement of the gauge.
  void Service(const std::string& gauge, int32_t code);
  // SVC_KILL to every placement, in panel order.
  void KillAll();
  // SVC_KILL to one placement, which then leaves the panel: the host no
  // longer calls it, and the other placements keep their order. The
  // placement is gone when this returns.
  void Kill(Placement& placement);

  Placement* Find(const std::string& gauge, int index = 0);
  std::vector<std::unique_ptr<Placement>>& placements() { return placements_; }
  const LinkageHeader& linkage() const { return *module_.linkage; }
  const ImportTableRecord& imports() const { return *module_.imports; }
  ServiceSlot* services() { return services_; }
  Sim& sim() { return sim_; }
  SoundStandIn& sound() { return sound_; }
  // Update cycles run so far: 64 bits, so that a run left going for years
  // does not wrap.
  int64_t cycle() const { return cycle_; }

  // What happened. Entries stay until every open cursor has taken them;
  // while no cursor is open, nothing is dropped.
  HostLog<EventLogEntry> events;
  HostLog<SoundLogEntry> sounds;
  // A reader's cursor, at the logs' current ends (or at the oldest kept
  // entries with `from_start`). The reader moves it as it takes entries.
  std::shared_ptr<LogCursor> OpenLogCursor(bool from_start = false);
  // Drops what every open cursor has taken (after each update cycle, and
  // whenever a reader moved).
  void TrimLogs();

  // Called after every update cycle (the readable account listens here).
  std::function<void(Host&)> after_cycle;

  // The host services the module reaches through the service table.
  void OnLookupVar(SimVar* var);
  void OnTriggerKeyEvent(uint32_t id, uint32_t value);
  void OnPlay(const char* path);
  uintptr_t OnElementListService(int service, ElementHeader* element, uint32_t argument);

 private:
  // The message for a gauge name the module does not have.
  std::string UnknownGauge(const std::string& name) const;
  void CopyElements(Placement& p, GaugeHeader* original);
  ElementHeader* CopyTree(Placement& p, ElementHeader* source);
  void ListSlots(Placement& p) const;
  static void ListCalls(Placement& p);
  static void CallGauge(Placement& p, int32_t code) {
    if (p.header.callback != nullptr) p.header.callback(&p.header, code, 0);
  }
  void Fire(const MouseRect& rect, int x, int y);
  // The panel-service table (services.cpp).
  void FillServiceTable();
  void Activate();
  void Deactivate();
  static void (*PlayObserver())(const char* path);

  LoadedModule module_;
  ServiceSlot services_[SERVICE_TABLE_SLOTS] = {};
  Sim sim_;
  SoundStandIn sound_;
  std::vector<std::unique_ptr<Placement>> placements_;
  std::vector<std::weak_ptr<LogCursor>> cursors_;
  int64_t cycle_ = 0;
  bool killed_ = false;
};

// The names nearest to a misspelt one: those (at most three) at the least
// distance, none when nothing is close.
std::vector<std::string> NearestNames(const std::string& wanted, const std::vector<std::string>& names);

// A placement without a height keeps its background picture's proportions
// at the width it is given (the gauge's own width when the panel gives none).
int DefaultHeight(const GaugeHeader& gauge, int width);

// The kind's name as the dump writes it.
const char* KindName(ElementKind kind);
