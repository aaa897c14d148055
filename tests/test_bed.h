// The test bed: a fresh module instance under a host, with short ways to
// place gauges, run cycles, click and read what the crew sees.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/element_names.h"
#include "host/host.h"
#include "host/io/account.h"

// The E/WD's lines: memo line n shows memo slot n, message line n entry n
// of the message list; its power-up screen holds the message lines for the
// first updates.
namespace ewd {
inline std::string MemoLine(int n) { return "memo line " + std::to_string(n); }
inline std::string MessageLine(int n) { return "message line " + std::to_string(n); }
// Updates until the power-up screen has given way to the message list.
constexpr int kPowerUpCycles = 56;
// N1 of engines 1 to 4.
constexpr uint32_t kN1Tokens[4] = {tokens::EngineToken(tokens::kN1, 0), tokens::EngineToken(tokens::kN1, 1),
                                   tokens::EngineToken(tokens::kN1, 2), tokens::EngineToken(tokens::kN1, 3)};
}  // namespace ewd

// The INTEG LT knob of "Page Keys": its name and a point inside it.
namespace integ_lt {
constexpr const char* kKnob = "INTEG LT knob";
constexpr int kX = 30, kY = 30;
}  // namespace integ_lt

// A placement's element by its name (frame/element_names.h), or null.
inline ElementView* FindView(Placement& p, std::string_view name) {
  const ElementName* row = FindElementName(p.name, name);
  if (row == nullptr) return nullptr;
  for (ElementView& view : p.views) {
    if (NamesElement(*row, *view.element)) return &view;
  }
  return nullptr;
}

struct TestBed {
  explicit TestBed(bool with_sound = true, const char* module = VARN_MODULE_PATH)
      : host(Options(with_sound, module)) {}

  static HostOptions Options(bool with_sound, const char* module = VARN_MODULE_PATH) {
    HostOptions options;
    options.module = module;
    if (with_sound) options.sound_library = VARN_SOUND_LIBRARY;
    options.sound_root = VARN_SOUND_ROOT;
    options.private_copy = true;
    return options;
  }

  Placement& Place(const std::string& gauge, std::optional<std::string> parameters = std::nullopt) {
    return host.Place(gauge, 0, 0, std::move(parameters));
  }

  // The element of a placed gauge by its name (frame/element_names.h). A
  // gauge that is not placed, or a name it does not have, fails the test and
  // gives a blank stand-in, so that the test goes on to its next check.
  ElementView& View(const std::string& gauge, std::string_view name, int placement = 0) {
    Placement* p = host.Find(gauge, placement);
    if (ElementView* view = p != nullptr ? FindView(*p, name) : nullptr) return *view;
    ADD_FAILURE() << "no element \"" << name << "\" of \"" << gauge << "\" (placement " << placement << ")";
    return Blank();
  }

  // Elements go by name: a number is a drawing order, which ViewAt takes.
  ElementView& View(const std::string& gauge, int order, int placement = 0) = delete;

  // The element of a placed gauge by drawing order, for the checks that walk
  // every element; a missing one fails as above.
  ElementView& ViewAt(const std::string& gauge, int order, int placement = 0) {
    Placement* p = host.Find(gauge, placement);
    if (p == nullptr || order < 0 || static_cast<size_t>(order) >= p->views.size()) {
      ADD_FAILURE() << "no element " << order << " of \"" << gauge << "\" (placement " << placement << ")";
      return Blank();
    }
    return p->views[static_cast<size_t>(order)];
  }

  // A stand-in for an element that is not there.
  static ElementView& Blank() {
    // Large enough for any element record a test reads through it.
    static AnyElement blank;
    static char no_text[1] = "";
    static ElementView blank_view;
    blank.string = StringElement{};
    blank.string.header.kind = ElementKind::StringElement;
    blank.string.text = no_text;
    blank_view = ElementView{};
    blank_view.element = &blank.string.header;
    return blank_view;
  }

  template <typename Record>
  Record& Element(const std::string& gauge, std::string_view name, int placement = 0) {
    return *reinterpret_cast<Record*>(View(gauge, name, placement).element);
  }

  std::string Text(const std::string& gauge, std::string_view name, int placement = 0) {
    return Element<StringElement>(gauge, name, placement).text;
  }

  bool Hidden(const std::string& gauge, std::string_view name, int placement = 0) {
    return (View(gauge, name, placement).element->flags & DRAW_HIDDEN) != 0;
  }
  template <typename Record>
  Record& Element(const std::string& gauge, int order, int placement = 0) = delete;
  std::string Text(const std::string& gauge, int order, int placement = 0) = delete;
  bool Hidden(const std::string& gauge, int order, int placement = 0) = delete;

  void Set(uint32_t token, double value) { host.sim().vars.Pin(token, value); }
  double Get(uint32_t token) { return host.sim().vars.Get(token); }
  void Update(int cycles = 1) { host.Run(cycles); }

  // Events with this id sent since the start.
  int EventCount(uint32_t id) {
    int n = 0;
    for (const EventLogEntry& e : host.events) n += e.id == id;
    return n;
  }
  int SoundCount(const std::string& cue) {
    int n = 0;
    for (const SoundLogEntry& s : host.sounds) n += s.cue == cue;
    return n;
  }

  // ---- the E/WD, as the crew reads it ----
  // Its monitoring evaluates the aircraft on every call and posts what it
  // finds (ENGINE n OFF below 10 % N1, GEAR DOWN LOCKED with the gear down,
  // PRK BRK ...). Place it after the gauges under test, so that its lines
  // show what they wrote in the same update cycle.
  Placement& PlaceEwd(std::optional<std::string> parameters = std::nullopt) {
    return Place("E/WD", std::move(parameters));
  }
  // Engines running: the message list holds no ENGINE n OFF.
  void EnginesRunning() {
    for (uint32_t token : ewd::kN1Tokens) Set(token, 50.0);
  }
  // Past the E/WD's power-up screen.
  void PowerUp() { Update(ewd::kPowerUpCycles); }

  // Memo slot n (0 to 4) on the E/WD's memo line n.
  std::string Memo(int n) { return EwdText(ewd::MemoLine(n)); }
  // The five message lines (the message list, or a checklist).
  std::vector<std::string> MessageLines() {
    std::vector<std::string> lines;
    for (int n = 0; n < 5; ++n) lines.push_back(EwdText(ewd::MessageLine(n)));
    return lines;
  }
  // The non-empty message lines.
  std::vector<std::string> ListedMessages() {
    std::vector<std::string> listed;
    for (const std::string& line : MessageLines())
      if (!line.empty()) listed.push_back(line);
    return listed;
  }
  // How many message lines show exactly this text.
  int MessageLinesShowing(const std::string& text) {
    int n = 0;
    for (const std::string& line : MessageLines()) n += line == text;
    return n;
  }
  bool ShowsMessage(const std::string& text) { return MessageLinesShowing(text) > 0; }
  uint32_t MessageColour(int n) { return Element<StringElement>("E/WD", ewd::MessageLine(n)).colour; }

  // ---- the panel lighting, as the crew switches it ----
  // A click on the INTEG LT knob of "Page Keys" (placed at the first use)
  // where the knob stood otherwise at the last update; each click toggles
  // the lighting and plays SND_CLICK.
  void PanelLighting(bool on) {
    if (host.Find("Page Keys") == nullptr) Place("Page Keys");
    if ((View("Page Keys", integ_lt::kKnob).picture == 1) != on) host.Click("Page Keys", integ_lt::kX, integ_lt::kY);
  }

  Host host;

 private:
  std::string EwdText(const std::string& name) {
    if (host.Find("E/WD") == nullptr) {
      ADD_FAILURE() << "no E/WD on the panel";
      return "(no E/WD)";
    }
    return Text("E/WD", name);
  }
};

// The drawing order by which a dump lists a gauge's element, for the tests
// that read dumps of varn-panel runs: the element's place in the depth-first
// walk of the gauge's records, which is how the host lists them, found in a
// module loaded for the purpose (no gauge is installed). A name the gauge
// does not have fails the test and gives an order no dump has.
inline size_t DumpOrder(const std::string& gauge, std::string_view name) {
  TestBed bed(false);
  const GaugeHeader* header = FindGauge(bed.host.linkage(), gauge);
  const ElementName* row = FindElementName(gauge, name);
  size_t order = 0, found = SIZE_MAX;
  auto walk = [&](auto& self, ElementHeader* e) -> void {
    if (row != nullptr && NamesElement(*row, *e)) found = order;
    ++order;
    for (ElementHeader** child = e->children; child != nullptr && *child != nullptr; ++child) self(self, *child);
  };
  for (ElementHeader** root = header != nullptr ? header->elements : nullptr; root != nullptr && *root != nullptr; ++root)
    walk(walk, *root);
  if (found == SIZE_MAX) ADD_FAILURE() << "no element \"" << name << "\" of \"" << gauge << "\"";
  return found;
}
