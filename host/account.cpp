#include "host/account.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "host/host.h"

namespace {
constexpr size_t kMaxTextsShown = 6;
constexpr size_t kMaxPicturesShown = 6;

int LitElements(Host& host) {
  int lit = 0;
  for (auto& p : host.placements()) {
    for (const ElementView& view : p->views) lit += (view.element->flags & DRAW_LIT) != 0;
  }
  return lit;
}

// Records an icon's picture when it differs from the last one recorded.
void NotePicture(std::vector<int>& pictures, int picture) {
  if (pictures.empty() || pictures.back() != picture) pictures.push_back(picture);
}
}  // namespace

void Account::BeginPhase(Host& host, const std::string& name) {
  if (open_) EndPhase(host);
  phase_ = name;
  open_ = true;
  start_cycle_ = host.cycle();
  start_events_ = host.events.size();
  start_sounds_ = host.sounds.size();
  windows_.clear();
  pictures_.clear();
  start_lit_ = LitElements(host);
  // Before the first update no icon has a picture yet.
  if (host.cycle() == 0) return;
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    for (const ElementView& view : placements[i]->views) {
      const bool shown = (view.element->flags & DRAW_HIDDEN) == 0;
      if (view.element->kind == ElementKind::Icon && shown) NotePicture(pictures_[{i, view.order}], view.picture);
    }
  }
}

void Account::Observe(Host& host) {
  if (!open_) return;
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    for (const ElementView& view : placements[i]->views) {
      const bool shown = (view.element->flags & DRAW_HIDDEN) == 0;
      if (view.element->kind == ElementKind::Icon && shown) NotePicture(pictures_[{i, view.order}], view.picture);
      if (view.element->kind != ElementKind::StringElement) continue;
      const auto* s = reinterpret_cast<const StringElement*>(view.element);
      Window& w = windows_[{i, view.order}];
      const bool hidden = (view.element->flags & DRAW_HIDDEN) != 0;
      if (w.seen && hidden && !w.last_hidden) w.flashed = w.flashed || !w.texts.empty();
      w.seen = true;
      w.last_hidden = hidden;
      if (hidden || s->text == nullptr) continue;
      std::string text(s->text);
      const bool blank = text.find_first_not_of(' ') == std::string::npos;
      if (blank) continue;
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
    for (const auto& [key, seen] : pictures_) {
      if (key.first != i || seen.size() < 2) continue;
      line += (line.empty() ? "picture #" : "; picture #") + std::to_string(key.second) + " ";
      for (size_t t = 0; t < seen.size() && t < kMaxPicturesShown; ++t) line += (t ? ">" : "") + std::to_string(seen[t]);
      if (seen.size() > kMaxPicturesShown) line += " ...";
    }
    if (!line.empty()) out_ << "  " << placements[i]->name << ": " << line << "\n";
  }
  std::map<uint32_t, int> events;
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
}
