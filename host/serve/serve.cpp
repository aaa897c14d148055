#include "host/serve/serve.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "host/errors.h"
#include "host/host.h"
#include "host/io/gauge_reference.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/platform.h"
#include "host/render/render.h"
#include "host/serve/cockpit.h"
#include "host/serve/editor.h"
#include "host/serve/server.h"

namespace fs = std::filesystem;

namespace {
HostOptions MakeHostOptions(const ServeOptions& options, const fs::path& dir) {
  HostOptions host;
  host.module = options.module_file ? fs::path(*options.module_file) : dir / "VARN.gau";
  if (options.sound) host.sound_library = dir / platform::kSoundLibraryFile;
  host.sound_root = dir;
  host.private_copy = false;
  return host;
}

PanelConfig LoadPanel(const ServeOptions& options, const Host& host) {
  const PanelReading reading = PanelReadingFor(host.linkage(), ScreenSize{options.screen_w, options.screen_h});
  PanelConfig panel = options.panel_file ? ReadPanelFile(*options.panel_file, reading)
                                         : ParsePanel(kDefaultPanel, "default panel", reading);
  for (const std::string& warning : PanelReport(panel, false)) std::cerr << warning << "\n";
  return panel;
}

// How to replay a recording of this cockpit: the same panel and sound.
std::string RecordingHeader(const ServeOptions& options) {
  std::string run = "varn-panel run --script FILE";
  if (options.panel_file) run += " --panel " + ScriptWord(*options.panel_file);
  if (!options.sound) run += " --no-sound";
  if (options.module_file) run += " --module " + ScriptWord(*options.module_file);
  if (options.screen_w != ScreenSize{}.w || options.screen_h != ScreenSize{}.h)
    run += " --screen " + std::to_string(options.screen_w) + "x" + std::to_string(options.screen_h);
  return "What was done in varn-panel serve, cycle by cycle. Replay it with\n  " + run +
         "\nwhich gives the dumps the live cockpit gave (but for the renderer's drawn mark, bit 31 of\n"
         "an element's flags, which only a host that draws sets).";
}

std::vector<std::string> OwnNames() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return {};
  std::string own(name);
  for (char& c : own) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return {own, own + ".local"};
}
}  // namespace

struct ServeSession::Parts {
  Parts(const ServeOptions& options, const fs::path& dir)
      : script(options.script_file ? ReadScriptFile(*options.script_file)
                                   : ParseScript(kDefaultFlight, "default flight")),
        host(MakeHostOptions(options, dir)),
        bitmaps(DefaultArtFolder(dir)),
        renderer(bitmaps, RenderOptions{options.night}) {}

  Script script;
  Host host;
  BitmapStore bitmaps;
  Renderer renderer;
  std::unique_ptr<PanelEditor> editor;
  std::unique_ptr<Cockpit> cockpit;
  std::unique_ptr<Server> server;
  std::string address;
  std::string token;
};

ServeSession::ServeSession(const ServeOptions& options, const fs::path& program_dir)
    : parts_(std::make_unique<Parts>(options, program_dir)) {
  Parts& p = *parts_;
  const PanelConfig panel = LoadPanel(options, p.host);
  // The pictures' bound, as run and render hold it: a panel past it is
  // refused before anything is drawn.
  CheckPictureMemory(panel);
  p.host.PlacePanel(panel);
  p.renderer.SetWindows(panel);
  // The script's gauges are checked when the page runs it: a panel without
  // them is still served.
  // The aircraft answers the cockpit: an engaged autopilot flies it.
  p.host.sim().aircraft.autopilot_flies = true;
  // ... and flies: the pilot's controls and the autopilot fly it, it lands.
  p.host.sim().aircraft.flies = true;
  p.renderer.Attach(p.host);
  p.cockpit = std::make_unique<Cockpit>(p.host, p.renderer, p.script);
  p.cockpit->SetWindowPlaces(WindowPlaces(panel));
  p.cockpit->SetRecordingHeader(RecordingHeader(options));
  if (options.edit) {
    // Only the file named by --panel is ever written.
    p.editor = std::make_unique<PanelEditor>(*options.panel_file, p.host, panel);
    p.cockpit->SetEditor([editor = p.editor.get()](const std::string& line, const std::vector<std::string>& windows,
                                                   std::string& reply) { return editor->Line(line, windows, reply); });
  }

  ServerSetup setup;
  setup.address = options.listen.value_or("127.0.0.1");
  setup.port = options.port;
  setup.hosts.listening = options.listen.has_value();
  if (options.listen) {
    // Beyond loopback every request shows the token.
    setup.token = NewAccessToken();
    setup.hosts.own_names = OwnNames();
  }
  setup.assets = LoadAssets(program_dir);
  p.address = setup.address.find(':') != std::string::npos ? "[" + setup.address + "]" : setup.address;
  p.token = setup.token;
  p.server = std::make_unique<Server>(*p.cockpit, std::move(setup));
}

ServeSession::~ServeSession() {
  // The server goes before the cockpit, and the requests still waiting in
  // the cockpit go while the server's I/O context is still there.
  parts_->server->Stop();
  parts_->cockpit->DropWork();
  parts_->server.reset();
}

uint16_t ServeSession::port() const { return parts_->server->port(); }
const std::string& ServeSession::token() const { return parts_->token; }

std::string ServeSession::Url() const {
  std::string url = "http://" + parts_->address + ":" + std::to_string(port()) + "/";
  if (!parts_->token.empty()) url += "?token=" + parts_->token;
  return url;
}

void ServeSession::Run() {
  parts_->server->Start();
  parts_->cockpit->Run();
  parts_->server->Stop();
  parts_->cockpit->DropWork();
}

void ServeSession::Stop() { parts_->cockpit->Stop(); }

int Serve(int argc, char** argv) {
  const ServeOptions options = ParseServeOptions(argc, argv, 2);
  // SIGINT and SIGTERM go to one waiting thread, which ends the live cycle:
  // the host then kills the gauges, deinitialises and unloads the module.
  // Ended by them even when started with them ignored (a background job).
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  {
    ServeSession session(options, platform::ProgramDir());
    // The one place the token is written: the URL for the user.
    std::cout << "serving " << session.Url() << std::endl;
    std::atomic<bool> signalled{false};
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      signalled = true;
      session.Stop();
    });
    auto wake_waiter = [&] {
      if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
      waiter.join();
    };
    try {
      session.Run();
    } catch (...) {
      wake_waiter();
      throw;
    }
    wake_waiter();
  }
  ReleaseDrawingCaches();
  return 0;
}
