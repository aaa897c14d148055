// The host's lifecycle and its update cycle.
#include "host/host.h"

#include <algorithm>
#include <limits>

#include "frame/gauge_model.h"

Host::Host(const HostOptions& options) {
  FillServiceTable();
  // The load may throw: nothing refers to this host until it succeeded.
  module_ = LoadModule(options.module, services_, options.private_copy);
  Activate();
  // The sound library must be in the process before the module looks for it
  // (at the autopilot panel's install).
  if (options.sound_library && sound_.Open(*options.sound_library, options.sound_root)) {
    sound_.Observe(PlayObserver());
  }
}

Host::~Host() {
  Activate();
  KillAll();
  UnloadModule(module_);
  sound_.Observe(nullptr);
  Deactivate();
}

// ---- one update cycle ----------------------------------------------------------

namespace {
// The slots that did not keep the token they were listed with, and those
// without one, through the store's own lookup.
[[gnu::noinline]] void FillChanged(const VariableStore& vars, SimVar& slot) { vars.Fill(slot); }
[[gnu::noinline]] void FillUnlinked(const VariableStore& vars, const Placement& p) {
  for (SimVar* slot : p.unlinked_slots) vars.Fill(*slot);
}

void RefreshSlots(const VariableStore& vars, const Placement& p) {
  for (const SlotFill& f : p.fills) {
    if (f.slot->token == f.token) [[likely]] {
      VariableStore::FillFrom(*f.cell, *f.slot);
    } else {
      FillChanged(vars, *f.slot);
    }
  }
  for (SimVar* slot : p.rare_slots) vars.Fill(*slot);
  // Four at a time: the list is padded with slots that never get a token.
  uint32_t linked = 0;
  SimVar* const* unlinked = p.unlinked_slots.data();
  for (size_t i = 0, n = p.unlinked_slots.size(); i < n; i += 4) {
    linked |= unlinked[i]->token | unlinked[i + 1]->token | unlinked[i + 2]->token | unlinked[i + 3]->token;
  }
  if (linked != 0) [[unlikely]] FillUnlinked(vars, p);
}

// An icon shows picture trunc(value) within 0..n-1 (n is at least 1); NaN
// shows the first. Clamped before the conversion, so that the conversion
// only ever sees values within the range.
void ShowPicture(ElementView& view) {
  const uint32_t count = reinterpret_cast<const Icon*>(view.element)->picture_count;
  constexpr uint32_t kMaxCount = std::numeric_limits<int32_t>::max();
  const int32_t last = count == 0 ? 0 : static_cast<int32_t>(std::min(count, kMaxCount) - 1);
  const double value = view.value;
  if (!(value >= 1.0)) {
    view.picture = 0;
  } else if (value >= static_cast<double>(last)) {
    view.picture = last;
  } else {
    view.picture = SaturateInt(value);
  }
}

// Hidden elements run too: their callbacks decide when they show again.
void RunElements(const Placement& p) {
  for (const ElementCall& c : p.calls) {
    const ElementCallback update = *c.update;
    *c.result = update != nullptr ? update(c.element) : *c.fallback;
    if (c.icon != nullptr) ShowPicture(*c.icon);
  }
}
}  // namespace

void Host::RunCycle() {
  Activate();
  Touch();
  ++cycle_;
  sim_.Advance(1.0 / kCyclesPerSecond);
  for (auto& p : placements_) {
    CallGauge(*p, SVC_UPDATE);
    RefreshSlots(sim_.vars, *p);
    caller_ = p.get();
    RunElements(*p);
  }
  caller_ = nullptr;
  NotifyCycleEnd();
  TrimLogs();
}

void Host::Run(int cycles) {
  for (int i = 0; i < cycles; ++i) RunCycle();
}

// The slots of every element, listed once at placement by the token each
// holds then; each update refreshes them all before any element runs, and a
// slot whose token has changed since goes through the store's own lookup.
void Host::ListSlots(Placement& p) const {
  p.fills.clear();
  p.rare_slots.clear();
  p.unlinked_slots.clear();
  for (ElementView& view : p.views) {
    ForEachSlot(view.element, [&](SimVar& slot) {
      if (const VariableStore::Cell* cell = sim_.vars.PlainCell(slot.token)) {
        p.fills.push_back(SlotFill{&slot, cell, slot.token});
      } else if (slot.token != 0) {
        p.rare_slots.push_back(&slot);
      } else {
        p.unlinked_slots.push_back(&slot);
      }
    });
  }
  // The padding of the unlinked slots (the refresh looks at four at a time):
  // a slot of the host's that no gauge sees.
  static SimVar no_slot{};
  while (p.unlinked_slots.size() % 4 != 0) p.unlinked_slots.push_back(&no_slot);
}

// The update callbacks of every element in drawing order, each channel in
// its record's order (x before y; shifts before rotation).
void Host::ListCalls(Placement& p) {
  p.calls.clear();
  for (ElementView& view : p.views) {
    ElementHeader* e = view.element;
    const ElementKindRow& row = KindRow(e->kind);
    ElementView* icon = e->kind == ElementKind::Icon ? &view : nullptr;
    for (int i = 0; i < row.channel_count; ++i) {
      const ElementChannel& channel = row.channels[i];
      p.calls.push_back(ElementCall{e, &channel.update(*reinterpret_cast<AnyElement*>(e)), &SlotOf(e, channel).value,
                                    &(view.*channel.result), icon});
    }
  }
}


// ---- the mouse --------------------------------------------------------------

void Host::Fire(const MouseRect& rect, int x, int y) {
  Activate();
  Touch();
  if (rect.event_id != 0) {
    OnTriggerKeyEvent(rect.event_id, 0);
  } else if (rect.callback != nullptr) {
    MousePoint relative{x - rect.x, y - rect.y};
    rect.callback(&relative, MOUSE_LEFT_CLICK);
  }
}

const MouseRect* Host::Click(Placement& placement, int x, int y) {
  const MouseRect* rect = HitTest(placement.header.mouse, x, y);
  if (rect != nullptr) {
    caller_ = &placement;
    Fire(*rect, x, y);
    caller_ = nullptr;
  }
  return rect;
}

bool Host::Click(const std::string& gauge, int x, int y) {
  Placement* p = Find(gauge);
  return p != nullptr && Click(*p, x, y) != nullptr;
}

void Host::FireAgain(Placement& placement, const MouseRect& rect, int x, int y) {
  caller_ = &placement;
  Fire(rect, x, y);
  caller_ = nullptr;
}

const MouseRect* Host::Hold(Placement& placement, int x, int y, int cycles) {
  const MouseRect* rect = Click(placement, x, y);
  for (int i = 1; i <= cycles; ++i) {
    if (rect != nullptr && FiresWhileHeld(*rect, i)) FireAgain(placement, *rect, x, y);
    RunCycle();
  }
  return rect;
}

bool Host::Hold(const std::string& gauge, int x, int y, int cycles) {
  Placement* p = Find(gauge);
  if (p == nullptr) {
    Run(cycles);
    return false;
  }
  return Hold(*p, x, y, cycles) != nullptr;
}

namespace {
// The gauge's own pixels, at least one each way.
std::pair<int64_t, int64_t> OwnPixels(const Placement& p, const GaugeSize& size) {
  const auto [w, h] = size(p);
  return {std::max(w, 1), std::max(h, 1)};
}

// The least whole number at or above n / d (d > 0).
int64_t CeilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }
}  // namespace

std::optional<GaugePoint> FindGaugePoint(Host& host, const std::string& window, int x, int y, const GaugeSize& size) {
  auto& placements = host.placements();
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
    Placement& p = **it;
    if (p.window_id != window) continue;
    // In 64 bits: a placement near the end of the range does not wrap round.
    if (x < p.x || y < p.y || x >= int64_t{p.x} + p.w || y >= int64_t{p.y} + p.h) continue;
    const auto [gw, gh] = OwnPixels(p, size);
    return GaugePoint{&p, static_cast<int>((int64_t{x} - p.x) * gw / p.w), static_cast<int>((int64_t{y} - p.y) * gh / p.h)};
  }
  return std::nullopt;
}

// Window pixel px + d of a placement at px, w wide, with gw pixels of its
// own, is its gauge pixel floor(d * gw / w): those of the gauge pixels from a
// up to b are the window pixels from px + ceil(a * w / gw) up to
// px + ceil(b * w / gw).
std::vector<ClickArea> ClickAreas(Host& host, const std::string& window, const GaugeSize& size) {
  std::vector<ClickArea> areas;
  auto& placements = host.placements();
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
    const Placement& p = **it;
    if (p.window_id != window || p.w <= 0 || p.h <= 0) continue;
    const auto [gw, gh] = OwnPixels(p, size);
    const int64_t right = int64_t{p.x} + p.w, bottom = int64_t{p.y} + p.h;
    for (const MouseRect* r = p.header.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
      if (!TakesClick(*r)) continue;
      const int64_t left = std::max<int64_t>(p.x, p.x + CeilDiv(int64_t{r->x} * p.w, gw));
      const int64_t top = std::max<int64_t>(p.y, p.y + CeilDiv(int64_t{r->y} * p.h, gh));
      const int64_t end_x = std::min(right, p.x + CeilDiv((int64_t{r->x} + r->w) * p.w, gw));
      const int64_t end_y = std::min(bottom, p.y + CeilDiv((int64_t{r->y} + r->h) * p.h, gh));
      if (end_x <= left || end_y <= top) continue;
      areas.push_back(ClickArea{static_cast<int>(left), static_cast<int>(top), static_cast<int>(end_x - left),
                                static_cast<int>(end_y - top), &p, r});
    }
    areas.push_back(ClickArea{p.x, p.y, p.w, p.h, &p, nullptr});
  }
  return areas;
}

// ---- the end of a cycle ------------------------------------------------------

CycleSubscription Host::SubscribeCycleEnd(std::function<void(Host&)> observer) {
  CycleSubscription::List& list = *cycle_end_;
  const uint64_t id = list.next_id++;
  (list.notifying ? list.arriving : list.subscribers).push_back(CycleSubscription::Subscriber{id, std::move(observer)});
  return CycleSubscription(cycle_end_, id);
}

// A subscriber that arrives during the notification hears the next cycle; one
// that leaves is not called again, and is let go once the notification is over
// (it may be the observer that is running).
void Host::NotifyCycleEnd() {
  CycleSubscription::List& list = *cycle_end_;
  list.notifying = true;
  for (CycleSubscription::Subscriber& s : list.subscribers) {
    if (s.live) s.observer(*this);
  }
  list.notifying = false;
  if (list.gone) {
    std::erase_if(list.subscribers, [](const CycleSubscription::Subscriber& s) { return !s.live; });
    list.gone = false;
  }
  if (!list.arriving.empty()) [[unlikely]] {
    for (CycleSubscription::Subscriber& s : list.arriving) {
      if (s.live) list.subscribers.push_back(std::move(s));
    }
    list.arriving.clear();
  }
}

CycleSubscription::CycleSubscription(CycleSubscription&& other) noexcept
    : list_(std::move(other.list_)), id_(other.id_) {
  other.list_.reset();
}

CycleSubscription& CycleSubscription::operator=(CycleSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    list_ = std::move(other.list_);
    id_ = other.id_;
    other.list_.reset();
  }
  return *this;
}

void CycleSubscription::Reset() {
  const std::shared_ptr<List> list = list_.lock();
  list_.reset();
  if (!list) return;
  for (std::vector<Subscriber>* where : {&list->subscribers, &list->arriving}) {
    auto it = std::find_if(where->begin(), where->end(), [this](const Subscriber& s) { return s.id == id_; });
    if (it == where->end()) continue;
    if (list->notifying) {
      it->live = false;
      list->gone = true;
    } else {
      where->erase(it);
    }
    return;
  }
}

// ---- the logs ---------------------------------------------------------------

std::shared_ptr<LogCursor> Host::OpenLogCursor(bool from_start) {
  auto cursor = std::make_shared<LogCursor>();
  cursor->events = from_start ? events.first_index() : events.end_index();
  cursor->sounds = from_start ? sounds.first_index() : sounds.end_index();
  cursors_.push_back(cursor);
  return cursor;
}

void Host::TrimLogs() {
  if (events.empty() && sounds.empty()) return;
  uint64_t events_taken = events.end_index(), sounds_taken = sounds.end_index();
  bool any = false;
  for (size_t i = 0; i < cursors_.size();) {
    const std::shared_ptr<LogCursor> cursor = cursors_[i].lock();
    if (!cursor) {
      cursors_.erase(cursors_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    any = true;
    events_taken = std::min(events_taken, cursor->events);
    sounds_taken = std::min(sounds_taken, cursor->sounds);
    ++i;
  }
  if (!any) return;
  events.DropBefore(events_taken);
  sounds.DropBefore(sounds_taken);
}
