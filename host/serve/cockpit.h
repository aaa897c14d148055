// The live cockpit behind varn-panel serve: the host's update cycle at 18
// cycles a second of wall time (or 4x, 16x, as fast as it goes, paused), the
// pages' presses and controls, the page's script stepped cycle by cycle, and
// what the pages are sent: frames of what changed, the cues and events as
// they happen, the cockpit's state and the inspector's variables.
//
// Everything here runs on one thread, the cycle thread (Run). Other threads
// (the server's) hand work in through the methods marked so; each is carried
// out between two update cycles, so a click reaches the module before the
// next cycle.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/io/dump.h"
#include "host/io/script.h"
#include "host/render/render.h"
#include "host/serve/frames.h"
#include "host/serve/recording.h"
#include "host/serve/window_places.h"

// A message for the pages.
constexpr int kAllPages = -1;
struct PageMessage {
  int client = kAllPages;
  std::shared_ptr<const std::string> data;
  bool binary = false;
  bool frame = false;  // a frame of changes: a page that fell behind may miss it
  bool full = false;   // every window whole: what a page that fell behind waits for
  bool hello = false;  // the first message a page gets (its answers before it wait)
  uint64_t seq = 0;    // a frame's number, which the page sends back once it drew it
  // For every page (kAllPages) but only these: the pages at a frame's scale
  // while pages at other scales are open.
  std::shared_ptr<const std::vector<int>> only;
  // A frame made from its patches where it is delivered, once, before its
  // data is read: deflating a large frame is the server's work, and the
  // live cycle goes on meanwhile.
  std::function<std::shared_ptr<const std::string>()> make;
};

// The scales a page may ask its windows drawn at (device pixels per window
// pixel); the cockpit draws at the largest the picture memory bound allows.
constexpr int kMostPageScale = 3;

// The answer to an API request.
struct ApiReply {
  int status = 200;
  std::string type = "text/plain; charset=utf-8";
  std::string body;
};
using ReplyFn = std::function<void(ApiReply)>;

// How many entries of each log /api/state keeps for a reader who asks
// rarely.
constexpr uint64_t kApiLogEntries = 4096;

// The pace of the live cycle: cycles per wall second over 18; 0 as fast as
// the host can.
constexpr int kPaceMax = 0;

class Cockpit {
 public:
  // The script is what "load and run" runs in the page (named for the user).
  Cockpit(Host& host, Renderer& renderer, Script script);
  ~Cockpit();
  Cockpit(const Cockpit&) = delete;
  Cockpit& operator=(const Cockpit&) = delete;

  // Before Run: where messages for the pages go (called on the cycle thread).
  void SetSender(std::function<void(PageMessage)> send) { send_ = std::move(send); }
  // Before Run: what carries out the layout editor's "edit ..." lines (serve
  // --edit): "" or the mistake, and the answer to show. Without one they are
  // refused.
  using EditFn = std::function<std::string(const std::string& line, const std::vector<std::string>& windows,
                                           std::string& reply)>;
  void SetEditor(EditFn edit) { edit_ = std::move(edit); }
  // Before Run: the panel file's window numbers and places, for the page.
  void SetWindowPlaces(std::map<std::string, WindowPlace> places) { places_ = std::move(places); }
  // Before Run: the comment at the head of a recording (how to replay it).
  void SetRecordingHeader(std::string header) { recording_header_ = std::move(header); }

  // ---- from any thread ----------------------------------------------------
  void Joined(int client);
  void Left(int client);
  // The page fell behind and was sent no frames since: it needs every window.
  void Resync(int client);
  // A line from a page's WebSocket: a control (see ControlHelp).
  void PageLine(int client, std::string line);
  // POST /api/command: one script line; 400 and the message for a bad one.
  void ApiCommand(std::string line, ReplyFn reply);
  // POST /api/control: one control line.
  void ApiControl(std::string line, ReplyFn reply);
  // GET /api/state: a dump line.
  void ApiState(ReplyFn reply);
  // GET /api/window/<n>.png[?scale=S].
  void ApiWindow(int window, ReplyFn reply, int scale = 1);
  void Stop();
  // Forgets the work not yet done (once the server is stopped: the work
  // holds its connections).
  void DropWork();

  // ---- the cycle thread ---------------------------------------------------
  // Runs the live cycle until Stop (or, with `until_cycle`, until the host
  // has run that many cycles).
  void Run(std::optional<int64_t> until_cycle = std::nullopt);

  // For the soak run: the pace, and the script on a loop from the start.
  void SetPace(int pace) { pace_ = pace; }
  void StartScript(bool loop);

 private:
  // A press that took a rectangle, which fires again while held if it
  // repeats.
  struct Press {
    uint64_t placement = 0;  // its id: a press ends with its placement
    const MouseRect* rect = nullptr;
    int x = 0, y = 0;  // gauge pixels
    int held = 0;      // cycles since the press (of the host's 18 a second, on the wall clock for a page's press)
    std::string gauge;  // its gauge's name, for the recording
    std::chrono::steady_clock::time_point next_repeat{};  // a page's press: when it counts the next cycle
  };
  struct ScriptRun {
    std::unique_ptr<ScriptRunner> runner;
    bool loop = false;
  };

  void Post(std::function<void()> work);
  void DrainInbox();
  void LiveCycle();
  void StopScript(const std::string& error);
  void ProduceFrame();
  void SendLogs();
  // The frames of changes: the same to every page while all are at scale 1.
  void SendChanges(std::map<int, std::vector<FramePatch>> by_scale);
  void Greet();
  void SendState(bool force = false, int client = kAllPages);
  void SendInspector(bool force, int client = kAllPages);
  void Send(PageMessage message);
  void SendText(int client, const std::string& text);

  // A control line; "" or what was wrong.
  std::string Control(int client, const std::string& line);
  bool PressAt(int client, int window, int x, int y);
  void Repeat(Press& press);
  // Every click of the live cockpit goes into the recording.
  void NoteClick(const std::string& gauge, int x, int y);
  // The pages' held controls repeat by the wall clock, whatever the pace.
  void RepeatHeld(std::chrono::steady_clock::time_point now);
  void SetFailure(uint32_t key, bool active);
  std::string DumpLine();
  std::shared_ptr<const std::string> Hello(int client);
  GaugeSize GaugeSizes();

  // ---- the scales the pages ask for ----
  // The scale a page's windows are drawn at (1 unless it asked).
  int ScaleOf(int client) const;
  // The largest scale up to `asked` whose pictures stay within the bound.
  int ScaleAllowed(int asked);
  // Each page at the scale it asked for, as far as the bound allows: a page
  // whose scale changes gets every window at its new one; a scale no page
  // uses any more goes.
  void FitScales();
  // A renderer beside the cockpit's for a scale above 1, as it stands.
  std::unique_ptr<Renderer> MakeRenderer(int scale);
  // Every renderer brought up to date, those beside the cockpit's first (it
  // sets the drawn markers).
  void DrawAll();
  // Every renderer: night, failures, forgetting what was drawn.
  void ForEachRenderer(const std::function<void(Renderer&)>& apply);

  Host& host_;
  Renderer& renderer_;
  Script script_;
  std::function<void(PageMessage)> send_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> inbox_;
  bool stopping_ = false;

  // The cycle thread's own.
  std::vector<std::string> titles_;
  WindowFrames frames_;
  // Beside the cockpit's renderer (scale 1, which the API, the editor and
  // the recording use): one for each other scale a page is drawn at.
  struct Scaled {
    std::unique_ptr<Renderer> renderer;
    WindowFrames frames;
  };
  std::map<int, Scaled> scaled_;
  std::map<int, int> asked_scale_;  // the pages that asked for a scale above 1
  std::map<int, int> page_scale_;   // the pages drawn at a scale above 1
  std::shared_ptr<LogCursor> pages_seen_;  // what the pages were sent of the logs
  Dumper api_dumper_;
  std::ostringstream api_dumps_;
  ScriptHooks hooks_;         // the API's commands
  ScriptHooks script_hooks_;  // the page's script
  std::unique_ptr<ScriptRunner> api_runner_;
  std::optional<ScriptRun> run_;
  std::string script_error_;
  std::set<int> joined_, want_whole_, want_hello_;
  EditFn edit_;
  std::vector<std::string> GaugeNames() const;
  std::string edit_reply_;  // the last edit's answer, for the API
  std::map<int, Press> presses_;
  std::set<uint32_t> failures_;
  std::vector<uint32_t> failure_keys_;
  int pace_ = 1;
  bool clock_reset_ = false;
  // The model the cockpit flew before the page's script took over.
  bool live_flies_ = false, script_took_over_ = false;  // the pace changed: the live cycle starts its count again now
  // Since the pace last left 1x: simulated seconds run and wall seconds
  // spent running at it; what it gained is their difference.
  double fast_simulated_ = 0.0, fast_wall_ = 0.0;
  bool paused_ = false;
  int step_cycles_ = 0;  // cycles still to run while paused
  bool frame_wanted_ = true;
  int64_t frame_count_ = 0;
  uint64_t frame_seq_ = 0;  // the last frame's number
  int64_t last_frame_cycle_ = -1;
  std::string last_state_, last_inspector_;
  std::map<std::string, WindowPlace> places_;
  Recording recording_;
  std::string recording_header_;
  // The inspector reads the link blocks four times a second: each keeps its
  // descriptor.
  LinkBlockReader links_[std::size(kLinkBlocks)] = {LinkBlockReader(kNdPassData), LinkBlockReader(kPassData)};
};

// The control lines of the page and of POST /api/control.
extern const char* const kControlHelp;
