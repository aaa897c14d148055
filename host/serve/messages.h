// The texts the cockpit sends its pages over the WebSocket, each a JSON
// object whose "t" names it (the frames' binary message is frames.h's):
//
//   hello  the first message a page gets: its client number, the windows
//          (title, size, the areas where a click lands, the panel file's
//          number and place of the window), the gauges' boxes, the cue
//          slots, the failure keys, the script, the model's settings, the
//          inspector's names of the tokens
//   state  the cockpit's state: pause, pace, night, failures, pages, the
//          script's progress, the model's targets, the autopilot
//   vars   the inspector: every variable, the pinned ones, the link blocks
//   log    the events and cues since the last frame
//   edit   the layout editor's answer to an edit line
//   recording  what was done so far, as a script (the page's "save script")
//   error  what was wrong with a control line the page sent
//
// A page sends plain control lines (Cockpit::Control).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fcu/link_layout.h"
#include "host/host.h"
#include "host/io/dump.h"
#include "host/io/panel.h"
#include "host/serve/window_places.h"

struct HelloWindow {
  std::string title;
  int w = 0, h = 0;
  std::vector<ClickArea> areas;
  const WindowPlace* place = nullptr;  // none: the panel file does not say
  const WindowFrame* frame = nullptr;  // its place and size in pixels on the stated screen, if stated
};
struct HelloGauge {
  std::string name;
  int64_t window = 0;  // its index among the windows
  int x = 0, y = 0, w = 0, h = 0;
  int gw = 0, gh = 0;  // its own pixels
};
// With the layout editor on, the hello says so and lists the module's gauges.
std::string HelloMessage(int client, const std::vector<HelloWindow>& windows, const std::vector<HelloGauge>& gauges,
                         const std::vector<uint32_t>& failure_keys, const std::string& script,
                         const std::vector<std::string>* edit_gauge_names = nullptr);

struct CockpitState {
  bool paused = false;
  const char* pace = "1";
  bool night = false;
  const std::set<uint32_t>* failures = nullptr;
  size_t pages = 0;
  std::string script_file;
  bool running = false, loop = false;
  int line = 0;
  std::string phase, error;
  double ias = 0, vs = 0, heading = 0;  // the model's targets
  bool autopilot = false;
  Json flight;  // flight_state.h
};
std::string StateMessage(const CockpitState& state);

// One display link block for the inspector: its field keys and texts (none
// while the block is not there).
struct InspectedBlock {
  const LinkBlockLayout* block;
  std::optional<std::vector<std::string>> texts;
};
std::string InspectorMessage(const VariableStore& vars, const std::vector<InspectedBlock>& blocks);

// The entries of the logs from the given indices on (those still kept);
// empty when there are none.
std::string LogMessage(const Host& host, uint64_t events_from, uint64_t sounds_from);

// The layout editor's answer to the page's "edit ..." line.
std::string EditMessage(const std::string& reply);

std::string RecordingMessage(int64_t cycle, const std::string& script);

std::string ErrorMessage(const std::string& message);
