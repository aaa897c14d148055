/*
 * Builds the JSON texts that pages receive, one function for each kind of message, from values the
 * caller passes in. Nothing is remembered between calls, so the caller keeps whatever must carry
 * over, such as the log indices to go on from. Each function assembles a Json value and dumps it
 * at the end. The state, inspector, recording and error messages are dumped through Text, and
 * readings that may not be finite go through Number first.
 */
#include "host/serve/messages.h"

#include <algorithm>
#include <cmath>

#include "host/io/dump.h"
#include "host/serve/token_names.h"
#include "resources/sound_cues.h"

namespace {
// JSON has no NaN or infinity, so such a value becomes null; a reader of these fields has to
// accept null in place of a number.
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Outside text (the script's name and phases, the companion's link fields)
// may hold bytes that are not UTF-8: they are replaced.
std::string Text(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

std::string HelloMessage(int client, const std::vector<HelloWindow>& windows, const std::vector<HelloGauge>& gauges,
                         const std::vector<uint32_t>& failure_keys, const std::string& script,
                         const std::vector<std::string>* edit_gauge_names) {
  Json window_list = Json::array();
  for (size_t i = 0; i < windows.size(); ++i) {
    Json areas = Json::array();
    for (const ClickArea& a : windows[i].areas) {
      Json area = Json::array({a.x, a.y, a.w, a.h});
      // An area is an array of four or five elements: the cursor follows x, y, w, h only when the
      // area has a rect.
      if (a.rect != nullptr) area.push_back(a.rect->cursor);
      areas.push_back(std::move(area));
    }
    // The index is the window's position in the list, the same numbering a gauge's "window" uses,
    // so both lists must come from the same window order.
    Json window = Json{{"index", i},
                       {"title", windows[i].title},
                       {"w", windows[i].w},
                       {"h", windows[i].h},
                       {"areas", std::move(areas)}};
    // What the panel file does not state is left out of the object, not sent as null.
    if (const WindowPlace* wp = windows[i].place) {
      window["section"] = wp->section;
      if (wp->number) window["number"] = *wp->number;
      // x stands for all four: y, w and h are read without a test of their own, so a place that
      // has x must have them too.
      if (wp->x) window["place"] = Json::array({*wp->x, *wp->y, *wp->w, *wp->h});
    }
    if (const WindowFrame* f = windows[i].frame) {
      window["screen"] = Json{{"x", f->screen_x}, {"y", f->screen_y}, {"w", f->screen_w}, {"h", f->screen_h}};
    }
    window_list.push_back(std::move(window));
  }
  // The inspector's words: every token the host names, its unit and how the
  // panel shows it.
  Json names = Json::array();
  // The elements carry no keys, so their order here is the format; a new one belongs at the end.
  for (const TokenName& t : TokenNames())
    names.push_back(Json::array({t.token, t.name, t.unit, ShownWord(t.shown), t.scale, t.meaning}));
  Json gauge_list = Json::array();
  for (const HelloGauge& g : gauges) {
    gauge_list.push_back(Json{{"name", g.name},
                              {"window", g.window},
                              {"x", g.x},
                              {"y", g.y},
                              {"w", g.w},
                              {"h", g.h},
                              {"gw", g.gw},
                              {"gh", g.gh}});
  }
  Json cues = Json::array();
  // Each slot in the table is named, even one whose file LoadAssets did not find and which
  // therefore has no asset to fetch.
  for (const SoundCueFile& cue : kSoundCueFiles) cues.push_back(cue.slot);
  Json hello{{"t", "hello"},
             {"client", client},
             {"windows", window_list},
             {"gauges", gauge_list},
             {"cues", cues},
             {"failureKeys", failure_keys},
             {"script", script},
             {"targets", AircraftTargetNames()},
             {"tokens", names}};
  // The pointer is the switch: an empty list still turns the editor on, and with null both keys
  // are absent.
  if (edit_gauge_names != nullptr) {
    hello["edit"] = true;
    hello["gaugeNames"] = *edit_gauge_names;
  }
  return hello.dump();
}

std::string StateMessage(const CockpitState& s) {
  const Json script = Json{{"file", s.script_file}, {"running", s.running}, {"loop", s.loop},
                           {"line", s.line},        {"phase", s.phase},     {"error", s.error}};
  // A null failures pointer is sent as an empty array, so the field is an array either way.
  return Text(Json{{"t", "state"},
                   {"paused", s.paused},
                   {"pace", s.pace},
                   {"night", s.night},
                   {"failures", s.failures != nullptr ? Json(*s.failures) : Json::array()},
                   {"pages", s.pages},
                   {"script", script},
                   {"model", Json{{"ias", Number(s.ias)}, {"vs", Number(s.vs)}, {"heading", Number(s.heading)}}},
                   {"autopilot", s.autopilot},
                   {"flight", s.flight}});
}

std::string InspectorMessage(const VariableStore& store, const std::vector<InspectedBlock>& blocks) {
  Json vars = Json::object(), pinned = Json::array();
  store.ForEach([&](uint32_t token, double value) {
    // BCD tokens go out as the integer StoredInt gives, the others as doubles. The keys are
    // decimal text because JSON object keys must be strings, while the pinned list holds the
    // tokens as plain numbers.
    if (VariableStore::IsBcd(token)) vars[std::to_string(token)] = StoredInt(value);
    else vars[std::to_string(token)] = Number(value);
    if (store.Pinned(token)) pinned.push_back(token);
  });
  Json links = Json::object();
  for (const InspectedBlock& b : blocks) {
    Json fields = Json::array();
    for (size_t i = 0; i < b.block->field_count; ++i) fields.push_back(b.block->fields[i].key);
    // Null texts mean the block is not there, which differs from a block with an empty list; the
    // field keys are sent in both cases.
    links[b.block->name] = Json{{"fields", fields}, {"texts", b.texts ? Json(*b.texts) : Json(nullptr)}};
  }
  return Text(Json{{"t", "vars"}, {"vars", vars}, {"pinned", pinned}, {"links", links}});
}

std::string LogMessage(const Host& host, uint64_t events_from, uint64_t sounds_from) {
  Json events = Json::array(), sounds = Json::array();
  // Entries the log has already dropped are skipped: with events_from 10 and first_index 25 the
  // loop starts at 25. end_index is not included, so it can serve as the next call's starting
  // index.
  for (uint64_t i = std::max(events_from, host.events.first_index()); i < host.events.end_index(); ++i) {
    const EventLogEntry& e = host.events.at(i);
    // An event without a row in the table is still reported, with its id and an empty name.
    const EventRow* row = FindEvent(e.id);
    events.push_back(Json::array({e.cycle, e.id, e.value, row != nullptr ? row->name : ""}));
  }
  for (uint64_t i = std::max(sounds_from, host.sounds.first_index()); i < host.sounds.end_index(); ++i)
    sounds.push_back(Json::array({host.sounds.at(i).cycle, host.sounds.at(i).cue}));
  // One kind of entry is enough for a message; the other array is then sent empty.
  if (events.empty() && sounds.empty()) return "";
  return Json{{"t", "log"}, {"events", events}, {"sounds", sounds}}.dump();
}

std::string EditMessage(const std::string& reply) { return Json{{"t", "edit"}, {"reply", reply}}.dump(); }

std::string RecordingMessage(int64_t cycle, const std::string& script) {
  return Text(Json{{"t", "recording"}, {"cycle", cycle}, {"script", script}});
}

std::string ErrorMessage(const std::string& message) { return Text(Json{{"t", "error"}, {"message", message}}); }
