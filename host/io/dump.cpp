#include "host/io/dump.h"

#include <cmath>
#include <cstdio>

#include "host/devices/link_blocks.h"
#include "host/io/text.h"

namespace {
// NaN and infinities are not JSON numbers; they are written as null.
Json Number(double v) {
  if (!std::isfinite(v)) return nullptr;
  return v;
}
}  // namespace

std::string ColourText(uint32_t colour_ref) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour_ref & 0xFF, (colour_ref >> 8) & 0xFF,
                (colour_ref >> 16) & 0xFF);
  return text;
}

Json DumpElement(const ElementView& view) {
  const ElementHeader* e = view.element;
  const auto* any = reinterpret_cast<const AnyElement*>(e);
  Json j;
  j["order"] = view.order;
  j["kind"] = KindName(e->kind);
  if (e->kind != ElementKind::StringElement) j["bitmap"] = e->bitmap;
  switch (e->kind) {
    case ElementKind::StaticImage: break;
    case ElementKind::StringElement: {
      const StringElement& s = any->string;
      j["text"] = s.text != nullptr ? std::string(s.text) : std::string();
      j["colour"] = ColourText(s.colour);
      j["value"] = Number(view.value);
      break;
    }
    case ElementKind::Icon:
      j["picture"] = view.picture;
      j["value"] = Number(view.value);
      break;
    case ElementKind::Needle: j["value"] = Number(view.value); break;
    case ElementKind::Slider:
    case ElementKind::MovingImage:
      j["x"] = Number(view.value);
      j["y"] = Number(view.value_y);
      break;
    case ElementKind::Sprite:
      j["shift_x"] = Number(view.value);
      j["shift_y"] = Number(view.value_y);
      j["rotation"] = Number(view.value_r);
      break;
  }
  j["flags"] = e->flags;
  j["hidden"] = (e->flags & DRAW_HIDDEN) != 0;
  j["lit"] = (e->flags & DRAW_LIT) != 0;
  return j;
}

Json DumpPlacement(const Placement& p) {
  Json j;
  j["name"] = p.name;
  j["window"] = p.window;
  j["x"] = p.x;
  j["y"] = p.y;
  j["w"] = p.w;
  j["h"] = p.h;
  // The gauge reads the panel file's bytes; the dump shows them as text.
  j["param"] = p.parameters ? Json(Utf8FromAnsi(*p.parameters)) : Json(nullptr);
  Json elements = Json::array();
  for (const ElementView& view : p.views) elements.push_back(DumpElement(view));
  j["elements"] = std::move(elements);
  return j;
}

Json Dumper::Dump(Host& host) {
  Json j;
  j["cycle"] = host.cycle();
  Json gauges = Json::array();
  for (auto& p : host.placements()) gauges.push_back(DumpPlacement(*p));
  j["gauges"] = std::move(gauges);
  Json events = Json::array();
  if (!seen_) seen_ = host.OpenLogCursor(true);
  for (uint64_t i = seen_->events; i < host.events.end_index(); ++i) {
    const EventLogEntry& e = host.events.at(i);
    events.push_back(Json{{"cycle", e.cycle}, {"id", e.id}, {"value", e.value}});
  }
  seen_->events = host.events.end_index();
  j["events"] = std::move(events);
  Json sounds = Json::array();
  for (uint64_t i = seen_->sounds; i < host.sounds.end_index(); ++i) {
    sounds.push_back(Json{{"cycle", host.sounds.at(i).cycle}, {"cue", host.sounds.at(i).cue}});
  }
  seen_->sounds = host.sounds.end_index();
  host.TrimLogs();
  j["sounds"] = std::move(sounds);
  Json vars = Json::object();
  for (const auto& [token, value] : host.sim().vars.All()) {
    if (VariableStore::IsBcd(token)) vars[std::to_string(token)] = StoredInt(value);
    else vars[std::to_string(token)] = Number(value);
  }
  j["vars"] = std::move(vars);
  // A block is listed while it exists and a gauge of the panel opens it (or
  // the script wrote it), so a block left by another run does not show.
  Json links = Json::object();
  for (const LinkBlockLayout* block : kLinkBlocks) {
    const bool used = host.Find(LinkBlockOwner(*block)) != nullptr || linked_.count(block->name) != 0;
    if (!used) continue;
    if (auto texts = ReadLinkBlock(*block)) links[block->name] = *texts;
  }
  j["links"] = std::move(links);
  return j;
}
