#include "host/io/gauge_reference.h"

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

#include "fcu/link_layout.h"
#include "frame/host_names.h"
#include "host/host.h"
#include "host/io/gauge_needs.h"
#include "host/io/mouse_words.h"
#include "host/sim/sim.h"
#include "resources/bitmap_list.h"

namespace {
// The three gauges that read a parameter text (the module reads it at
// SVC_INSTALL); every other gauge ignores one.
struct ParameterText {
  const char* gauge;
  const char* takes;
  const char* example;
};
constexpr ParameterText kParameterTexts[] = {
    {"E/WD",
     "the flap extension of each of the aircraft's flap detents, from retracted upwards, numbers separated by "
     "minus signs, each read with \"%f\", in any unit (degrees, say: only their ratios to the last count); "
     "without one, six evenly spaced detents",
     "0-8-14-22-32"},
    {"Warnings", "the stall threshold: one number read with \"%f\"; 25000 without a parameter", "25000"},
    {"Throttle", "the reverse-travel scale: one number read with \"%f\"; 1.0 without a parameter", "1.0"},
};

const ParameterText* ParameterOf(const std::string& gauge) {
  for (const ParameterText& p : kParameterTexts) {
    if (gauge == p.gauge) return &p;
  }
  return nullptr;
}

// What the companion display reads in each field of the link blocks.
struct FieldMeaning {
  const char* key;
  const char* means;
};
constexpr FieldMeaning kFieldMeanings[] = {
    {"NDMode", "the ND's mode as a decimal digit: 0 for LS, PLN and MAP, 1 for ARC, PLAN and ENG"},
    {"MapMode", "with NDMode, the mode selector: 0 LS or ENG, 1 MAP or ARC, 2 PLN or PLAN"},
    {"Item", "the option keys lit, two hexadecimal digits: CSTR 01, WPT 02, VORD 04, NDB 08, ARPT 10"},
    {"Range", "the range in nautical miles, three digits: 010, 020, 040, 080, 160, 320"},
    {"FDMode", "the flight-director key lit: 0 none, 1 FD, 2 LS"},
};

const char* FieldMeaningOf(const char* key) {
  for (const FieldMeaning& f : kFieldMeanings) {
    if (std::string(key) == f.key) return f.means;
  }
  return "";
}

std::string CursorName(int32_t cursor) {
  switch (cursor) {
    case CURSOR_NONE: return "none";
    case CURSOR_UP: return "up";
    case CURSOR_DOWN: return "down";
    case CURSOR_HAND: return "hand";
    default: return std::to_string(cursor);
  }
}

std::string MouseName(uint32_t flags) {
  if (flags == MOUSE_LEFT_REPEAT) return "left, repeats while held";
  if (flags == MOUSE_LEFT_CLICK) return "left click";
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", flags);
  return hex;
}

std::string Hex(uint32_t id) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", id);
  return hex;
}

void SlotTokens(const ElementHeader* e, std::set<uint32_t>& tokens) {
  ForEachSlot(e, [&](const SimVar& v) {
    if (v.token != 0) tokens.insert(v.token);
  });
  if (e->children != nullptr) {
    for (ElementHeader** child = e->children; *child != nullptr; ++child) SlotTokens(*child, tokens);
  }
}

Json DescribeGauge(const GaugeHeader& g) {
  Json j;
  j["name"] = g.name;
  const std::string name = g.name;
  const int width = static_cast<int>(g.width_mm);
  j["size_mm"] = {{"w", width}, {"h", DefaultHeight(g, width)}};
  const ElementHeader* root = g.elements != nullptr ? g.elements[0] : nullptr;
  const BitmapEntry* background = root != nullptr ? FindBitmap(root->bitmap) : nullptr;
  j["background"] = background == nullptr
                        ? Json(nullptr)
                        : Json{{"bitmap", background->id}, {"w", background->width}, {"h", background->height}};
  // Drawn pixel for pixel at its background's size; a line without a size
  // gives the header's width, which is not always that.
  const int native_w = background != nullptr ? static_cast<int>(background->width) : width;
  const int native_h = background != nullptr ? static_cast<int>(background->height) : DefaultHeight(g, width);
  j["native_size"] = {{"w", native_w}, {"h", native_h}};
  const ParameterText* parameter = ParameterOf(name);
  j["parameter"] = parameter != nullptr ? Json(parameter->takes) : Json(nullptr);
  j["parameter_example"] = parameter != nullptr ? Json(parameter->example) : Json(nullptr);
  j["panel_line"] = "gaugeNN=VARN!" + name + ", x, y, " + std::to_string(native_w) + ", " + std::to_string(native_h) +
                    (parameter != nullptr ? std::string(", ") + parameter->example : std::string());
  Json areas = Json::array();
  for (const MouseRect* r = g.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
    if (r->type != MOUSE_CHILD) continue;
    Json a = {{"x", r->x}, {"y", r->y}, {"w", r->w}, {"h", r->h}, {"cursor", CursorName(r->cursor)},
              {"mouse", MouseName(r->flags)}};
    if (r->event_id != 0) {
      const EventRow* event = FindEvent(r->event_id);
      // An id the host's table lacks has no name: null, not a text made from none.
      a["event"] = {{"id", r->event_id}, {"name", event != nullptr ? Json(event->name) : Json(nullptr)}};
    } else {
      a["event"] = nullptr;
    }
    a["callback"] = r->event_id == 0 && r->callback != nullptr;
    const MouseWords* words = FindMouseWords(g.name, r->x, r->y);
    a["legend"] = words != nullptr ? Json(words->legend) : Json(nullptr);
    a["click"] = words != nullptr ? Json(words->click) : Json(nullptr);
    a["hold"] = words != nullptr && words->hold != nullptr ? Json(words->hold) : Json(nullptr);
    a["inside"] = r->x >= 0 && r->y >= 0 && r->x + r->w <= native_w && r->y + r->h <= native_h;
    areas.push_back(std::move(a));
  }
  j["mouse_areas"] = std::move(areas);
  std::set<uint32_t> tokens;
  if (root != nullptr) SlotTokens(root, tokens);
  j["variables"] = tokens;
  // What it reads of the host, its slots and its own look-ups, and the events
  // it sends, by name, as the gauge declares them.
  Json reads = Json::array(), sends = Json::array();
  if (const GaugeDeclaration* d = FindGaugeDeclaration(name)) {
    for (uint32_t token : d->reads) {
      const FoundHostVariable v = FindHostVariable(token);
      std::string shown = v.row != nullptr ? v.row->name : std::to_string(token);
      if (v.engine >= 0) shown += " (engine " + std::to_string(v.engine + 1) + ")";
      reads.push_back({{"token", token}, {"name", shown}, {"means", v.row != nullptr ? v.row->meaning : ""}});
    }
    for (uint32_t id : d->sends) {
      const HostEventName* e = FindHostEvent(id);
      sends.push_back({{"id", id}, {"name", e != nullptr ? e->name : std::to_string(id)},
                       {"means", e != nullptr ? e->meaning : ""}});
    }
  }
  j["reads"] = std::move(reads);
  j["sends"] = std::move(sends);
  // How it works with the other gauges.
  Json needs = Json::array(), feeds = Json::array();
  for (const GaugeLink& link : kGaugeLinks) {
    const bool to_this = link.to == nullptr ? name != link.from : name == link.to;
    if (to_this)
      needs.push_back({{"gauge", link.from}, {"gives", link.gives}, {"required", link.without != nullptr}});
    if (name == link.from) feeds.push_back({{"gauge", link.to != nullptr ? Json(link.to) : Json("every gauge")}, {"gives", link.gives}});
  }
  j["needs"] = std::move(needs);
  j["feeds"] = std::move(feeds);
  const LinkBlockLayout* block = name == "FCU" ? &kNdPassData : name == "FD" ? &kPassData : nullptr;
  if (block != nullptr) {
    Json fields = Json::array();
    for (size_t i = 0; i < block->field_count; ++i) {
      const LinkFieldLayout& f = block->fields[i];
      fields.push_back({{"key", f.key}, {"offset", f.offset}, {"bytes", kLinkFieldSize}, {"text", std::string(f.prefix) + "..."},
                        {"means", FieldMeaningOf(f.key)}});
    }
    j["link_block"] = {{"name", block->name}, {"bytes", block->size}, {"fields", std::move(fields)}};
  } else {
    j["link_block"] = nullptr;
  }
  return j;
}

// Markdown table cells hold no bar.
std::string Cell(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}
}  // namespace

Json GaugeReference(const LinkageHeader& linkage) {
  Json gauges = Json::array();
  for (GaugeHeader* const* g = LinkageGauges(linkage); *g != nullptr; ++g) gauges.push_back(DescribeGauge(**g));
  return gauges;
}

std::string GaugeReferenceMarkdown(const LinkageHeader& linkage) {
  const Json gauges = GaugeReference(linkage);
  std::ostringstream out;
  out << "# The gauges of VARN.gau\n\n"
         "Generated by `varn-panel gauges` from the module's `Linkage`; do not edit by hand.\n\n"
         "A panel file places a gauge with a line in a window section, in the window's design units:\n\n"
         "    gaugeNN=VARN!Name, x, y[, w[, h]][, parameter text]\n\n"
         "Each gauge below has a ready line at its native size, the size of its background picture,\n"
         "where it is drawn pixel for pixel. Without w the gauge takes its header's width, which is\n"
         "not always its native width; without h the height keeps its background's proportions.\n"
         "Mouse areas are in pixels of the background picture, origin top left.\n\n"
         "Every gauge needs Autopilot2 on the panel for its sounds: Autopilot2 loads the sound\n"
         "library for the whole module.\n\n"
         "| Gauge | Native size (px) | Without a size | Ready panel line |\n|---|---|---|---|\n";
  auto size = [](const Json& s) { return std::to_string(s["w"].get<int>()) + " × " + std::to_string(s["h"].get<int>()); };
  for (const Json& g : gauges) {
    const std::string name = g["name"];
    std::string anchor;
    for (char c : name) {
      if (std::isalnum(static_cast<unsigned char>(c))) anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      else if (c == ' ') anchor += '-';
    }
    out << "| [" << Cell(name) << "](#" << anchor << ") | " << size(g["native_size"]) << " | " << size(g["size_mm"])
        << " | `" << Cell(g["panel_line"].get<std::string>()) << "` |\n";
  }
  for (const Json& g : gauges) {
    const std::string name = g["name"];
    out << "\n## " << name << "\n\n";
    out << "    " << g["panel_line"].get<std::string>() << "\n\n";
    out << "- Native size: " << size(g["native_size"]) << " px";
    if (!g["background"].is_null()) out << " (background bitmap " << Hex(g["background"]["bitmap"]) << ")";
    out << "; without a size in the line: " << size(g["size_mm"]) << "\n";
    out << "- Parameter: ";
    if (g["parameter"].is_null()) out << "none (a parameter text is ignored)\n";
    else out << g["parameter"].get<std::string>() << "; for example `" << g["parameter_example"].get<std::string>() << "`\n";
    for (const Json& n : g["needs"]) {
      out << "- Needs " << n["gauge"].get<std::string>() << ": " << n["gives"].get<std::string>()
          << (n["required"].get<bool>() ? "" : " (works without it)") << "\n";
    }
    for (const Json& f : g["feeds"]) out << "- Gives " << f["gauge"].get<std::string>() << ": " << f["gives"].get<std::string>() << "\n";
    std::string vars;
    for (const Json& t : g["variables"]) vars += (vars.empty() ? "" : ", ") + std::to_string(t.get<uint32_t>());
    out << "- Host variables in its elements' slots: " << (vars.empty() ? "none" : vars) << "\n";
    auto names = [&](const Json& list, const char* number) {
      std::string text;
      for (const Json& v : list)
        text += (text.empty() ? "" : ", ") + v["name"].get<std::string>() + " (" + std::to_string(v[number].get<uint32_t>()) + ")";
      return text.empty() ? std::string("none") : text;
    };
    out << "- Reads (slots and look-ups): " << names(g["reads"], "token") << "\n";
    out << "- Sends (events, which change the host's variables): " << names(g["sends"], "id") << "\n";
    if (!g["link_block"].is_null()) {
      const Json& b = g["link_block"];
      out << "- Link block `" << b["name"].get<std::string>() << "` (" << b["bytes"] << " bytes), shared with the "
          << "companion display; each field 10 bytes of text ending in a zero:\n\n"
          << "| Field | Offset | Text | Means |\n|---|---|---|---|\n";
      for (const Json& f : b["fields"]) {
        out << "| " << f["key"].get<std::string>() << " | " << f["offset"] << " | `" << f["text"].get<std::string>()
            << "` | " << Cell(f["means"].get<std::string>()) << " |\n";
      }
    }
    if (g["mouse_areas"].empty()) {
      out << "- Mouse areas: none\n";
      continue;
    }
    out << "\n| x, y | w × h | Control | Click | Hold | Cursor | Sends |\n|---|---|---|---|---|---|---|\n";
    for (const Json& a : g["mouse_areas"]) {
      std::string sends = "—";
      if (!a["event"].is_null()) {
        sends = "event " + std::to_string(a["event"]["id"].get<uint32_t>());
        if (!a["event"]["name"].is_null()) sends += " " + a["event"]["name"].get<std::string>();
      }
      std::string legend = a["legend"].is_null() ? "?" : a["legend"].get<std::string>();
      if (!a["inside"].get<bool>()) legend += " (reaches past the background; that part cannot be clicked)";
      out << "| " << a["x"] << ", " << a["y"] << " | " << a["w"] << " × " << a["h"] << " | " << Cell(legend) << " | "
          << Cell(a["click"].is_null() ? "?" : a["click"].get<std::string>()) << " | "
          << Cell(a["hold"].is_null() ? "—" : a["hold"].get<std::string>()) << " | " << a["cursor"].get<std::string>()
          << " | " << Cell(sends) << " |\n";
    }
  }
  return out.str();
}

PanelReading PanelReadingFor(const LinkageHeader& linkage, ScreenSize screen) {
  PanelReading reading;
  reading.screen = screen;
  const LinkageHeader* module = &linkage;
  reading.gauge_size = [module](const std::string& name, std::optional<int> w) -> std::optional<std::pair<int, int>> {
    const GaugeHeader* g = FindGauge(*module, name);
    if (g == nullptr) return std::nullopt;
    const int width = w.value_or(static_cast<int>(g->width_mm));
    return std::make_pair(width, DefaultHeight(*g, width));
  };
  reading.nearest_names = [module](const std::string& name) {
    std::vector<std::string> names;
    for (GaugeHeader* const* g = LinkageGauges(*module); *g != nullptr; ++g) {
      if ((*g)->name != nullptr) names.emplace_back((*g)->name);
    }
    return NearestNames(name, names);
  };
  return reading;
}
