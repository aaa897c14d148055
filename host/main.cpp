// varn-panel: a host for VARN.gau on Linux (and, cross-built, on Windows).
//
//   varn-panel run [--panel FILE] [--script FILE] [--module FILE] [--no-sound]
//                  [--out DIR] [--night]
//   varn-panel render [--panel FILE] [--script FILE] [--module FILE] [--no-sound] [--out DIR] [--night]
//   varn-panel events
//   varn-panel serve [...]   the cockpit in a browser (host/serve/)
//
// With no options `run` flies the embedded default panel through the default
// flight, prints a readable account and draws the cockpit at every snapshot
// of the flight into ./varn-flight/ with an index.html. With --script only
// dump lines go to standard output; everything else goes to standard error.
// `render` runs the script (the default flight without one) and writes one
// picture per panel window into --out (default ./varn-render/).
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "host/io/account.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/io/panel.h"
#include "host/platform.h"
#ifndef VARN_NO_RENDER
#include "host/render/pictures.h"
#include "host/render/render.h"
#include "host/serve/serve.h"
#endif
#include "host/io/script.h"
#ifndef VARN_NO_RENDER
#include "host/soak/soak.h"
#endif

namespace fs = std::filesystem;

namespace {
int Usage() {
  std::cerr << "usage: varn-panel run [--panel FILE] [--script FILE] [--module FILE] [--no-sound]\n"
               "                      [--out DIR] [--night]\n"
               "       varn-panel render [--panel FILE] [--script FILE] [--module FILE] [--out DIR] [--night]\n"
               "       varn-panel events\n"
#ifndef VARN_NO_RENDER
            << kServeUsage
#endif
            ;
  return 2;
}

int ListEvents() {
  for (const EventRow& row : EventTable()) std::cout << row.id << "\t" << row.name << "\t" << row.effect << "\n";
  return 0;
}

// run: the account and the pictures of the snapshots; render: the windows
// after the script as well.
int Run(int argc, char** argv, bool render) {
  std::optional<std::string> panel_file, script_file, module_file, out_dir;
  bool sound = true, night = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) throw UserError("varn-panel", 0, "expected a file after " + arg);
      into = argv[++i];
    };
    if (arg == "--panel") value(panel_file);
    else if (arg == "--script") value(script_file);
    else if (arg == "--module") value(module_file);
    else if (arg == "--out") value(out_dir);
    else if (arg == "--night") night = true;
    else if (arg == "--no-sound") sound = false;
    else throw UserError("varn-panel", 0, "unknown option \"" + arg + "\"");
  }
  const fs::path dir = platform::ProgramDir();
  const PanelConfig panel =
      panel_file ? ReadPanelFile(*panel_file) : ParsePanel(kDefaultPanel, "default panel");
  const Script script =
      script_file ? ReadScriptFile(*script_file) : ParseScript(kDefaultFlight, "default flight");
  for (const std::string& warning : panel.warnings) std::cerr << warning << "\n";

  HostOptions options;
  options.module = module_file ? fs::path(*module_file) : dir / "VARN.gau";
  if (sound) options.sound_library = dir / platform::kSoundLibraryFile;
  options.sound_root = dir;
  options.private_copy = false;
  Host host(options);
  host.PlacePanel(panel);

#ifndef VARN_NO_RENDER
  // The pictures: drawn only at snapshots and, for render, at the end.
  const fs::path art = DefaultArtFolder(dir);
  std::error_code ec;
  if (!fs::exists(art / "png", ec)) std::cerr << "varn-panel: no artwork in " << art << "; gauges are drawn without pictures\n";
  CheckPictureMemory(panel);
  BitmapStore bitmaps(art);
  Renderer renderer(bitmaps, RenderOptions{night});
  renderer.Attach(host);
  FlightPictures pictures(renderer, out_dir ? fs::path(*out_dir) : fs::path(render ? "varn-render" : "varn-flight"));
  ScriptHooks hooks;
  hooks.snapshot = [&](Host& h, const std::string& caption) { pictures.Snapshot(h, caption); };
  hooks.failure = [&](uint32_t key, bool active) { renderer.SetFailure(key, active); };

#else
  ScriptHooks hooks;
  (void)night;
  (void)out_dir;
#endif
  // Script mode keeps standard output for dumps.
  std::ostream& account_out = script_file || render ? std::cerr : std::cout;
  Account account(account_out);
  RunScript(host, script, std::cout, render ? nullptr : &account, &hooks);
#ifndef VARN_NO_RENDER
  const std::string title = script_file ? "VARN: " + *script_file : "VARN: the default flight";
  if (pictures.WriteIndex(title)) {
    account_out << "\nPictures of the cockpit at " << pictures.count() << " moments of the flight: "
                << (pictures.folder() / "index.html").string() << "\n";
  }
  if (render) {
    for (const fs::path& p : pictures.WriteWindows(host)) std::cerr << "wrote " << p.string() << "\n";
  }
#endif
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "run" || command == "render") {
      const int status = Run(argc, argv, command == "render");
#ifndef VARN_NO_RENDER
      ReleaseDrawingCaches();
#endif
      return status;
    }
    if (command == "events") return ListEvents();
#ifndef VARN_NO_RENDER
    if (command == "soak") return SoakMain(argc, argv);
    if (command == "serve") return Serve(argc, argv);
#endif
  } catch (const UserError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "varn-panel: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
