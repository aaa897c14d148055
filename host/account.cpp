/*
 * Turns a run into a text report, phase by phase. BeginPhase notes the cycle, the lengths of the
 * event and sound lists and the number of lit elements; Observe then merges what each element
 * shows into two maps keyed by placement index and drawing order. EndPhase writes the differences
 * and the merged maps to the stream. Beginning a phase closes one still open, and outside a phase
 * the other two calls do nothing.
 */
#include "host/account.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "host/host.h"
#include "host/link_blocks.h"

namespace {
constexpr size_t kMaxTextsShown = 6;

int LitElements(Host& host) {
  int lit = 0;
  for (auto& p : host.placements()) {
    for (const ElementView& view : p->views) lit += (view.element->flags & DRAW_LIT) != 0;
  }
  return lit;
}
}  // namespace

void Account::BeginPhase(Host& host, const std::string& name) {
  if (open_) EndPhase(host);
  phase_ = name;
  open_ = true;
  start_cycle_ = host.cycle();
  start_events_ = host.events.size();
  start_sounds_ = host.sounds.size();
  start_lit_ = LitElements(host);
  moving_.clear();
  // What moved is told from where things stood when the phase began, so that
  // a switch thrown at its first line counts (nothing stands anywhere before
  // the first update); the windows tell only what the phase showed.
  if (host.cycle() > 0) Observe(host);
  windows_.clear();
}

namespace {
// A template because Moving is a private type of Account, which a free function cannot name but
// can deduce from its argument.
template <typename Moving>
void ObserveMoving(Moving& m, const ElementView& view) {
  if (view.element->kind == ElementKind::Icon) {
    m.pictures.insert(view.picture);
    return;
  }
  const bool sprite = view.element->kind == ElementKind::Sprite;
  const double value = sprite ? view.value_y : view.value;
  // A NaN taken first would stay as both bounds, since comparisons with it are false, and an
  // infinity would widen the range for good. A sprite is skipped when either its shift or its turn
  // is not finite.
  if (!std::isfinite(value) || (sprite && !std::isfinite(view.value_r))) return;
  m.needle = true;
  // The first value sets both bounds. Starting from the default 0 would report a needle moving
  // between 200 and 210 as 0 to 210.
  m.lowest = m.seen ? std::min(m.lowest, value) : value;
  m.highest = m.seen ? std::max(m.highest, value) : value;
  if (sprite) {
    m.lowest_turn = m.seen ? std::min(m.lowest_turn, view.value_r) : view.value_r;
    m.highest_turn = m.seen ? std::max(m.highest_turn, view.value_r) : view.value_r;
  }
  m.seen = true;
}
}  // namespace

void Account::Observe(Host& host) {
  if (!open_) return;
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    for (const ElementView& view : placements[i]->views) {
      if (view.element->kind == ElementKind::Needle || view.element->kind == ElementKind::Icon ||
          view.element->kind == ElementKind::Sprite) {
        ObserveMoving(moving_[{i, view.order}], view);
        continue;
      }
      if (view.element->kind != ElementKind::StringElement) continue;
      const auto* s = reinterpret_cast<const StringElement*>(view.element);
      Window& w = windows_[{i, view.order}];
      const bool hidden = (view.element->flags & DRAW_HIDDEN) != 0;
      // One change from visible to hidden counts as flashing, provided the window has shown a text
      // that is not blank in this phase. A window hidden from the start of the phase does not
      // count.
      if (w.seen && hidden && !w.last_hidden) w.flashed = w.flashed || !w.texts.empty();
      w.seen = true;
      w.last_hidden = hidden;
      if (hidden || s->text == nullptr) continue;
      std::string text(s->text);
      const bool blank = text.find_first_not_of(' ') == std::string::npos;
      if (blank) continue;
      // Each distinct text is kept once, while last follows every sighting: A, B, A leaves the
      // list A, B and last A.
      if (std::find(w.texts.begin(), w.texts.end(), text) == w.texts.end()) w.texts.push_back(text);
      w.last = text;
    }
  }
}

void Account::EndPhase(Host& host) {
  if (!open_) return;
  open_ = false;
  const int cycles = host.cycle() - start_cycle_;
  out_ << "== " << phase_ << " (" << cycles / kCyclesPerSecond << " s) ==\n";
  const VariableStore& vars = host.sim().vars;
  char aircraft[128];
  std::snprintf(aircraft, sizeof aircraft, "  aircraft: %.0f ft indicated, %.0f kt, %s\n",
                vars.Get(74), vars.Get(61), vars.Get(60) != 0 ? "on the ground" : "airborne");
  out_ << aircraft;
  // Only the totals are compared, so one element going dark as another lights up prints nothing.
  const int lit = LitElements(host);
  if (lit != start_lit_) out_ << "  panel lighting: " << start_lit_ << " -> " << lit << " elements lit\n";
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    std::string line;
    for (const auto& [key, w] : windows_) {
      if (key.first != i || w.texts.empty()) continue;
      if (!line.empty()) line += "; ";
      // A window that went through many texts: the first and the last.
      if (w.texts.size() > kMaxTextsShown) {
        line += "\"" + w.texts.front() + "\" .. \"" + w.last + "\"";
      } else {
        for (size_t t = 0; t < w.texts.size(); ++t) line += (t ? ", \"" : "\"") + w.texts[t] + "\"";
      }
      if (w.flashed) line += " (flashing)";
    }
    if (!line.empty()) out_ << "  " << placements[i]->name << ": " << line << "\n";
    // What moved: needles by the range they swept, icons by the pictures
    // they showed (both by drawing order).
    std::string moved;
    for (const auto& [key, m] : moving_) {
      if (key.first != i) continue;
      char item[96] = "";
      // The drawing order in the key serves here as an index into views, so views must stay stored
      // in that order; at() throws for an order beyond the end.
      const bool sprite = placements[i]->views.at(static_cast<size_t>(key.second)).element->kind ==
                          ElementKind::Sprite;
      // Movement under half a unit is left out: 10.0 to 10.4 is not reported, 10.0 to 10.6 prints
      // as 10 to 11. For a sprite either the shift or the turn is enough, and both are then
      // printed.
      if (sprite && (m.highest - m.lowest >= 0.5 || m.highest_turn - m.lowest_turn >= 0.5)) {
        std::snprintf(item, sizeof item, "sprite %d shift %.0f to %.0f, turn %.0f to %.0f", key.second, m.lowest,
                      m.highest, m.lowest_turn, m.highest_turn);
      } else if (!sprite && m.needle && m.highest - m.lowest >= 0.5) {
        std::snprintf(item, sizeof item, "needle %d %.0f to %.0f", key.second, m.lowest, m.highest);
      } else if (m.pictures.size() > 1) {
        std::string pictures;
        // The set lists the pictures in ascending number, not in the order shown; snprintf cuts a
        // list too long for item.
        for (int p : m.pictures) pictures += (pictures.empty() ? "" : "/") + std::to_string(p);
        std::snprintf(item, sizeof item, "icon %d pictures %s", key.second, pictures.c_str());
      }
      if (item[0] == '\0') continue;
      moved += (moved.empty() ? "" : "; ") + std::string(item);
    }
    if (!moved.empty()) out_ << "  " << placements[i]->name << " moved: " << moved << "\n";
  }
  std::map<uint32_t, int> events;
  // Counting starts at the list length noted by BeginPhase, so events of earlier phases stay out.
  // The map prints them by id, not by time.
  for (size_t e = start_events_; e < host.events.size(); ++e) ++events[host.events[e].id];
  if (!events.empty()) {
    out_ << "  events:";
    for (const auto& [id, count] : events) {
      const EventRow* row = FindEvent(id);
      out_ << " " << (row != nullptr ? row->name : std::to_string(id)) << " x" << count;
    }
    out_ << "\n";
  }
  std::map<std::string, int> sounds;
  for (size_t s = start_sounds_; s < host.sounds.size(); ++s) ++sounds[host.sounds[s].cue];
  if (!sounds.empty()) {
    out_ << "  sounds:";
    for (const auto& [cue, count] : sounds) out_ << " " << cue << " x" << count;
    out_ << "\n";
  }
  // The display link blocks as the companion sees them at the phase's end.
  for (const LinkBlockLayout* block : kLinkBlocks) {
    // A block gets a line only if its owner is found in the host and the read yields texts.
    if (host.Find(LinkBlockOwner(*block)) == nullptr) continue;
    if (auto texts = ReadLinkBlock(*block)) out_ << "  link: " << LinkBlockLine(*block, texts) << "\n";
  }
}
