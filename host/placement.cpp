// Placements: each placed gauge gets its own copy of the gauge header, of
// every element (depth first, which is also the drawing order) and of the
// text buffers; the module's cells stay shared.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <cstring>

#include "host/errors.h"
#include "host/host.h"
#include "host/words.h"
#include "resources/bitmap_list.h"

namespace {
// Edit distance.
size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit table is enough: after step i, row[j] is the cost of turning the first i
  // letters of a into the first j of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, because it is the diagonal of the next
      // column. "cat" to "cut" costs 1: only the middle letters add to the diagonal.
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}
}  // namespace

// The names nearest to a misspelt one: those (at most three) at the least
// distance, none when nothing is close.
std::vector<std::string> NearestNames(const std::string& wanted, const std::vector<std::string>& names) {
  if (wanted.size() > 64) return {};
  std::vector<std::pair<size_t, std::string>> scored;
  for (const std::string& name : names) {
    // A name that holds the other ("Altimeter", "Barometer") is as near as one typo.
    const std::string a = Lower(wanted), b = Lower(name);
    const bool holds = a.find(b) != std::string::npos || b.find(a) != std::string::npos;
    // An empty wanted name is found in every name, so it keeps its plain distance instead of
    // counting as near.
    const size_t d = holds && !a.empty() ? std::min<size_t>(1, Distance(a, b)) : Distance(a, b);
    // The limit grows with the name: 9 letters allow 4 edits, 3 letters allow 2.
    if (d <= std::max<size_t>(2, name.size() / 2)) scored.emplace_back(d, name);
  }
  // Stable, so names at the same distance keep their given order and the cut at three takes the
  // earliest.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && i < 3 && scored[i].first == scored[0].first; ++i)
    out.push_back(scored[i].second);
  return out;
}

// Keeps the proportions of the first root element's picture: at width 200, a 400 by 300 picture
// gives 150. Without a root or a picture with a positive width, the height equals the width.
int DefaultHeight(const GaugeHeader& gauge, int width) {
  const ElementHeader* root = gauge.elements != nullptr ? gauge.elements[0] : nullptr;
  const BitmapEntry* picture = root != nullptr ? FindBitmap(root->bitmap) : nullptr;
  if (picture == nullptr || picture->width <= 0) return width;
  return static_cast<int>(std::lround(static_cast<double>(width) * picture->height / picture->width));
}

void Host::PlacePanel(const PanelConfig& panel) {
  // Every name is checked before anything is placed, so a mistake is the
  // one message of a run.
  for (const PanelWindow& window : panel.windows) {
    for (const PanelGauge& g : window.gauges) {
      if (FindGauge(*module_.linkage, g.name) == nullptr) throw UserError(panel.file, g.line, UnknownGauge(g.name));
    }
  }
  std::map<std::string, int> titles;
  for (const PanelWindow& window : panel.windows) ++titles[window.title];
  for (const PanelWindow& window : panel.windows) {
    // Two windows titled Main in sections A and B get the ids "Main [A]" and "Main [B]"; a title
    // used once is its own id.
    const std::string id = titles[window.title] > 1 ? window.title + " [" + window.section + "]" : window.title;
    for (const PanelGauge& g : window.gauges) {
      // Place sets window_id to the bare title and makes the install and init calls; only
      // afterwards is the id replaced here.
      Place(g.name, g.x, g.y, g.parameters, window.title, g.w, g.h).window_id = id;
    }
  }
}

std::string Host::UnknownGauge(const std::string& name) const {
  std::vector<std::string> names;
  for (GaugeHeader* const* gauge = LinkageGauges(*module_.linkage); *gauge != nullptr; ++gauge) {
    if ((*gauge)->name != nullptr) names.emplace_back((*gauge)->name);
  }
  std::string message = "the module has no gauge named " + Quoted(name);
  const std::vector<std::string> nearest = NearestNames(name, names);
  if (!nearest.empty()) {
    message += "; did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i) message += (i ? " or \"" : "\"") + nearest[i] + "\"";
  }
  message += "? The gauges are:";
  for (size_t i = 0; i < names.size(); ++i) message += (i ? ", " : " ") + names[i];
  return message;
}

Placement& Host::Place(const std::string& name, int x, int y, std::optional<std::string> parameters,
                       const std::string& window, std::optional<int> w, std::optional<int> h) {
  GaugeHeader* original = FindGauge(*module_.linkage, name);
  if (original == nullptr) throw UserError(name, 0, "the module has no gauge of this name");
  auto p = std::make_unique<Placement>();
  p->id = ++placed_;
  p->name = name;
  p->window = window;
  p->window_id = window;
  p->x = x;
  p->y = y;
  p->w = w.value_or(static_cast<int>(original->width_mm));
  // The height follows from the width just chosen, so p->w has to be set first.
  p->h = h.value_or(DefaultHeight(*original, p->w));
  p->parameters = std::move(parameters);
  p->original = original;
  // A shallow copy: its pointers lead to the module's data until parameters and elements are
  // redirected below. The parameters pointer then leads into the string the Placement owns, which
  // must not change while the header is in use.
  p->header = *original;
  p->header.parameters = p->parameters ? p->parameters->c_str() : nullptr;
  CopyElements(*p, original);
  ListCalls(*p);
  // Taken before the move, which leaves p null. The object stays where it is on the heap, so the
  // reference holds while the list grows.
  Placement& placed = *p;
  placements_.push_back(std::move(p));
  Activate();
  Touch();
  CallGauge(placed, SVC_INSTALL);
  CallGauge(placed, SVC_INIT);
  // After the install and init, which may still give slots their tokens.
  ListSlots(placed);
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
  // The record's length depends on its kind, so only that many bytes are read from the source.
  std::memcpy(static_cast<void*>(copy.get()), source, KindRow(source->kind).record_size);
  ElementHeader* e = &copy->static_image.header;
  e->gauge = &p.header;
  if (e->kind == ElementKind::StringElement) {
    StringElement& s = copy->string;
    // The copied pointer still leads to the original's text, so the copy gets a zeroed buffer of
    // its own: a char_count of 5 gives 6 bytes, the last for the terminator.
    p.texts.push_back(std::make_unique<char[]>(static_cast<size_t>(s.char_count) + 1));
    s.text = p.texts.back().get();
  }
  p.elements.push_back(std::move(copy));
  // Listed before the recursion, so a parent comes before its children: a root with two leaves
  // gets 0, 1 and 2.
  p.views.push_back(ElementView{e, static_cast<int>(p.views.size())});
  if (source->children != nullptr) {
    size_t n = 0;
    while (source->children[n] != nullptr) ++n;
    auto list = std::make_unique<ElementHeader*[]>(n + 1);
    ElementHeader** children = list.get();
    p.lists.push_back(std::move(list));
    // An element without a child list skips this and keeps the null pointer it was copied with.
    e->children = children;
    for (size_t i = 0; i < n; ++i) children[i] = CopyTree(p, source->children[i]);
    children[n] = nullptr;
  }
  return e;
}

void Host::Service(const std::string& gauge, int32_t code) {
  Activate();
  Touch();
  for (auto& p : placements_) {
    if (p->name == gauge) CallGauge(*p, code);
  }
}

void Host::KillAll() {
  if (killed_) return;
  // Set before the calls, so a later KillAll or Kill sends no second SVC_KILL. The placements stay
  // in the list.
  killed_ = true;
  Activate();
  Touch();
  for (auto& p : placements_) CallGauge(*p, SVC_KILL);
}

void Host::Kill(Placement& placement) {
  if (killed_) return;  // the end of the run killed every placement already
  for (auto it = placements_.begin(); it != placements_.end(); ++it) {
    if (it->get() != &placement) continue;
    Activate();
    Touch();
    CallGauge(placement, SVC_KILL);
    // Destroys the placement, so the caller's reference is dead from here on; the kill call has to
    // come first.
    placements_.erase(it);
    return;
  }
}

Placement* Host::FindPlaced(uint64_t id) {
  for (auto& p : placements_) {
    if (p->id == id) return p.get();
  }
  return nullptr;
}

Placement* Host::Find(const std::string& gauge, int index) {
  for (auto& p : placements_) {
    // The index counts down only on a matching name: index 1 gives the second placement of that
    // gauge.
    if (p->name == gauge && index-- == 0) return p.get();
  }
  return nullptr;
}

