#include "host/host.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/numeric.h"
#include "host/errors.h"
#include "resources/bitmap_list.h"

// ---- the panel-service table ----------------------------------------------
//
// The module calls plain functions; they reach the host that is driving it.
// One host drives at a time, on one thread.

namespace {
Host* ActiveHost = nullptr;

void ServiceLookupVar(SimVar* var) {
  if (ActiveHost != nullptr && var != nullptr) ActiveHost->OnLookupVar(var);
}
void ServiceTriggerKeyEvent(uint32_t id, uint32_t value) {
  if (ActiveHost != nullptr) ActiveHost->OnTriggerKeyEvent(id, value);
}
void ServicePlayObserved(const char* path) {
  if (ActiveHost != nullptr) ActiveHost->OnPlay(path);
}

template <int N>
uintptr_t ServiceElementList0(ElementHeader* element) {
  return ActiveHost != nullptr ? ActiveHost->OnElementListService(N, element, 0) : 0;
}
template <int N>
uintptr_t ServiceElementList1(ElementHeader* element, uint32_t argument) {
  return ActiveHost != nullptr ? ActiveHost->OnElementListService(N, element, argument) : 0;
}

template <typename F>
ServiceSlot Slot(F f) {
  return reinterpret_cast<ServiceSlot>(f);
}

size_t RecordSize(ElementKind kind) {
  switch (kind) {
    case ElementKind::StaticImage: return sizeof(StaticImage);
    case ElementKind::Needle: return sizeof(Needle);
    case ElementKind::StringElement: return sizeof(StringElement);
    case ElementKind::Slider: return sizeof(Slider);
    case ElementKind::Icon: return sizeof(Icon);
    case ElementKind::MovingImage: return sizeof(MovingImage);
    case ElementKind::Sprite: return sizeof(Sprite);
  }
  return sizeof(ElementHeader);
}

// A placement without a height keeps its background picture's proportions
// at the width it is given (the gauge's own width when the panel gives none).
int DefaultHeight(const GaugeHeader& gauge, int width) {
  const ElementHeader* root = gauge.elements != nullptr ? gauge.elements[0] : nullptr;
  const BitmapEntry* picture = root != nullptr ? FindBitmap(root->bitmap) : nullptr;
  if (picture == nullptr || picture->width <= 0) return width;
  return static_cast<int>(std::lround(static_cast<double>(width) * picture->height / picture->width));
}

double Call(ElementCallback callback, ElementHeader* e, double fallback) {
  return callback != nullptr ? callback(e) : fallback;
}
}  // namespace

const char* KindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::StaticImage: return "StaticImage";
    case ElementKind::Needle: return "Needle";
    case ElementKind::StringElement: return "StringElement";
    case ElementKind::Slider: return "Slider";
    case ElementKind::Icon: return "Icon";
    case ElementKind::MovingImage: return "MovingImage";
    case ElementKind::Sprite: return "Sprite";
  }
  return "Unknown";
}

// ---- lifecycle ---------------------------------------------------------------

Host::Host(const HostOptions& options) {
  services_[SERVICE_LOOKUP_VAR] = Slot(ServiceLookupVar);
  services_[SERVICE_TRIGGER_KEY_EVENT] = Slot(ServiceTriggerKeyEvent);
  services_[SERVICE_ELEMENT_LIST[0]] = Slot(ServiceElementList0<1>);
  services_[SERVICE_ELEMENT_LIST[1]] = Slot(ServiceElementList1<2>);
  services_[SERVICE_ELEMENT_LIST[2]] = Slot(ServiceElementList0<3>);
  services_[SERVICE_ELEMENT_LIST[3]] = Slot(ServiceElementList0<4>);
  services_[SERVICE_ELEMENT_LIST[4]] = Slot(ServiceElementList1<5>);
  services_[SERVICE_ELEMENT_LIST[5]] = Slot(ServiceElementList0<6>);
  services_[SERVICE_ELEMENT_LIST[6]] = Slot(ServiceElementList0<7>);
  ActiveHost = this;
  // The sound library must be in the process before the module looks for it.
  if (options.sound_library && sound_.Open(*options.sound_library, options.sound_root)) {
    sound_.Observe(ServicePlayObserved);
  }
  module_ = LoadModule(options.module, services_, options.private_copy);
}

Host::~Host() {
  ActiveHost = this;
  KillAll();
  UnloadModule(module_);
  sound_.Observe(nullptr);
  if (ActiveHost == this) ActiveHost = nullptr;
}

void Host::PlacePanel(const PanelConfig& panel) {
  for (const PanelWindow& window : panel.windows) {
    for (const PanelGauge& g : window.gauges) {
      if (FindGauge(*module_.linkage, g.name) == nullptr)
        throw UserError(panel.file, g.line, "the module has no gauge named \"" + g.name + "\"");
    }
  }
  for (const PanelWindow& window : panel.windows) {
    for (const PanelGauge& g : window.gauges) Place(g.name, g.x, g.y, g.parameters, window.title, g.w, g.h);
  }
}

Placement& Host::Place(const std::string& name, int x, int y, std::optional<std::string> parameters,
                       const std::string& window, std::optional<int> w, std::optional<int> h) {
  GaugeHeader* original = FindGauge(*module_.linkage, name);
  if (original == nullptr) throw UserError(name, 0, "the module has no gauge of this name");
  auto p = std::make_unique<Placement>();
  p->name = name;
  p->window = window;
  p->x = x;
  p->y = y;
  p->w = w.value_or(static_cast<int>(original->width_mm));
  p->h = h.value_or(DefaultHeight(*original, p->w));
  p->parameters = std::move(parameters);
  p->original = original;
  p->header = *original;
  p->header.parameters = p->parameters ? p->parameters->c_str() : nullptr;
  CopyElements(*p, original);
  Placement& placed = *p;
  placements_.push_back(std::move(p));
  ActiveHost = this;
  CallGauge(placed, SVC_INSTALL);
  CallGauge(placed, SVC_INIT);
  return placed;
}

void Host::CopyElements(Placement& p, GaugeHeader* original) {
  size_t roots = 0;
  while (original->elements != nullptr && original->elements[roots] != nullptr) ++roots;
  p.roots = std::make_unique<ElementHeader*[]>(roots + 1);
  for (size_t i = 0; i < roots; ++i) p.roots[i] = CopyTree(p, original->elements[i]);
  p.roots[roots] = nullptr;
  p.header.elements = p.roots.get();
}

// Copies an element and its children depth first, which is also the drawing
// order in which the views are listed.
ElementHeader* Host::CopyTree(Placement& p, ElementHeader* source) {
  auto copy = std::make_unique<AnyElement>();
  std::memcpy(static_cast<void*>(copy.get()), source, RecordSize(source->kind));
  ElementHeader* e = &copy->static_image.header;
  e->gauge = &p.header;
  if (e->kind == ElementKind::StringElement) {
    StringElement& s = copy->string;
    p.texts.push_back(std::make_unique<char[]>(static_cast<size_t>(s.char_count) + 1));
    s.text = p.texts.back().get();
  }
  p.elements.push_back(std::move(copy));
  p.views.push_back(ElementView{e, static_cast<int>(p.views.size())});
  if (source->children != nullptr) {
    size_t n = 0;
    while (source->children[n] != nullptr) ++n;
    auto list = std::make_unique<ElementHeader*[]>(n + 1);
    ElementHeader** children = list.get();
    p.lists.push_back(std::move(list));
    e->children = children;
    for (size_t i = 0; i < n; ++i) children[i] = CopyTree(p, source->children[i]);
    children[n] = nullptr;
  }
  return e;
}

void Host::CallGauge(Placement& p, int32_t code) {
  if (p.header.callback != nullptr) p.header.callback(&p.header, code, 0);
}

void Host::Service(const std::string& gauge, int32_t code) {
  ActiveHost = this;
  for (auto& p : placements_) {
    if (p->name == gauge) CallGauge(*p, code);
  }
}

void Host::KillAll() {
  if (killed_) return;
  killed_ = true;
  ActiveHost = this;
  for (auto& p : placements_) CallGauge(*p, SVC_KILL);
}

Placement* Host::Find(const std::string& gauge, int index) {
  for (auto& p : placements_) {
    if (p->name == gauge && index-- == 0) return p.get();
  }
  return nullptr;
}

// ---- one update cycle ----------------------------------------------------------

void Host::RunCycle() {
  ActiveHost = this;
  ++cycle_;
  sim_.Advance(1.0 / kCyclesPerSecond);
  for (auto& p : placements_) {
    CallGauge(*p, SVC_UPDATE);
    for (ElementView& view : p->views) RefreshSlots(view.element);
    for (ElementView& view : p->views) RunElement(view);
  }
  if (after_cycle) after_cycle(*this);
}

void Host::Run(int cycles) {
  for (int i = 0; i < cycles; ++i) RunCycle();
}

void Host::RefreshSlots(ElementHeader* e) {
  auto* any = reinterpret_cast<AnyElement*>(e);
  const VariableStore& vars = sim_.vars;
  switch (e->kind) {
    case ElementKind::StaticImage: break;
    case ElementKind::Needle: vars.Fill(any->needle.var); break;
    case ElementKind::StringElement:
      for (SimVar& slot : any->string.slots) vars.Fill(slot);
      break;
    case ElementKind::Slider:
      vars.Fill(any->slider.x_var);
      vars.Fill(any->slider.y_var);
      break;
    case ElementKind::Icon: vars.Fill(any->icon.var); break;
    case ElementKind::MovingImage:
      vars.Fill(any->moving_image.x_var);
      vars.Fill(any->moving_image.y_var);
      break;
    case ElementKind::Sprite:
      vars.Fill(any->sprite.h_var);
      vars.Fill(any->sprite.v_var);
      vars.Fill(any->sprite.r_var);
      break;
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

// ---- the mouse -------------------------------------------------------------

// Child rectangles in list order; the first that holds the point and takes a
// left click wins.
const MouseRect* Host::HitTest(Placement& p, int x, int y) {
  for (const MouseRect* r = p.header.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
    if (r->type != MOUSE_CHILD) continue;
    if ((r->flags & MOUSE_LEFT_CLICK) == 0) continue;
    if (x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h) return r;
  }
  return nullptr;
}

void Host::Fire(const MouseRect& rect, int x, int y) {
  ActiveHost = this;
  if (rect.event_id != 0) {
    OnTriggerKeyEvent(rect.event_id, 0);
  } else if (rect.callback != nullptr) {
    MousePoint relative{x - rect.x, y - rect.y};
    rect.callback(&relative, MOUSE_LEFT_CLICK);
  }
}

bool Host::Click(const std::string& gauge, int x, int y) {
  Placement* p = Find(gauge);
  if (p == nullptr) return false;
  const MouseRect* rect = HitTest(*p, x, y);
  if (rect == nullptr) return false;
  Fire(*rect, x, y);
  return true;
}

bool Host::Hold(const std::string& gauge, int x, int y, int cycles) {
  Placement* p = Find(gauge);
  const MouseRect* rect = p != nullptr ? HitTest(*p, x, y) : nullptr;
  if (rect != nullptr) Fire(*rect, x, y);
  const bool repeats = rect != nullptr && (rect->flags & MOUSE_REPEAT_BIT) != 0;
  for (int i = 1; i <= cycles; ++i) {
    if (repeats && i % kRepeatCycles == 0) Fire(*rect, x, y);
    RunCycle();
  }
  return rect != nullptr;
}

// ---- host services -------------------------------------------------------------

void Host::OnLookupVar(SimVar* var) { sim_.vars.Fill(*var); }

void Host::OnTriggerKeyEvent(uint32_t id, uint32_t value) {
  events.push_back(EventLogEntry{cycle_, id, value});
  ApplyEvent(sim_, id, value);
}

void Host::OnPlay(const char* path) { sounds.push_back(SoundLogEntry{cycle_, CueName(path)}); }

uintptr_t Host::OnElementListService(int service, ElementHeader* element, uint32_t argument) {
  element_service_calls.push_back(ElementServiceCall{service, element, argument});
  return static_cast<uintptr_t>(service) * 1000 + argument;
}
