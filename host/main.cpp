// varn-panel: a host for VARN.gau on Linux (and, cross-built, on Windows).
//
//   varn-panel run [--panel FILE] [--script FILE] [--module FILE] [--no-sound]
//   varn-panel events
//
// With no options it flies the embedded default panel through the default
// flight and prints a readable account. With --script only dump lines go to
// standard output; everything else goes to standard error.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "host/account.h"
#include "host/errors.h"
#include "host/host.h"
#include "host/panel.h"
#include "host/platform.h"
#include "host/script.h"

namespace fs = std::filesystem;

namespace {
int Usage() {
  std::cerr << "usage: varn-panel run [--panel FILE] [--script FILE] [--module FILE] [--no-sound]\n"
               "       varn-panel events\n";
  return 2;
}

int ListEvents() {
  for (const EventRow& row : EventTable()) std::cout << row.id << "\t" << row.name << "\t" << row.effect << "\n";
  return 0;
}

int Run(int argc, char** argv) {
  std::optional<std::string> panel_file, script_file, module_file;
  bool sound = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) throw UserError("varn-panel", 0, "expected a file after " + arg);
      into = argv[++i];
    };
    if (arg == "--panel") value(panel_file);
    else if (arg == "--script") value(script_file);
    else if (arg == "--module") value(module_file);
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

  // Script mode keeps standard output for dumps.
  std::ostream& account_out = script_file ? std::cerr : std::cout;
  Account account(account_out);
  RunScript(host, script, std::cout, &account);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "run") return Run(argc, argv);
    if (command == "events") return ListEvents();
  } catch (const UserError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "varn-panel: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
