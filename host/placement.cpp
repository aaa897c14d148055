// Placements: each placed gauge gets its own copy of the gauge header, of
// every element (depth first, which is also the drawing order) and of the
// text buffers; the module's cells stay shared.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/errors.h"
#include "host/host.h"
#include "resources/bitmap_list.h"

namespace {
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
  ListSlots(*p);
  Placement& placed = *p;
  placements_.push_back(std::move(p));
  Activate();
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
  Activate();
  for (auto& p : placements_) {
    if (p->name == gauge) CallGauge(*p, code);
  }
}

void Host::KillAll() {
  if (killed_) return;
  killed_ = true;
  Activate();
  for (auto& p : placements_) CallGauge(*p, SVC_KILL);
}

void Host::Kill(Placement& placement) {
  if (killed_) return;  // the end of the run killed every placement already
  for (auto it = placements_.begin(); it != placements_.end(); ++it) {
    if (it->get() != &placement) continue;
    Activate();
    CallGauge(placement, SVC_KILL);
    placements_.erase(it);
    return;
  }
}

Placement* Host::Find(const std::string& gauge, int index) {
  for (auto& p : placements_) {
    if (p->name == gauge && index-- == 0) return p.get();
  }
  return nullptr;
}

