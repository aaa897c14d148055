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
#include <utility>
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

// What an element showed at the host's last look (host/element_marks.cpp),
// and the look that found it different from the one before: the one
// comparison of an element's state, which the dump, the account and the
// renderer read instead of keeping copies of their own: the kind, the
// place, the value slots, the picture, the bitmap, the flags (the drawn
// marker among them), a text's bytes and colour, and a needle's angle as the
// renderer turned it. (The record's other fields are its declaration's.)
struct ElementMark {
  uint64_t changed = 0;  // the look that last found it different
  uint32_t kind = 0, bitmap = 0, flags = 0, colour = 0;
  int32_t x = 0, y = 0;
  int32_t picture = 0;
  uint64_t value = 0, value_y = 0, value_r = 0, angle = 0;  // the bits of the doubles
  bool text_null = true;
  std::string text;
  const char* from = nullptr;  // the buffer whose first text.size() + 1 bytes were `text`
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
  uint64_t id = 0;  // its host's own number for it, never given to another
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
  std::vector<ElementMark> marks;                          // by view, made at the first look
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

class Host;

// A subscription to the end of every update cycle. The host calls its
// subscribers in the order they subscribed; the handle unsubscribes when it
// goes (or on Reset), and may outlive the host.
class CycleSubscription {
 public:
  CycleSubscription() = default;
  ~CycleSubscription() { Reset(); }
  CycleSubscription(CycleSubscription&& other) noexcept;
  CycleSubscription& operator=(CycleSubscription&& other) noexcept;
  CycleSubscription(const CycleSubscription&) = delete;
  CycleSubscription& operator=(const CycleSubscription&) = delete;

  void Reset();
  bool active() const { return !list_.expired(); }

  // The host's list of subscribers.
  struct Subscriber {
    uint64_t id;
    std::function<void(Host&)> observer;
    bool live = true;
  };
  struct List {
    std::vector<Subscriber> subscribers;  // in subscription order
    std::vector<Subscriber> arriving;     // subscribed during a notification
    uint64_t next_id = 1;
    bool notifying = false;
    bool gone = false;  // a subscriber left during the notification
  };

 private:
  friend class Host;
  CycleSubscription(std::weak_ptr<List> list, uint64_t id) : list_(std::move(list)), id_(id) {}
  std::weak_ptr<List> list_;
  uint64_t id_ = 0;
};

// Told what each placement asks of the host's services while one is set: the
// variables it looks up and the events sent for it (by its callbacks, or by
// the host from its mouse rectangles). The declaration test watches; a run
// sets none, and the services then only test for it.
struct ServiceWatch {
  virtual ~ServiceWatch() = default;
  // `caller` is null for a call made outside any gauge's callback.
  virtual void LookedUp(const Placement* caller, uint32_t token) = 0;
  virtual void Sent(const Placement* caller, uint32_t id) = 0;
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

  // One left click at gauge pixel x,y of the placement: the rectangle that
  // took it (HitTest), null when none is there.
  const MouseRect* Click(Placement& placement, int x, int y);
  // The same at the first placement of the gauge; false when no rectangle is
  // there (or the panel does not place the gauge).
  bool Click(const std::string& gauge, int x, int y);
  // A rectangle of the placement that took a press fires again at the same
  // gauge pixel (a held repeating rectangle).
  void FireAgain(Placement& placement, const MouseRect& rect, int x, int y);
  // Presses and holds for n update cycles; repeating rectangles repeat.
  const MouseRect* Hold(Placement& placement, int x, int y, int cycles);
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
  // The placement of that id while it is placed; null once killed.
  Placement* FindPlaced(uint64_t id);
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

  // `observer` is called after every update cycle, after those that
  // subscribed before it, until the handle goes (the readable account, the
  // renderer's needles and the soak's checks listen here).
  [[nodiscard]] CycleSubscription SubscribeCycleEnd(std::function<void(Host&)> observer);

  // Looks at every element once for all the host ran since the last look
  // (an update cycle, a click, a placement, a kill): an element found
  // different from its mark takes the new look's number. A reader keeps the
  // number of the look it last read and reads again only what changed after
  // it (`ChangedSince`). Whatever writes an element's fields outside the
  // host's own calls (the renderer's drawn marker and needle angles, a test)
  // calls Touch(), and the next look compares again.
  uint64_t Look();
  void Touch() { looked_ = false; }

  void WatchServices(ServiceWatch* watch) { service_watch_ = watch; }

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
  void CallGauge(Placement& p, int32_t code) {
    const Placement* before = caller_;
    caller_ = &p;
    if (p.header.callback != nullptr) p.header.callback(&p.header, code, 0);
    caller_ = before;
  }
  void Fire(const MouseRect& rect, int x, int y);
  void NotifyCycleEnd();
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
  std::shared_ptr<CycleSubscription::List> cycle_end_ = std::make_shared<CycleSubscription::List>();
  int64_t cycle_ = 0;
  uint64_t placed_ = 0;  // placements made
  uint64_t looks_ = 0;   // looks made
  bool looked_ = false;  // nothing ran since the last look
  bool killed_ = false;
  // The placement whose callbacks run now, for a service watch.
  const Placement* caller_ = nullptr;
  ServiceWatch* service_watch_ = nullptr;
};

// ---- window points ------------------------------------------------------------
// A placement is drawn in its window at its position and size, scaled from
// its gauge's own pixels (its picture's size), in panel order: a later
// placement lies over an earlier one.

// Whether the placement's element changed after a reader's look `seen`
// (an element the host has not looked at yet counts as changed).
inline bool ChangedSince(const Placement& p, size_t index, uint64_t seen) {
  return index >= p.marks.size() || p.marks[index].changed > seen;
}
// Whether any of its elements did.
bool AnyChangedSince(const Placement& p, uint64_t seen);

// A placement's gauge in its own pixels, as the renderer draws it.
using GaugeSize = std::function<std::pair<int, int>(const Placement&)>;

// A window point in the placement on top there, in its gauge's own pixels.
struct GaugePoint {
  Placement* placement = nullptr;
  int x = 0, y = 0;
};
// The window is a placement's window_id. None when no placement is there.
std::optional<GaugePoint> FindGaugePoint(Host& host, const std::string& window, int x, int y, const GaugeSize& size);

// The window's points where a click lands, in window pixels, in the order
// they are looked at: for each placement from the top down, its rectangles
// that take a click (each within the placement's box), then the box itself
// without a rectangle, which takes the clicks that reach no rectangle of the
// placement. The first area that holds a point (right and bottom edges
// outside) says what a click there does, exactly as FindGaugePoint and
// HitTest find it.
struct ClickArea {
  int x = 0, y = 0, w = 0, h = 0;
  const Placement* placement = nullptr;
  const MouseRect* rect = nullptr;  // null: the placement's box
};
std::vector<ClickArea> ClickAreas(Host& host, const std::string& window, const GaugeSize& size);

// The names nearest to a misspelt one: those (at most three) at the least
// distance, none when nothing is close.
std::vector<std::string> NearestNames(const std::string& wanted, const std::vector<std::string>& names);

// A placement without a height keeps its background picture's proportions
// at the width it is given (the gauge's own width when the panel gives none).
int DefaultHeight(const GaugeHeader& gauge, int width);

// The kind's name as the dump writes it.
const char* KindName(ElementKind kind);
