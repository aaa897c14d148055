#include "host/account.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "host/host.h"

namespace {
constexpr size_t kMaxTextsShown = 6;
// Two pictures taking turns this often: a flashing lamp.
constexpr int kFlashingChanges = 4;

// The display colours by name; others as #RRGGBB.
std::string ColourName(uint32_t colour_ref) {
  switch (colour_ref) {
    case 0x40FF40: return "green";
    case 0xFFFF00: return "cyan";
    case 0x3287FF: return "amber";
    case 0x1E1EFF: return "red";
    case 0x00FFFF: return "yellow";
    case 0xFFFFFF: return "white";
    case 0xD17812: return "blue";
    default: break;
  }
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour_ref & 0xFF, (colour_ref >> 8) & 0xFF,
                (colour_ref >> 16) & 0xFF);
  return text;
}

std::string ColourList(const std::vector<uint32_t>& colours) {
  std::string list;
  for (size_t c = 0; c < colours.size(); ++c) list += (c ? ", then " : " (") + ColourName(colours[c]);
  return list + ")";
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
}

void Account::Observe(Host& host) {
  if (!open_) return;
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    for (const ElementView& view : placements[i]->views) {
      if (view.element->kind == ElementKind::Icon) {
        Pictures& p = pictures_[{i, view.order}];
        if (p.started && view.picture != p.last) ++p.changes;
        if (std::find(p.seen.begin(), p.seen.end(), view.picture) == p.seen.end()) p.seen.push_back(view.picture);
        p.started = true;
        p.last = view.picture;
        continue;
      }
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
      auto it = std::find(w.texts.begin(), w.texts.end(), text);
      if (it == w.texts.end()) {
        w.texts.push_back(text);
        w.colours.push_back({});
        it = w.texts.end() - 1;
      }
      std::vector<uint32_t>& colours = w.colours[static_cast<size_t>(it - w.texts.begin())];
      if (std::find(colours.begin(), colours.end(), s->colour) == colours.end()) colours.push_back(s->colour);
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
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    std::string line;
    for (const auto& [key, w] : windows_) {
      if (key.first != i || w.texts.empty()) continue;
      if (!line.empty()) line += "; ";
      for (size_t t = 0; t < w.texts.size() && t < kMaxTextsShown; ++t) {
        line += (t ? ", \"" : "\"") + w.texts[t] + "\"";
        if (w.colours[t].size() > 1) line += ColourList(w.colours[t]);
      }
      if (w.texts.size() > kMaxTextsShown) line += " ...";
      if (w.flashed) line += " (flashing)";
    }
    if (!line.empty()) out_ << "  " << placements[i]->name << ": " << line << "\n";
    std::string icons;
    for (const auto& [key, p] : pictures_) {
      if (key.first != i || p.changes == 0) continue;
      icons += icons.empty() ? "" : "; ";
      icons += "element " + std::to_string(key.second) + " showed pictures";
      for (size_t n = 0; n < p.seen.size(); ++n) icons += (n ? ", " : " ") + std::to_string(p.seen[n]);
      if (p.changes >= kFlashingChanges && p.seen.size() == 2) icons += " (flashing)";
    }
    if (!icons.empty()) out_ << "  " << placements[i]->name << " pictures: " << icons << "\n";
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
