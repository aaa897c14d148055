#include "host/serve/cockpit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "host/devices/link_blocks.h"
#include "host/errors.h"
#include "host/io/panel.h"
#include "host/mouse.h"
#include "host/serve/messages.h"
#include "host/serve/png.h"
#include "host/words.h"
#include "host/serve/flight_state.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kCyclePeriod = std::chrono::microseconds(1000000 / kCyclesPerSecond);
// Frames go out at most 18 times a second whatever the pace.
constexpr auto kFramePeriod = kCyclePeriod;
// The inspector's variables go out about four times a second.
constexpr int kFramesPerInspection = 4;
// A live loop that fell this far behind (a long API update) does not try to
// catch up.
constexpr auto kMostBehind = std::chrono::milliseconds(250);
// As fast as the host can: cycles between two looks at the inbox.
constexpr int kFastBatch = 16;
constexpr const char* kCommandFile = "command";
// A command through the API runs on the cycle thread, between two live
// cycles: it may take at most this many cycles (a few tenths of a second),
// so that frames keep coming and a stop is heard.
constexpr int64_t kApiMostCycles = 10000;
// Through the API a window grows to at most this many pixels a side (or
// stays as the panel file made it).
constexpr int kApiWindowSide = 4096;

// The cycles an update or hold takes, refused past the API's bound.
void CheckApiCycles(const ScriptCommand& c) {
  int64_t cycles = 0;
  if (c.verb == "update") cycles = c.words.empty() ? 1 : std::stoll(c.words[0]);
  else if (c.verb == "hold") cycles = std::stoll(c.words[3]);
  if (cycles > kApiMostCycles)
    throw UserError(kCommandFile, 1, "expected at most " + std::to_string(kApiMostCycles) + " cycles in one " +
                                         c.verb + " through the API (found " + std::to_string(cycles) +
                                         "); send it in parts, each runs between live cycles");
}

// The panel as it stands, as the panel reader would give it, for the
// reader's own picture memory bound.
PanelConfig PanelAsPlaced(Host& host) {
  PanelConfig panel;
  panel.file = kCommandFile;
  for (auto& p : host.placements()) {
    auto it = std::find_if(panel.windows.begin(), panel.windows.end(),
                           [&](const PanelWindow& w) { return w.title == p->window_id; });
    if (it == panel.windows.end()) {
      panel.windows.push_back(PanelWindow{});
      it = panel.windows.end() - 1;
      it->title = p->window_id;
    }
    it->gauges.push_back(PanelGauge{p->name, p->x, p->y, p->w, p->h, std::nullopt, 1});
  }
  return panel;
}

int WindowSide(Host& host, const std::string& window_id, const Placement* without) {
  int side = 0;
  for (auto& p : host.placements()) {
    if (p.get() == without || p->window_id != window_id) continue;
    side = std::max({side, p->x + p->w, p->y + p->h});
  }
  return side;
}

// After a place through the API: the new placement keeps its window within
// the API's bound and the panel's pictures within the panel reader's, or it
// is killed again and the command refused.
void CheckApiPlace(Host& host) {
  Placement& placed = *host.placements().back();
  const int before = WindowSide(host, placed.window_id, &placed);
  const int after = WindowSide(host, placed.window_id, nullptr);
  std::string refusal;
  if (after > std::max(before, kApiWindowSide)) {
    refusal = "expected the window to stay within " + std::to_string(kApiWindowSide) + " x " +
              std::to_string(kApiWindowSide) + " pixels through the API; " + placed.name + " at " +
              std::to_string(placed.x) + "," + std::to_string(placed.y) + " would make " + placed.window_id + " " +
              std::to_string(after) + " pixels a side";
  } else {
    try {
      CheckPictureMemory(PanelAsPlaced(host));
    } catch (const UserError& e) {
      refusal = e.what();
      refusal = refusal.substr(refusal.find(": ", std::string(kCommandFile).size() + 1) + 2);
    }
  }
  if (refusal.empty()) return;
  host.Kill(placed);
  throw UserError(kCommandFile, 1, refusal);
}

// The default covers kPaceMax, which is 0, and also a pace set through SetPace that is not 1, 4 or
// 16.
const char* PaceName(int pace) {
  switch (pace) {
    case 1: return "1";
    case 4: return "4";
    case 16: return "16";
    default: return "max";
  }
}
}  // namespace

const char* const kControlHelp =
    "pause | resume | step | pace 1|4|16|max | night on|off | script start|loop|stop | "
    "press WINDOW X Y | release | scale 1|2|3 | recording | edit ... (serve --edit)";

Cockpit::Cockpit(Host& host, Renderer& renderer, Script script)
    : host_(host), renderer_(renderer), script_(std::move(script)) {
  titles_ = renderer_.WindowTitles(host_);
  pages_seen_ = host_.OpenLogCursor();
  api_dumper_.KeepAtMost(host_, kApiLogEntries);
  hooks_.failure = [this](uint32_t key, bool active) { SetFailure(key, active); };
  api_runner_ = std::make_unique<ScriptRunner>(host_, api_dumps_, nullptr, &hooks_);
  // The page's script goes into the recording as it runs: its clicks and
  // each command but the cycles, which the recording counts itself.
  script_hooks_ = hooks_;
  script_hooks_.after_command = [this](const ScriptCommand& c) {
    if (c.verb != "update" && c.verb != "hold") recording_.Note(host_.cycle(), ScriptLine(c));
    return true;
  };
  script_hooks_.hold_fired = [this](const Placement& p, int x, int y) { NoteClick(p.name, x, y); };
  // A replay flies as the cockpit does: serve starts the flying model, run
  // does not.
  if (host_.sim().aircraft.flies) recording_.Note(host_.cycle(), "model flight 1");
  // The failure keys the elements declare, for the page's switches.
  std::set<uint32_t> keys;
  for (auto& p : host_.placements()) {
    for (const ElementView& view : p->views) {
      for (const FailureRecord* f = view.element->failures; f != nullptr && f->key != 0; ++f) keys.insert(f->key);
    }
  }
  failure_keys_.assign(keys.begin(), keys.end());
  renderer_.DrawWindows(host_);
  frames_.Changes(renderer_, titles_);
}

Cockpit::~Cockpit() = default;

// ---- from other threads -------------------------------------------------------

void Cockpit::Post(std::function<void()> work) {
  {
    // The lock covers only the push. Notifying after it is released lets the woken cycle thread
    // take the mutex at once.
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void Cockpit::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex that Run waits with, so the change cannot slip in between its test and
    // its sleep.
    stopping_ = true;
  }
  wake_.notify_one();
}

void Cockpit::DropWork() {
  // Declared before the lock, so it is destroyed after it: the closures, and whatever they hold,
  // are released with the mutex already free.
  std::deque<std::function<void()>> work;
  std::lock_guard<std::mutex> lock(mutex_);
  work.swap(inbox_);
}

void Cockpit::Joined(int client) {
  Post([this, client] {
    // The hello is not sent here but at the end of the next frame, when the windows have been
    // drawn.
    joined_.insert(client);
    want_hello_.insert(client);
    frame_wanted_ = true;
  });
}

void Cockpit::Left(int client) {
  Post([this, client] {
    joined_.erase(client);
    want_hello_.erase(client);
    want_whole_.erase(client);
    presses_.erase(client);
    asked_scale_.erase(client);
    page_scale_.erase(client);
    FitScales();
    frame_wanted_ = true;
  });
}

void Cockpit::Resync(int client) {
  Post([this, client] {
    // A resync may be carried out after the client has left; without this test a whole frame would
    // go to a page that is gone.
    if (joined_.count(client) != 0) want_whole_.insert(client);
    frame_wanted_ = true;
  });
}

void Cockpit::PageLine(int client, std::string line) {
  Post([this, client, line = std::move(line)] {
    const std::string error = Control(client, line);
    if (!error.empty()) SendText(client, ErrorMessage(error));
  });
}

void Cockpit::ApiControl(std::string line, ReplyFn reply) {
  Post([this, line = std::move(line), reply = std::move(reply)] {
    edit_reply_.clear();
    const std::string error = Control(kAllPages, line);
    reply(error.empty() ? ApiReply{200, "text/plain; charset=utf-8", edit_reply_.empty() ? "ok\n" : edit_reply_}
                        : ApiReply{400, "text/plain; charset=utf-8", error + "\n"});
  });
}

void Cockpit::ApiCommand(std::string line, ReplyFn reply) {
  Post([this, line = std::move(line), reply = std::move(reply)] {
    ApiReply answer;
    try {
      const std::optional<ScriptCommand> c = ParseScriptLine(line, kCommandFile, 1);
      if (!c) throw UserError(kCommandFile, 1, "expected a command");
      if (c->verb == "dump") {
        // The API writes no file: its dump is the answer.
        if (!c->words.empty())
          throw UserError(kCommandFile, 1, "expected dump without a file (the answer is the dump)");
        answer.type = "application/json";
        answer.body = DumpLine() + "\n";
        recording_.Note(host_.cycle(), "dump");
      } else {
        CheckApiCycles(*c);
        const int64_t before = host_.cycle();
        api_runner_->Execute(*c, kCommandFile);
        if (c->verb == "place") CheckApiPlace(host_);
        // The cycles an update runs are counted by the recording itself.
        if (c->verb != "update") recording_.Note(before, ScriptLine(*c), host_.cycle());
        if (c->verb == "link") {
          if (const LinkBlockLayout* block = FindLinkBlockLayout(c->words[0].c_str())) api_dumper_.NoteLink(*block);
        }
        answer.body = "ok\n";
      }
      frame_wanted_ = true;
    } catch (const UserError& e) {
      answer.status = 400;
      answer.body = std::string(e.what()) + "\n";
    }
    reply(std::move(answer));
  });
}

void Cockpit::ApiState(ReplyFn reply) {
  Post([this, reply = std::move(reply)] {
    recording_.Note(host_.cycle(), "dump");
    reply(ApiReply{200, "application/json", DumpLine() + "\n"});
  });
}

void Cockpit::ApiWindow(int window, ReplyFn reply, int scale) {
  Post([this, window, scale, reply = std::move(reply)] {
    // The panel's own number: 0 is [Window00]. A window the renderer was
    // not told of keeps its place in panel order.
    std::optional<size_t> found;
    std::string numbers;
    for (size_t i = 0; i < titles_.size(); ++i) {
      const WindowFrame* frame = renderer_.FrameOf(titles_[i]);
      const int number = frame != nullptr ? frame->number : static_cast<int>(i);
      if (number < 0) continue;
      numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
      if (number == window) found = i;
    }
    if (!found) {
      reply(ApiReply{404, "text/plain; charset=utf-8",
                     "no window " + std::to_string(window) + " holds a VARN gauge; those that do: " +
                         (numbers.empty() ? std::string("none") : numbers) + "\n"});
      return;
    }
    // At the scale asked for as far as the bound allows; drawn once for it
    // when no page is at that scale.
    const int drawn = ScaleAllowed(scale);
    DrawAll();
    std::unique_ptr<Renderer> once;
    Renderer* at = &renderer_;
    if (drawn != 1) {
      const auto it = scaled_.find(drawn);
      if (it != scaled_.end()) {
        at = it->second.renderer.get();
      } else {
        once = MakeRenderer(drawn);
        once->DrawWindows(host_);
        at = once.get();
      }
    }
    cairo_surface_t* picture = at->WindowPicture(titles_[*found]);
    reply(ApiReply{200, "image/png",
                   picture == nullptr ? std::string()
                                      : EncodePng(picture, 0, 0, cairo_image_surface_get_width(picture),
                                                  cairo_image_surface_get_height(picture))});
  });
}

// ---- the live cycle -------------------------------------------------------------

void Cockpit::DrainInbox() {
  // The queue is swapped out under the lock and run without it: posting threads do not wait for
  // the work, and work may itself call Post. What is posted meanwhile waits for the next pass.
  std::deque<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work.swap(inbox_);
  }
  for (auto& w : work) w();
}

void Cockpit::Run(std::optional<int64_t> until_cycle) {
  Clock::time_point next_cycle = Clock::now(), next_frame = Clock::now(), last_look = Clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
    }
    if (until_cycle && host_.cycle() >= *until_cycle) break;
    DrainInbox();
    Clock::time_point now = Clock::now();
    if (clock_reset_) {
      next_cycle = now;
      clock_reset_ = false;
    }
    if (!paused_ && pace_ != 1) fast_wall_ += std::chrono::duration<double>(now - last_look).count();
    last_look = now;
    RepeatHeld(now);
    bool ran = false;
    if (step_cycles_ > 0) {
      // Paused, a held control counts the cycles stepped (LiveCycle).
      LiveCycle();
      --step_cycles_;
      ran = true;
    } else if (!paused_ && pace_ == kPaceMax) {
      // At least one cycle a turn: a frame that took longer than its period
      // leaves next_frame behind, and a turn with no cycle would want no frame.
      for (int i = 0; i < kFastBatch && (i == 0 || Clock::now() < next_frame); ++i) {
        LiveCycle();
        if (until_cycle && host_.cycle() >= *until_cycle) break;
      }
      ran = true;
    } else if (!paused_) {
      if (now - next_cycle > kMostBehind) next_cycle = now;
      const auto period = kCyclePeriod / pace_;
      while (now >= next_cycle) {
        LiveCycle();
        ran = true;
        next_cycle += period;
        if (until_cycle && host_.cycle() >= *until_cycle) break;
      }
    }
    now = Clock::now();
    // At 1x every cycle is a frame, so that a click shows at once; faster,
    // the frames keep to 18 a second.
    const bool due = now >= next_frame || (ran && pace_ == 1);
    if (frame_wanted_ && due) {
      ProduceFrame();
      next_frame = now + kFramePeriod;
    }
    if (!paused_ && pace_ == kPaceMax) continue;
    if (step_cycles_ > 0) continue;
    // Sleep until the next cycle (or the next frame), or until work comes in.
    Clock::time_point until = paused_ ? now + std::chrono::seconds(1) : next_cycle;
    if (frame_wanted_) until = std::min(until, next_frame);
    if (!paused_ && pace_ != 1) {
      for (const auto& [client, press] : presses_) until = std::min(until, press.next_repeat);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_until(lock, until, [this] { return stopping_ || !inbox_.empty(); });
  }
}

// The page's script (if it runs) carries out its commands up to its next
// cycle; the pages' held presses repeat; then the cycle runs.
void Cockpit::LiveCycle() {
  // At 1x the live cycle keeps the wall clock's 18 a second, and stepped it
  // is the user's own clock: a held control counts these cycles. Faster, it
  // counts the wall clock's (RepeatHeld).
  if (pace_ == 1 || paused_) {
    for (auto& [client, press] : presses_) Repeat(press);
  }
  bool ran = false;
  if (run_) {
    try {
      ran = run_->runner->Step();
      if (!ran) StopScript("");
    } catch (const std::exception& e) {
      // A mistake of the script, or a dump it cannot write (which ends
      // varn-panel run): the script stops and says why; the cockpit flies on.
      StopScript(e.what());
    }
  }
  if (!ran) host_.RunCycle();
  if (pace_ != 1) fast_simulated_ += host_.sim().vars.Get(tokens::kSimulationRate) / kCyclesPerSecond;
  frame_wanted_ = true;
}

// Faster than 1x, a held control counts the host's cycles at 18 a second of
// wall time and fires as a script's hold would at that count, so that a knob
// turns as fast at every pace.
void Cockpit::RepeatHeld(Clock::time_point now) {
  for (auto& [client, press] : presses_) {
    if (paused_ || pace_ == 1) {
      press.next_repeat = now + kCyclePeriod;
      continue;
    }
    // After a long API update the count goes on from now, without a burst.
    if (now - press.next_repeat > kMostBehind) press.next_repeat = now;
    while (press.next_repeat <= now) {
      Repeat(press);
      press.next_repeat += kCyclePeriod;
      frame_wanted_ = true;
    }
  }
}

void Cockpit::Repeat(Press& press) {
  ++press.held;
  if (!FiresWhileHeld(*press.rect, press.held)) return;
  Placement* p = host_.FindPlaced(press.placement);
  if (p == nullptr) return;
  NoteClick(press.gauge, press.x, press.y);
  host_.FireAgain(*p, *press.rect, press.x, press.y);
}

// Every click the live cockpit makes, as the script line that makes it.
void Cockpit::NoteClick(const std::string& gauge, int x, int y) {
  recording_.Note(host_.cycle(), "click " + ScriptWord(gauge) + " " + std::to_string(x) + " " + std::to_string(y));
}

// ---- the page's script ------------------------------------------------------------

void Cockpit::StartScript(bool loop) {
  run_.reset();
  script_error_.clear();
  try {
    CheckPlacedGauges(host_, script_);
  } catch (const UserError& e) {
    StopScript(e.what());
    return;
  }
  // A script flies as varn-panel run flies it: on the targets unless it
  // asks for the flying model; the cockpit's own model comes back after it.
  if (!script_took_over_) live_flies_ = host_.sim().aircraft.flies;
  script_took_over_ = true;
  if (host_.sim().aircraft.flies) recording_.Note(host_.cycle(), "model flight 0");
  host_.sim().aircraft.flies = false;
  run_.emplace();
  run_->loop = loop;
  run_->runner = std::make_unique<ScriptRunner>(host_, std::cout, nullptr, &script_hooks_);
  run_->runner->Start(script_, loop);
  frame_wanted_ = true;
}

void Cockpit::StopScript(const std::string& error) {
  run_.reset();
  if (script_took_over_) {
    Aircraft& a = host_.sim().aircraft;
    if (a.flies != live_flies_) recording_.Note(host_.cycle(), live_flies_ ? "model flight 1" : "model flight 0");
    a.flies = live_flies_;
  }
  script_took_over_ = false;
  script_error_ = error;
  if (!error.empty()) std::cerr << error << "\n";
  frame_wanted_ = true;
}

// ---- controls -------------------------------------------------------------------

std::string Cockpit::Control(int client, const std::string& line) {
  const std::vector<std::string> w = Words(line);
  const std::string verb = w.empty() ? "" : w[0];
  auto expected = [&](const std::string& what) { return "control: expected " + what + ", found \"" + line + "\""; };
  frame_wanted_ = true;
  if (verb == "pause" && w.size() == 1) {
    paused_ = true;
  } else if (verb == "resume" && w.size() == 1) {
    if (paused_) clock_reset_ = true;
    paused_ = false;
    step_cycles_ = 0;
  } else if (verb == "step" && w.size() == 1) {
    if (!paused_) return "control: step needs the cockpit paused";
    ++step_cycles_;
  } else if (verb == "pace" && w.size() == 2) {
    long pace = 0;
    int chosen = pace_;
    if (w[1] == "max") chosen = kPaceMax;
    else if (WholeNumber(w[1], 1, 16, pace) && (pace == 1 || pace == 4 || pace == 16)) chosen = static_cast<int>(pace);
    else return expected("pace 1, 4, 16 or max");
    // Leaving 1x starts the count of the time gained; any change starts the
    // live cycle's count again, so that no pace runs cycles owed to another.
    if (pace_ == 1 && chosen != 1) fast_simulated_ = fast_wall_ = 0.0;
    if (chosen != pace_) clock_reset_ = true;
    pace_ = chosen;
  } else if (verb == "night" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
    const bool night = w[1] == "on";
    if (renderer_.options().night != night) {
      ForEachRenderer([&](Renderer& r) {
        r.options().night = night;
        r.Invalidate();
      });
    }
  } else if (verb == "script" && w.size() == 2 && (w[1] == "start" || w[1] == "loop" || w[1] == "stop")) {
    if (w[1] == "stop") StopScript("");
    else StartScript(w[1] == "loop");
  } else if (verb == "press" && w.size() == 4) {
    long window = 0, x = 0, y = 0;
    if (!WholeNumber(w[1], 0, 1000, window) || !WholeNumber(w[2], -100000, 100000, x) ||
        !WholeNumber(w[3], -100000, 100000, y))
      return expected("press WINDOW X Y (whole numbers)");
    PressAt(client, static_cast<int>(window), static_cast<int>(x), static_cast<int>(y));
  } else if (verb == "release" && w.size() == 1) {
    presses_.erase(client);
  } else if (verb == "scale") {
    long scale = 0;
    if (w.size() != 2 || !WholeNumber(w[1], 1, kMostPageScale, scale))
      return expected("scale 1, 2 or 3 (device pixels per window pixel)");
    if (client == kAllPages) return "control: scale is a page's own (the scale its windows are drawn at)";
    if (joined_.count(client) == 0) return "";
    if (scale == 1) asked_scale_.erase(client);
    else asked_scale_[client] = static_cast<int>(scale);
    FitScales();
  } else if (verb == "edit") {
    if (!edit_) return "control: the layout editor is off; start serve with --panel FILE --edit";
    std::string reply;
    const std::string error = edit_(line, titles_, reply);
    if (!error.empty()) return error;
    edit_reply_ = reply;
    if (client != kAllPages && !reply.empty()) SendText(client, EditMessage(reply));
    // Every page starts again from what the panel now is.
    ForEachRenderer([](Renderer& r) { r.Invalidate(); });
    want_hello_ = joined_;
  } else if (verb == "recording" && w.size() == 1) {
    // The answer is a script, which only a page's WebSocket can carry.
    if (client == kAllPages) return "control: recording is answered to a page (the page's save script)";
    SendText(client, RecordingMessage(host_.cycle(), recording_.Script(host_.cycle(), recording_header_)));
  } else {
    return expected("one of: " + std::string(kControlHelp));
  }
  return "";
}

// A press at window pixel x,y: the placement on top there, in its gauge's
// own pixels; the rectangle fires now and, if it repeats, while held.
bool Cockpit::PressAt(int client, int window, int x, int y) {
  presses_.erase(client);
  if (window < 0 || static_cast<size_t>(window) >= titles_.size()) return false;
  const std::optional<GaugePoint> at = FindGaugePoint(host_, titles_[static_cast<size_t>(window)], x, y, GaugeSizes());
  if (!at) return false;
  const MouseRect* rect = host_.Click(*at->placement, at->x, at->y);
  if (rect == nullptr) return false;
  NoteClick(at->placement->name, at->x, at->y);
  if ((rect->flags & MOUSE_REPEAT_BIT) != 0)
    presses_[client] =
        Press{at->placement->id, rect, at->x, at->y, 0, at->placement->name, Clock::now() + kCyclePeriod};
  return true;
}

GaugeSize Cockpit::GaugeSizes() {
  return [this](const Placement& p) { return renderer_.GaugeSize(p); };
}

// ---- the scales the pages ask for ------------------------------------------------

int Cockpit::ScaleOf(int client) const {
  const auto it = page_scale_.find(client);
  return it != page_scale_.end() ? it->second : 1;
}

int Cockpit::ScaleAllowed(int asked) {
  if (asked <= 1) return 1;
  return LargestScaleWithin(renderer_.PictureMemory(host_, 1), std::min(asked, kMostPageScale));
}

void Cockpit::FitScales() {
  // The bound is taken again at every frame while a page asks: a gauge
  // placed through the API or the editor may take the panel past it.
  const uint64_t bytes = asked_scale_.empty() ? 0 : renderer_.PictureMemory(host_, 1);
  for (int client : joined_) {
    const auto asked = asked_scale_.find(client);
    const int drawn =
        asked == asked_scale_.end() ? 1 : LargestScaleWithin(bytes, std::min(asked->second, kMostPageScale));
    if (drawn == ScaleOf(client)) continue;
    if (drawn == 1) page_scale_.erase(client);
    else page_scale_[client] = drawn;
    // Every window at the new scale; what was sent at the old is passed over.
    want_whole_.insert(client);
    frame_wanted_ = true;
  }
  std::set<int> used;
  for (const auto& [client, scale] : page_scale_) used.insert(scale);
  std::erase_if(scaled_, [&](const auto& s) { return used.count(s.first) == 0; });
  for (int scale : used) {
    if (scaled_.count(scale) != 0) continue;
    Scaled& added = scaled_[scale];
    added.renderer = MakeRenderer(scale);
    // Drawn whole once: the frames that follow are what changed since.
    added.renderer->DrawWindows(host_);
    added.frames.Changes(*added.renderer, titles_);
  }
}

std::unique_ptr<Renderer> Cockpit::MakeRenderer(int scale) {
  auto r = std::make_unique<Renderer>(renderer_.store(), RenderOptions{renderer_.options().night, scale, false});
  r->ShareWindows(renderer_);
  for (uint32_t key : failures_) r->SetFailure(key, true);
  return r;
}

void Cockpit::DrawAll() {
  for (auto& [scale, s] : scaled_) s.renderer->DrawWindows(host_);
  renderer_.DrawWindows(host_);
}

void Cockpit::ForEachRenderer(const std::function<void(Renderer&)>& apply) {
  apply(renderer_);
  for (auto& [scale, s] : scaled_) apply(*s.renderer);
}

void Cockpit::SetFailure(uint32_t key, bool active) {
  ForEachRenderer([&](Renderer& r) { r.SetFailure(key, active); });
  if (active) failures_.insert(key);
  else failures_.erase(key);
  frame_wanted_ = true;
}

// The dump as the script's dump writes it, without its newline.
std::string Cockpit::DumpLine() {
  std::ostringstream out;
  api_dumper_.Write(host_, out);
  std::string line = std::move(out).str();
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// ---- what the pages are sent -------------------------------------------------------

void Cockpit::Send(PageMessage message) {
  // Without a sender, messages are dropped, so Run also works with no pages.
  if (send_) send_(std::move(message));
}

void Cockpit::SendText(int client, const std::string& text) {
  PageMessage m;
  m.client = client;
  m.data = std::make_shared<const std::string>(text);
  Send(std::move(m));
}

// The module's gauges by name, for the layout editor's list.
std::vector<std::string> Cockpit::GaugeNames() const {
  std::vector<std::string> names;
  for (GaugeHeader* const* g = LinkageGauges(host_.linkage()); *g != nullptr; ++g) {
    if ((*g)->name != nullptr) names.emplace_back((*g)->name);
  }
  return names;
}

std::shared_ptr<const std::string> Cockpit::Hello(int client) {
  // Each window with the areas where a click lands, which is all a page
  // knows of the gauges' rectangles.
  const GaugeSize size = GaugeSizes();
  std::vector<HelloWindow> windows;
  for (const std::string& title : titles_) {
    cairo_surface_t* s = renderer_.WindowPicture(title);
    const auto place = places_.find(title);
    windows.push_back(HelloWindow{title, s != nullptr ? cairo_image_surface_get_width(s) : 0,
                                  s != nullptr ? cairo_image_surface_get_height(s) : 0, ClickAreas(host_, title, size),
                                  place != places_.end() ? &place->second : nullptr, renderer_.FrameOf(title)});
  }
  std::vector<HelloGauge> gauges;
  for (auto& p : host_.placements()) {
    const auto [gw, gh] = size(*p);
    gauges.push_back(HelloGauge{p->name, std::find(titles_.begin(), titles_.end(), p->window_id) - titles_.begin(),
                                p->x, p->y, p->w, p->h, gw, gh});
  }
  const std::vector<std::string> gauge_names = edit_ ? GaugeNames() : std::vector<std::string>();
  return std::make_shared<const std::string>(
      HelloMessage(client, windows, gauges, failure_keys_, script_.file, edit_ ? &gauge_names : nullptr));
}

void Cockpit::SendState(bool force, int client) {
  const Aircraft& a = host_.sim().aircraft;
  CockpitState state;
  state.paused = paused_;
  state.pace = PaceName(pace_);
  state.night = renderer_.options().night;
  state.failures = &failures_;
  state.pages = joined_.size();
  state.script_file = script_.file;
  state.running = run_.has_value();
  state.loop = run_ && run_->loop;
  state.line = run_ ? run_->runner->line() : 0;
  state.phase = run_ ? run_->runner->phase() : std::string();
  state.error = script_error_;
  state.ias = a.target_ias_kt;
  state.vs = a.target_vs_fpm;
  state.heading = a.target_heading_deg;
  state.autopilot = host_.sim().vars.Get(tokens::kApEngaged) != 0.0;
  state.flight = FlightState(host_.sim(), fast_simulated_ - fast_wall_);
  const std::string text = StateMessage(state);
  if (!force && text == last_state_) return;
  if (client == kAllPages) last_state_ = text;
  SendText(client, text);
}

void Cockpit::SendInspector(bool force, int client) {
  std::vector<InspectedBlock> blocks;
  for (LinkBlockReader& reader : links_) {
    blocks.push_back(InspectedBlock{&reader.block(), reader.Read() ? std::optional(reader.Texts()) : std::nullopt});
  }
  const std::string text = InspectorMessage(host_.sim().vars, blocks);
  if (!force && text == last_inspector_) return;
  if (client == kAllPages) last_inspector_ = text;
  SendText(client, text);
}

// One frame: what changed since the last goes to every page, and the pages
// that joined or fell behind get everything.
void Cockpit::ProduceFrame() {
  frame_wanted_ = false;
  ++frame_count_;
  api_dumper_.KeepAtMost(host_, kApiLogEntries);
  if (!asked_scale_.empty() || !scaled_.empty()) FitScales();
  DrawAll();
  std::map<int, std::vector<FramePatch>> by_scale;
  // Scale 1 is drawn always (its renderer sets the elements' drawn
  // markers), its changes looked for only while a page shows it.
  if (scaled_.empty() || std::any_of(joined_.begin(), joined_.end(), [&](int c) { return ScaleOf(c) == 1; }))
    by_scale[1] = frames_.Changes(renderer_, titles_);
  for (auto& [scale, s] : scaled_) by_scale[scale] = s.frames.Changes(*s.renderer, titles_);
  // The pictures first: a page handles its messages in order, and the texts
  // change its bar and side panels, which the browser then lays out and
  // paints before it reads the next message.
  SendChanges(std::move(by_scale));
  SendLogs();
  SendState();
  if (frame_count_ % kFramesPerInspection == 0) SendInspector(false);
  Greet();
}

// The cues and events since the last frame, to the pages that were there.
void Cockpit::SendLogs() {
  const std::string text = LogMessage(host_, pages_seen_->events, pages_seen_->sounds);
  pages_seen_->events = host_.events.end_index();
  pages_seen_->sounds = host_.sounds.end_index();
  host_.TrimLogs();
  if (!text.empty()) SendText(kAllPages, text);
}

// A frame also when only the cycle moved on, so that a page knows which
// cycle it shows.
void Cockpit::SendChanges(std::map<int, std::vector<FramePatch>> by_scale) {
  const bool changed = std::any_of(by_scale.begin(), by_scale.end(), [](const auto& s) { return !s.second.empty(); });
  if (!changed && host_.cycle() == last_frame_cycle_) return;
  last_frame_cycle_ = host_.cycle();
  for (auto& [scale, patches] : by_scale) {
    PageMessage m;
    if (!scaled_.empty()) {
      // Pages at several scales: each gets the frame of its own.
      auto only = std::make_shared<std::vector<int>>();
      for (int client : joined_) {
        if (ScaleOf(client) == scale) only->push_back(client);
      }
      if (only->empty()) continue;
      m.only = std::move(only);
    }
    m.seq = ++frame_seq_;
    m.make = [cycle = host_.cycle(), seq = m.seq, scale = scale,
              patches = std::make_shared<std::vector<FramePatch>>(std::move(patches))] {
      DeflateLargeFrame(*patches);
      return FrameMessage(cycle, false, *patches, seq, scale);
    };
    m.binary = true;
    m.frame = true;
    Send(std::move(m));
  }
}

// Pages that joined: who they are, the state, the inspector, every window;
// pages that fell behind: every window.
void Cockpit::Greet() {
  // Every window whole, once for each scale wanted.
  std::map<int, std::pair<std::shared_ptr<const std::string>, uint64_t>> wholes;
  auto send_whole = [&](int client) {
    const int scale = ScaleOf(client);
    auto& [whole, whole_seq] = wholes[scale];
    if (!whole) {
      whole_seq = ++frame_seq_;
      const auto s = scaled_.find(scale);
      Renderer& r = s != scaled_.end() ? *s->second.renderer : renderer_;
      whole = FrameMessage(host_.cycle(), true, WindowFrames::Whole(r, titles_), whole_seq, scale);
    }
    PageMessage m;
    m.client = client;
    m.seq = whole_seq;
    m.data = whole;
    m.binary = m.frame = m.full = true;
    Send(std::move(m));
  };
  for (int client : want_hello_) {
    PageMessage m;
    m.client = client;
    m.data = Hello(client);
    m.hello = true;
    Send(std::move(m));
    SendState(true, client);
    SendInspector(true, client);
    send_whole(client);
    want_whole_.erase(client);
  }
  want_hello_.clear();
  for (int client : want_whole_) send_whole(client);
  want_whole_.clear();
}
