/*
 * Carries out the page's edit lines on the live placements and turns the result back into panel
 * file text. Line parses a command, changes a placement of the host and marks its entry; Text
 * gathers the marked and the added entries and has them applied to the text read at the start.
 * Entries point at the host's placements, so both Find and Text match them against the host's list
 * before using them. Line numbers count in the text as first read: edits go onto original_ each
 * time, while on_disk_ follows the saves.
 */
#include "host/serve/editor.h"

#include <cstdlib>
#include <sstream>

#include "host/errors.h"
#include "host/io/gauge_reference.h"
#include "host/io/panel_edit.h"
#include "host/io/text.h"
#include "host/words.h"

namespace fs = std::filesystem;

namespace {
// What follows the first `n` words of the line.
std::string After(const std::string& line, size_t n) {
  // Keeps the blanks inside the rest, which splitting into words would lose: After("edit param 3 a
  // b", 3) gives "a  b" with both spaces. A line with fewer words, or nothing after them, gives
  // "".
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  const size_t from = line.find_first_not_of(" \t", at);
  return from == std::string::npos ? "" : line.substr(from);
}
}  // namespace

PanelEditor::PanelEditor(fs::path file, Host& host, const PanelConfig& panel)
    : file_(std::move(file)), host_(host) {
  original_ = on_disk_ = ReadTextFile(file_.string(), "panel file");
  // Pairs the panel's gauges, counted across the windows, with the host's placements by position,
  // so the host must hold them in the same order with none removed yet. After a window of 3
  // gauges, the next window's first gauge takes placement 3, counting from 0.
  size_t i = 0;
  for (const PanelWindow& w : panel.windows) {
    sections_.emplace_back(w.name, w.section);
    for (const PanelGauge& g : w.gauges) {
      if (i < host.placements().size()) entries_.push_back(Entry{host.placements()[i].get(), g.line, w.section});
      ++i;
    }
  }
}

PanelEditor::Entry* PanelEditor::Find(long index) {
  // The index counts the host's placements as they stand now, so the numbers after a removed one
  // shift down. The entry is therefore found by its pointer and not by its own position.
  auto& placed = host_.placements();
  if (index < 0 || static_cast<size_t>(index) >= placed.size()) return nullptr;
  for (Entry& e : entries_) {
    if (e.placement == placed[static_cast<size_t>(index)].get()) return &e;
  }
  return nullptr;
}

std::string PanelEditor::Text() const {
  std::vector<GaugeEdit> edits;
  std::vector<GaugeAddition> additions;
  for (const Entry& e : entries_) {
    // A placement the panel no longer has (killed by a script) keeps its line.
    bool present = false;
    // Only addresses are compared, so a removed placement is not read.
    for (auto& p : host_.placements()) present = present || p.get() == e.placement;
    if (!present) continue;
    const Placement& p = *e.placement;
    if (e.line > 0 && !e.touched) continue;  // its line as it was
    // Place and size go together, taken from the live placement, even if one of them alone was
    // edited. The parameter is set only after an edit param: "" then stands for one that was
    // cleared.
    if (e.line > 0) {
      GaugeEdit edit;
      edit.line = e.line;
      edit.x = p.x;
      edit.y = p.y;
      edit.w = p.w;
      edit.h = p.h;
      if (e.parameter) edit.parameters = p.parameters.value_or("");
      edits.push_back(std::move(edit));
    } else {
      // Needs no touched mark: an added gauge is written with the place, size and parameter it has
      // now, later moves included.
      additions.push_back(GaugeAddition{e.section, p.name, p.x, p.y, p.w, p.h, p.parameters});
    }
  }
  // Starts from original_ at every save, so a second save carries the first one's edits too.
  // Applied to on_disk_, a gauge added before the first save would come in twice.
  return EditPanelText(original_, file_.string(), edits, additions);
}

std::string PanelEditor::Line(const std::string& line, const std::vector<std::string>& windows, std::string& reply) {
  const std::vector<std::string> w = Words(line);
  const std::string verb = w.size() > 1 ? w[1] : "";
  auto expected = [&](const std::string& what) { return "edit: expected " + what + ", found \"" + line + "\""; };
  long n = 0, a = 0, b = 0;
  try {
    if ((verb == "move" || verb == "size") && w.size() == 5) {
      Entry* entry = WholeNumber(w[2], 0, 100000, n) ? Find(n) : nullptr;
      Placement* p = entry != nullptr ? entry->placement : nullptr;
      // A gauge may be moved to negative coordinates, but a side is at least 1 pixel.
      const long lo = verb == "move" ? -kMaxPanelCoordinate : 1;
      if (p == nullptr || !WholeNumber(w[3], lo, kMaxPanelCoordinate, a) || !WholeNumber(w[4], lo, kMaxPanelCoordinate, b))
        return expected("edit " + verb + " N " + (verb == "move" ? "X Y" : "W H") + " (a placement and whole numbers)");
      if (verb == "move") {
        p->x = static_cast<int>(a);
        p->y = static_cast<int>(b);
      } else {
        // Tested before either side is stored, so a refused size leaves the placement as it was;
        // 8192 itself passes.
        if (a > 8192 || b > 8192) return expected("a size of at most 8192 a side");
        p->w = static_cast<int>(a);
        p->h = static_cast<int>(b);
      }
      entry->touched = true;
    } else if (verb == "param" && w.size() >= 3) {
      Entry* entry = WholeNumber(w[2], 0, 100000, n) ? Find(n) : nullptr;
      if (entry == nullptr) return expected("edit param N TEXT");
      Placement* p = entry->placement;
      entry->touched = entry->parameter = true;
      const std::string text = After(line, 3);
      // Refused here as a save would refuse it.
      EditPanelText("[W]\ngauge00=VARN!X, 0, 0, 1, 1\n", "parameter", {GaugeEdit{2, {}, {}, {}, {}, text}});
      p->parameters = text.empty() ? std::nullopt : std::optional<std::string>(text);
      // Points into the string just stored, so it must be set after each change of p->parameters
      // and before the install reads it.
      p->header.parameters = p->parameters ? p->parameters->c_str() : nullptr;
      // The three gauges that read one read it at their install.
      host_.Service(p->name, SVC_INSTALL);
    } else if (verb == "add" && w.size() >= 6) {
      // The name is all that follows Y, so it may contain blanks. With no windows the upper bound
      // is -1 and no index passes.
      const std::string name = After(line, 5);
      if (!WholeNumber(w[2], 0, static_cast<long>(windows.size()) - 1, n) || !WholeNumber(w[3], -kMaxPanelCoordinate, kMaxPanelCoordinate, a) ||
          !WholeNumber(w[4], -kMaxPanelCoordinate, kMaxPanelCoordinate, b) || name.empty())
        return expected("edit add WINDOW X Y NAME");
      const std::string& window = windows[static_cast<size_t>(n)];
      std::string section;
      for (const auto& [id, s] : sections_) {
        if (id == window) section = s;
      }
      if (section.empty()) return expected("a window of the panel file");
      int native_w = 0, native_h = 0;
      for (const Json& g : GaugeReference(host_.linkage())) {
        if (g["name"] != name) continue;
        native_w = g["native_size"]["w"];
        native_h = g["native_size"]["h"];
      }
      // A width still 0 after the loop means that no gauge had this name.
      if (native_w == 0) return "edit: the module has no gauge named " + Quoted(name);
      // The title can differ from the panel file's name for the window, so it is taken from a
      // placement already there; a window without one uses its name.
      std::string title = window;
      for (auto& p : host_.placements()) {
        if (p->window_id == window) title = p->window;
      }
      Placement& p = host_.Place(name, static_cast<int>(a), static_cast<int>(b), std::nullopt, title, native_w, native_h);
      p.window_id = window;
      entries_.push_back(Entry{&p, 0, section});
    } else if ((verb == "diff" || verb == "save") && w.size() == 2) {
      const std::string text = Text();
      // Taken before on_disk_ changes, so a save answers with what it wrote. If writing throws,
      // on_disk_ keeps the old text and the next save tries again.
      const std::string diff = PanelLineDiff(on_disk_, text);
      if (verb == "save" && text != on_disk_) {
        SavePanelFile(file_, on_disk_, text);
        on_disk_ = text;
      }
      reply = diff.empty() ? "no change\n" : diff;
    } else {
      return expected("edit move N X Y | edit size N W H | edit param N TEXT | edit add WINDOW X Y NAME | edit diff | "
                      "edit save");
    }
  } catch (const UserError& e) {
    return std::string("edit: ") + e.what();
  }
  return "";
}
