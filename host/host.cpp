// The host's lifecycle and its update cycle.
#include "host/host.h"

#include <algorithm>

#include "frame/gauge_model.h"

namespace {
double Call(ElementCallback callback, ElementHeader* e, double fallback) {
  return callback != nullptr ? callback(e) : fallback;
}
}  // namespace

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

void Host::RunCycle() {
  Activate();
  ++cycle_;
  sim_.Advance(1.0 / kCyclesPerSecond);
  for (auto& p : placements_) {
    CallGauge(*p, SVC_UPDATE);
    for (SimVar* slot : p->slots) sim_.vars.Fill(*slot);
    for (ElementView& view : p->views) RunElement(view);
  }
  if (after_cycle) after_cycle(*this);
  TrimLogs();
}

void Host::Run(int cycles) {
  for (int i = 0; i < cycles; ++i) RunCycle();
}

// The slots of every element in drawing order, listed once at placement:
// each update refreshes them all before any element runs.
void Host::ListSlots(Placement& p) {
  p.slots.clear();
  for (ElementView& view : p.views) {
    auto* any = reinterpret_cast<AnyElement*>(view.element);
    switch (view.element->kind) {
      case ElementKind::StaticImage: break;
      case ElementKind::Needle: p.slots.push_back(&any->needle.var); break;
      case ElementKind::StringElement:
        for (SimVar& slot : any->string.slots) p.slots.push_back(&slot);
        break;
      case ElementKind::Slider:
        p.slots.push_back(&any->slider.x_var);
        p.slots.push_back(&any->slider.y_var);
        break;
      case ElementKind::Icon: p.slots.push_back(&any->icon.var); break;
      case ElementKind::MovingImage:
        p.slots.push_back(&any->moving_image.x_var);
        p.slots.push_back(&any->moving_image.y_var);
        break;
      case ElementKind::Sprite:
        p.slots.push_back(&any->sprite.h_var);
        p.slots.push_back(&any->sprite.v_var);
        p.slots.push_back(&any->sprite.r_var);
        break;
    }
  }
}

// Hidden elements run too: their callbacks decide when they show again.
void Host::RunElement(ElementView& view) {
  ElementHeader* e = view.element;
  auto* any = reinterpret_cast<AnyElement*>(e);
  switch (e->kind) {
    case ElementKind::StaticImage: break;
    case ElementKind::Needle: view.value = Call(any->needle.update, e, any->needle.var.value); break;
    case ElementKind::StringElement:
      view.value = Call(any->string.update, e, any->string.slots[0].value);
      break;
    case ElementKind::Slider:
      view.value = Call(any->slider.x_update, e, any->slider.x_var.value);
      view.value_y = Call(any->slider.y_update, e, any->slider.y_var.value);
      break;
    case ElementKind::Icon: {
      Icon& icon = any->icon;
      view.value = Call(icon.update, e, icon.var.value);
      // Picture trunc(value) within 0..n-1; NaN shows the first.
      const int32_t n = icon.picture_count == 0 ? 1 : SaturateInt(icon.picture_count);
      const int32_t picture = SaturateInt(view.value);
      view.picture = picture < 0 ? 0 : (picture > n - 1 ? n - 1 : picture);
      break;
    }
    case ElementKind::MovingImage:
      view.value = Call(any->moving_image.x_update, e, any->moving_image.x_var.value);
      view.value_y = Call(any->moving_image.y_update, e, any->moving_image.y_var.value);
      break;
    case ElementKind::Sprite:
      view.value = Call(any->sprite.h_update, e, any->sprite.h_var.value);
      view.value_y = Call(any->sprite.v_update, e, any->sprite.v_var.value);
      view.value_r = Call(any->sprite.r_update, e, any->sprite.r_var.value);
      break;
  }
}


// ---- the mouse --------------------------------------------------------------

void Host::Fire(const MouseRect& rect, int x, int y) {
  Activate();
  if (rect.event_id != 0) {
    OnTriggerKeyEvent(rect.event_id, 0);
  } else if (rect.callback != nullptr) {
    MousePoint relative{x - rect.x, y - rect.y};
    rect.callback(&relative, MOUSE_LEFT_CLICK);
  }
}

bool Host::Click(const std::string& gauge, int x, int y) {
  Placement* p = Find(gauge);
  const MouseRect* rect = p != nullptr ? HitTest(p->header.mouse, x, y) : nullptr;
  if (rect == nullptr) return false;
  Fire(*rect, x, y);
  return true;
}

bool Host::Hold(const std::string& gauge, int x, int y, int cycles) {
  Placement* p = Find(gauge);
  const MouseRect* rect = p != nullptr ? HitTest(p->header.mouse, x, y) : nullptr;
  if (rect != nullptr) Fire(*rect, x, y);
  for (int i = 1; i <= cycles; ++i) {
    if (rect != nullptr && FiresWhileHeld(*rect, i)) Fire(*rect, x, y);
    RunCycle();
  }
  return rect != nullptr;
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
