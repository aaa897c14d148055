#include "host/io/account.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string_view>

#include "host/host.h"
#include "host/devices/link_blocks.h"

namespace {
// Two pictures taking turns this often: a flashing lamp.
constexpr int kFlashingChanges = 4;
// Needles that moved less than this are not told.
constexpr double kSmallestMove = 0.5;

// The display colours by name; others as #RRGGBB.
std::string ColourName(uint32_t colour_ref) {
  switch (colour_ref) {
    case colours::kGreen: return "green";
    case colours::kCyan: return "cyan";
    case colours::kAmber: return "amber";
    case colours::kRed: return "red";
    case colours::kYellow: return "yellow";
    case colours::kWhite: return "white";
    case colours::kBlue: return "blue";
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

int LitElements(Host& host) {
  int lit = 0;
  for (auto& p : host.placements()) {
    for (const ElementView& view : p->views) lit += (view.element->flags & DRAW_LIT) != 0;
  }
  return lit;
}

void Widen(double& lowest, double& highest, double value, bool first) {
  lowest = first ? value : std::min(lowest, value);
  highest = first ? value : std::max(highest, value);
}
}  // namespace

// Forgets what the readouts showed, keeping the room their texts took.
void Account::ClearReadouts() {
  for (std::vector<Element>& elements : elements_) {
    for (Element& e : elements) {
      Readout& w = e.readout;
      w.text_count = 0;
      w.last.clear();
      w.last_kept = kNotKept;
      w.flashed = w.last_hidden = w.seen = false;
    }
  }
  Relist();
}

void Account::BeginPhase(Host& host, const std::string& name) {
  if (open_) EndPhase(host);
  phase_ = name;
  open_ = true;
  start_cycle_ = host.cycle();
  if (!start_) start_ = host.OpenLogCursor();
  start_->events = host.events.end_index();
  start_->sounds = host.sounds.end_index();
  start_lit_ = LitElements(host);
  notes_.clear();
  events_.clear();
  sounds_.clear();
  for (std::vector<Element>& elements : elements_) {
    for (Element& e : elements) {
      e.pictures.seen.clear();
      e.pictures.last = e.pictures.changes = 0;
      e.pictures.started = false;
      e.range = Range{};
    }
  }
  Relist();
  // What moved is told from where things stood when the phase began, so that
  // a switch thrown at its first line counts (nothing stands anywhere before
  // the first update); the readouts tell only what the phase showed.
  if (host.cycle() > 0) Observe(host);
  ClearReadouts();
}

// Of the texts that differ from the last one, one not seen before is looked
// for among the few kept. Looking at the same sight again changes nothing.
void Account::ObserveReadout(Readout& w, const ElementView& view) {
  const auto* s = reinterpret_cast<const StringElement*>(view.element);
  const bool hidden = (view.element->flags & DRAW_HIDDEN) != 0;
  if (w.seen && hidden && !w.last_hidden) w.flashed = w.flashed || w.text_count != 0;
  w.seen = true;
  w.last_hidden = hidden;
  if (hidden) return;
  if (s->text == nullptr) return;
  const std::string_view text(s->text);
  if (text.find_first_not_of(' ') == std::string_view::npos) return;
  if (!w.prepared) {
    for (std::string& t : w.texts) t.reserve(s->char_count);
    for (std::vector<uint32_t>& c : w.colours) c.reserve(4);
    w.last.reserve(s->char_count);
    w.prepared = true;
  }
  if (w.last_kept == kNotKept || text != w.last) {
    size_t kept = 0;
    while (kept < w.text_count && kept < kKeptTexts && w.texts[kept] != text) ++kept;
    if (kept == w.text_count && kept < kKeptTexts) {
      w.texts[kept].assign(text);
      w.colours[kept].clear();
      ++w.text_count;
    }
    w.last.assign(text);
    w.last_kept = kept < kKeptTexts ? kept : kNotKept;
  }
  if (w.last_kept == kNotKept) return;
  std::vector<uint32_t>& colours = w.colours[w.last_kept];
  if (std::find(colours.begin(), colours.end(), s->colour) == colours.end()) colours.push_back(s->colour);
}

// The logs are counted as the phase goes, so that they need not keep the
// phase's entries until it ends.
void Account::TakeLogs(Host& host) {
  for (; start_->events < host.events.end_index(); ++start_->events) ++events_[host.events.at(start_->events).id];
  for (; start_->sounds < host.sounds.end_index(); ++start_->sounds) {
    const std::string& cue = host.sounds.at(start_->sounds).cue;
    auto it = sounds_.find(cue);
    if (it == sounds_.end()) sounds_.emplace(cue, 1);
    else ++it->second;
  }
}

// A picture shown again changes nothing: the callers look at it only when
// it is another than the last (or the first).
void Account::ObservePictures(Pictures& p, int picture) {
  if (p.started) ++p.changes;
  if (std::find(p.seen.begin(), p.seen.end(), picture) == p.seen.end()) p.seen.push_back(picture);
  p.started = true;
  p.last = picture;
}

inline void Account::ObserveRange(Range& r, const ElementView& view, bool sprite) {
  const double value = sprite ? view.value_y : view.value;
  if (!std::isfinite(value) || (sprite && !std::isfinite(view.value_r))) return;
  Widen(r.lowest, r.highest, value, !r.seen);
  if (sprite) Widen(r.lowest_turn, r.highest_turn, view.value_r, !r.seen);
  r.sprite = sprite;
  r.seen = true;
}

void Account::Copy(RangeCopy& copy, const Range& r) {
  copy.seen = r.seen;
  copy.sprite = r.sprite;
  copy.lowest = r.lowest;
  copy.highest = r.highest;
  copy.lowest_turn = r.lowest_turn;
  copy.highest_turn = r.highest_turn;
}

// After the elements' accounts have their room: the copies point into them.
void Account::List(Host& host) {
  Listed& listed = listed_;
  listed.placements.clear();
  listed.readouts.clear();
  listed.icons.clear();
  listed.ranges.clear();
  listed.others.clear();
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = *placements[i];
    const std::vector<ElementView>& views = p.views;
    listed.placements.push_back({p.id, views.data(), p.marks.data(), views.size()});
    std::vector<Element>& elements = elements_[i];
    for (size_t v = 0; v < views.size(); ++v) {
      const ElementView& view = views[v];
      const ElementMark* mark = &p.marks[v];
      Element& element = elements[static_cast<size_t>(view.order)];
      switch (view.element->kind) {
        case ElementKind::StringElement: listed.readouts.push_back({&view, mark, &element.readout}); break;
        case ElementKind::Icon: listed.icons.push_back({&view, mark, &element.pictures}); break;
        case ElementKind::Needle:
        case ElementKind::Sprite: {
          RangeCopy& copy = listed.ranges.emplace_back();
          copy.view = &view;
          copy.mark = mark;
          copy.range = &element.range;
          Copy(copy, element.range);
          break;
        }
        default: listed.others.push_back({&view, mark}); break;
      }
    }
  }
  listed.made = true;
}

namespace {
// The kinds the account tells nothing of.
bool Untold(ElementKind kind) {
  return kind != ElementKind::StringElement && kind != ElementKind::Icon && kind != ElementKind::Needle &&
         kind != ElementKind::Sprite;
}
}  // namespace

// Kind by kind, every view checked against its list first (so a list left
// from a placement that was killed, with another placed where it was, is
// found out). Each element's account depends on its own views alone, and
// looking at a view a second time in the same update changes nothing, so a
// panel whose lists went stale halfway may be looked at again whole.
bool Account::ObserveListed() {
  Listed& listed = listed_;
  const uint64_t seen = seen_;
  // An element unchanged since the last look kept its kind too: only those
  // that changed are looked at.
  for (const OtherCopy& copy : listed.others) {
    if (copy.mark->changed > seen && !Untold(copy.view->element->kind)) return false;
  }
  for (ReadoutCopy& copy : listed.readouts) {
    if (copy.readout->seen && copy.mark->changed <= seen) continue;
    const ElementView& view = *copy.view;
    if (view.element->kind != ElementKind::StringElement) return false;
    ObserveReadout(*copy.readout, view);
  }
  for (IconCopy& copy : listed.icons) {
    Pictures& pictures = *copy.pictures;
    if (pictures.started && copy.mark->changed <= seen) continue;
    const ElementView& view = *copy.view;
    if (view.element->kind != ElementKind::Icon) return false;
    if (pictures.started && view.picture == pictures.last) continue;
    ObservePictures(pictures, view.picture);
  }
  for (RangeCopy& copy : listed.ranges) {
    if (copy.seen && copy.mark->changed <= seen) continue;
    const ElementView& view = *copy.view;
    const ElementKind kind = view.element->kind;
    if (kind != ElementKind::Needle && kind != ElementKind::Sprite) return false;
    const bool sprite = kind == ElementKind::Sprite;
    // Within the range already seen: nothing widens.
    const double value = sprite ? view.value_y : view.value;
    if (copy.seen && copy.sprite == sprite && value >= copy.lowest && value <= copy.highest &&
        (!sprite || (view.value_r >= copy.lowest_turn && view.value_r <= copy.highest_turn)))
      continue;
    ObserveRange(*copy.range, view, sprite);
    Copy(copy, *copy.range);
  }
  return true;
}

void Account::ObserveViews(const Placement& p, std::vector<Element>& elements) const {
  for (size_t v = 0; v < p.views.size(); ++v) {
    const ElementView& view = p.views[v];
    Element& element = elements[static_cast<size_t>(view.order)];
    const bool changed = ChangedSince(p, v, seen_);
    const ElementHeader* e = view.element;
    switch (e->kind) {
      case ElementKind::StringElement:
        if (!element.readout.seen || changed) ObserveReadout(element.readout, view);
        break;
      case ElementKind::Icon:
        if (!element.pictures.started || view.picture != element.pictures.last)
          ObservePictures(element.pictures, view.picture);
        break;
      case ElementKind::Needle:
      case ElementKind::Sprite: ObserveRange(element.range, view, e->kind == ElementKind::Sprite); break;
      default: break;
    }
  }
}

bool Account::Align(const std::vector<std::unique_ptr<Placement>>& placements) {
  bool aligned = element_ids_.size() == placements.size();
  for (size_t i = 0; aligned && i < placements.size(); ++i) aligned = element_ids_[i] == placements[i]->id;
  if (aligned) return false;
  std::vector<std::vector<Element>> elements(placements.size());
  std::vector<uint64_t> ids(placements.size());
  for (size_t i = 0; i < placements.size(); ++i) {
    ids[i] = placements[i]->id;
    const auto was = std::find(element_ids_.begin(), element_ids_.end(), ids[i]);
    if (was != element_ids_.end()) elements[i] = std::move(elements_[static_cast<size_t>(was - element_ids_.begin())]);
  }
  elements_ = std::move(elements);
  element_ids_ = std::move(ids);
  return true;
}

void Account::Observe(Host& host) {
  if (!open_) return;
  TakeLogs(host);
  const uint64_t look = host.Look();
  auto& placements = host.placements();
  Listed& listed = listed_;
  // The lists stand while every placement and its views are those listed
  // (the elements' accounts then keep their places too).
  bool same = listed.made && listed.placements.size() == placements.size();
  if (Align(placements)) same = false;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = *placements[i];
    std::vector<Element>& elements = elements_[i];
    if (elements.size() < p.views.size()) {
      elements.resize(p.views.size());
      same = false;
    }
    if (same) {
      const ListedPlacement& was = listed.placements[i];
      same = was.id == p.id && was.views == p.views.data() && was.marks == p.marks.data() && was.count == p.views.size();
    }
  }
  if (!same) List(host);
  if (!ObserveListed()) {
    Relist();  // made again at the next update
    for (size_t i = 0; i < placements.size(); ++i) ObserveViews(*placements[i], elements_[i]);
  }
  seen_ = look;
}

// A huge value (1e300 ft) prints 300 digits: the line is as long as it needs
// to be, and keeps its end.
void Account::TellAircraft(Host& host) {
  const VariableStore& vars = host.sim().vars;
  const double altitude = vars.Get(tokens::kIndicatedAltitude), speed = vars.Get(tokens::kIndicatedAirspeed);
  const char* where = vars.Get(tokens::kOnGround) != 0 ? "on the ground" : "airborne";
  const char* const kAircraftLine = "  aircraft: %.0f ft indicated, %.0f kt, %s\n";
  std::string aircraft(static_cast<size_t>(std::max(0, std::snprintf(nullptr, 0, kAircraftLine, altitude, speed, where))), '\0');
  std::snprintf(aircraft.data(), aircraft.size() + 1, kAircraftLine, altitude, speed, where);
  out_ << aircraft;
}

// The texts each readout showed, but for one that only went on showing what
// it showed at the end of the phase before.
void Account::TellReadouts(const std::string& name, std::vector<Element>& elements) {
  std::string line;
  for (Element& element : elements) {
    const Readout& w = element.readout;
    if (w.text_count == 0) continue;
    std::string& told = element.told;
    const bool unchanged = w.text_count == 1 && w.texts[0] == told && !w.flashed;
    told = w.last;
    if (unchanged) continue;
    if (!line.empty()) line += "; ";
    // A readout that went through many texts: the first and the last.
    if (w.text_count > kMaxTextsShown) {
      line += "\"" + w.texts.front() + "\" .. \"" + w.last + "\"";
    } else {
      for (size_t t = 0; t < w.text_count; ++t) {
        line += (t ? ", \"" : "\"") + w.texts[t] + "\"";
        if (w.colours[t].size() > 1) line += ColourList(w.colours[t]);
      }
    }
    if (w.flashed) line += " (flashing)";
  }
  if (!line.empty()) out_ << "  " << name << ": " << line << "\n";
}

void Account::TellMoves(const std::string& name, const std::vector<Element>& elements) {
  std::string moved;
  for (size_t order = 0; order < elements.size(); ++order) {
    const Range& r = elements[order].range;
    if (!r.seen) continue;
    const int shown_order = static_cast<int>(order);
    char item[96] = "";
    if (r.sprite && (r.highest - r.lowest >= kSmallestMove || r.highest_turn - r.lowest_turn >= kSmallestMove)) {
      std::snprintf(item, sizeof item, "sprite %d shift %.0f to %.0f, turn %.0f to %.0f", shown_order, r.lowest,
                    r.highest, r.lowest_turn, r.highest_turn);
    } else if (!r.sprite && r.highest - r.lowest >= kSmallestMove) {
      std::snprintf(item, sizeof item, "needle %d %.0f to %.0f", shown_order, r.lowest, r.highest);
    }
    if (item[0] != '\0') moved += (moved.empty() ? "" : "; ") + std::string(item);
  }
  if (!moved.empty()) out_ << "  " << name << " moved: " << moved << "\n";
}

void Account::TellPictures(const std::string& name, const std::vector<Element>& elements) {
  std::string icons;
  for (size_t order = 0; order < elements.size(); ++order) {
    const Pictures& p = elements[order].pictures;
    if (p.changes == 0) continue;
    icons += icons.empty() ? "" : "; ";
    icons += "element " + std::to_string(order) + " showed pictures";
    for (size_t n = 0; n < p.seen.size(); ++n) icons += (n ? ", " : " ") + std::to_string(p.seen[n]);
    if (p.changes >= kFlashingChanges && p.seen.size() == 2) icons += " (flashing)";
  }
  if (!icons.empty()) out_ << "  " << name << " pictures: " << icons << "\n";
}

void Account::TellLogs() {
  if (!events_.empty()) {
    out_ << "  events:";
    for (const auto& [id, count] : events_) {
      const EventRow* row = FindEvent(id);
      out_ << " " << (row != nullptr ? row->name : std::to_string(id)) << " x" << count;
    }
    out_ << "\n";
  }
  if (!sounds_.empty()) {
    out_ << "  sounds:";
    for (const auto& [cue, count] : sounds_) out_ << " " << cue << " x" << count;
    out_ << "\n";
  }
}

// The display link blocks as the companion sees them at the phase's end.
void Account::TellLinks(Host& host) {
  for (LinkBlockReader& reader : links_) {
    const LinkBlockLayout& block = reader.block();
    if (host.Find(LinkBlockOwner(block)) == nullptr) continue;
    if (reader.Read()) out_ << "  link: " << LinkBlockLine(block, reader.Texts()) << "\n";
  }
}

void Account::EndPhase(Host& host) {
  if (!open_) return;
  open_ = false;
  const int64_t cycles = host.cycle() - start_cycle_;
  out_ << "== " << phase_ << " (" << cycles / kCyclesPerSecond << " s) ==\n";
  TellAircraft(host);
  for (const std::string& note : notes_) out_ << "  crew: " << note << "\n";
  auto& placements = host.placements();
  if (Align(placements)) Relist();  // a placement killed since the last update
  for (size_t i = 0; i < placements.size(); ++i) {
    const std::string& name = placements[i]->name;
    TellReadouts(name, elements_[i]);
    TellMoves(name, elements_[i]);
    TellPictures(name, elements_[i]);
  }
  const int lit = LitElements(host);
  if (lit != start_lit_) out_ << "  panel lighting: " << start_lit_ << " -> " << lit << " elements lit\n";
  TakeLogs(host);
  TellLogs();
  TellLinks(host);
}
