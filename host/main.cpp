// varn-panel: a host for VARN.gau on Linux (and, cross-built, on Windows).
// Every sub-command is one row of kCommands: its name, what it does, the
// options it takes and the function that runs it; the usage, each command's
// --help and the reading of the command line all come from that table.
//
// With no options `run` flies the embedded default panel through the default
// flight, prints a readable account and draws the cockpit at every snapshot
// of the flight into ./varn-flight/ with an index.html. With --script only
// dump lines go to standard output; everything else goes to standard error.
// `render` runs the script (the default flight without one) and writes one
// picture per panel window into --out (default ./varn-render/).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/host.h"
#include "host/io/account.h"
#include "host/io/gauge_reference.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/io/text.h"
#include "host/io/whole_file.h"
#include "host/platform.h"
#ifndef VARN_NO_RENDER
#include "host/render/pictures.h"
#include "host/render/render.h"
#include "host/serve/serve.h"
#include "host/soak/soak.h"
#endif

namespace fs = std::filesystem;

namespace {
constexpr const char* kProgram = "varn-panel";

struct Option {
  const char* name;   // "--panel"
  const char* value;  // "FILE", "DIR", or null for a switch
  const char* help;
};

// What the command line gave a command: option values and switches by name.
struct Arguments {
  std::map<std::string, std::string> values;
  std::set<std::string> switches;
  bool help = false;

  std::optional<std::string> Value(const std::string& name) const {
    auto it = values.find(name);
    return it != values.end() ? std::optional<std::string>(it->second) : std::nullopt;
  }
  bool Has(const std::string& name) const { return switches.count(name) != 0; }
};

struct Command {
  const char* name;
  const char* summary;
  std::vector<Option> options;
  int (*run)(const Arguments& args);
  // A command that reads its own command line (serve, soak): called with
  // the whole of it once --help has been looked for.
  int (*run_own)(int argc, char** argv) = nullptr;
};

int Run(const Arguments& args);
int Render(const Arguments& args);
int ListGauges(const Arguments& args);
int ListEvents(const Arguments& args);
int PrintPanel(const Arguments& args);

const std::vector<Option> kRunOptions = {
    {"--panel", "FILE", "the panel file to place (default: the embedded panel of all 26 gauges)"},
    {"--script", "FILE", "the script to run, - for standard input (default: the default flight, with an account)"},
    {"--module", "FILE", "the gauge module (default: VARN.gau beside varn-panel)"},
    {"--no-sound", nullptr, "leave the sound library out: the module is silent"},
    {"--out", "DIR", "the folder for the pictures"},
    {"--night", nullptr, "draw the panel at night"},
    {"--quiet", nullptr, "leave out the panel file's warnings but those about VARN lines and windows"},
    {"--screen", "WxH", "the screen the panel's windows are placed on (default 1024x768)"},
};

const std::vector<Command> kCommands = {
    {"run",
     "Places a panel, runs a script and prints what the crew saw: with no options the default panel\n"
     "flies the default flight with a readable account and pictures in ./varn-flight/. With --script\n"
     "only dumps go to standard output; the account and all else go to standard error.",
     kRunOptions, Run},
    {"render",
     "Draws the panel once, one picture of each window into ./varn-render/ (or --out); with --script\n"
     "it runs the script first, like `run`, and draws the windows as they stand at its end.",
     kRunOptions, Render},
    {"gauges",
     "Prints the module's gauges as a panel designer needs them: size, background, parameter text,\n"
     "mouse areas with cursors and what each does, and the host variables the elements read.",
     {{"--module", "FILE", "the gauge module (default: VARN.gau beside varn-panel)"},
      {"--json", nullptr, "print JSON instead of Markdown"}},
     ListGauges},
    {"events", "Prints the host's event table: id, name and what the event does.", {}, ListEvents},
#ifndef VARN_NO_RENDER
    {"serve",
     "Serves the cockpit to a browser: every window live at 18 cycles a second, clickable, with its\n"
     "sounds, controls, an inspector and an HTTP API that speaks the script language (see the README).",
     {{"--panel", "FILE", "the panel file to place (default: the embedded panel of all 26 gauges)"},
      {"--script", "FILE", "the script the page runs (default: the default flight)"},
      {"--module", "FILE", "the gauge module (default: VARN.gau beside varn-panel)"},
      {"--no-sound", nullptr, "leave the sound library out: the module is silent"},
      {"--night", nullptr, "draw the panel at night"},
      {"--port", "N", "the port to serve on (default 8318)"},
      {"--listen", "ADDR", "serve beyond this machine, on ADDR, with an access token in the URL"},
      {"--screen", "WxH", "the screen the panel's windows are placed on (default 1024x768)"},
      {"--edit", nullptr, "the layout editor: move, resize and add gauges in the page and save them into --panel FILE"}},
     nullptr, Serve},
    {"soak",
     "Drives the module with seeded hostile input and checks after every update cycle that texts fit\n"
     "their windows, pictures their ranges, the message list its order and copies of a gauge agree;\n"
     "the first broken rule is reported with a script that reproduces it.",
     {{"--panel", "FILE", "the panel file to place (default: the embedded panel)"},
      {"--cycles", "N", "update cycles to run"},
      {"--seed", "S", "the seed of the hostile input"},
      {"--episode", "N", "cycles of one episode on a fresh module"},
      {"--check-copies", nullptr, "also check that copies of one gauge show the same"},
      {"--repro", "FILE", "where to write the script of a broken rule"},
      {"--replay", "SCRIPT", "replay a soak script and name the line where a rule broke"}},
     nullptr, SoakMain},
#endif
    {"panel", "Prints the default panel file, which places all 26 gauges: a start for a panel of your own.", {},
     PrintPanel},
};

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

std::string Synopsis(const Command& c) {
  std::string line = std::string(kProgram) + " " + c.name;
  for (const Option& o : c.options) line += std::string(" [") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
  return line;
}

void Usage(std::ostream& out) {
  out << "usage:";
  for (const Command& c : kCommands) out << (&c == &kCommands.front() ? " " : "       ") << Synopsis(c) << "\n";
  out << "       " << kProgram << " --version\n\n"
      << "`" << kProgram << " COMMAND --help` tells what a command does and what each option means.\n";
}

void CommandUsage(const Command& c, std::ostream& out) {
  out << "usage: " << Synopsis(c) << "\n\n" << c.summary << "\n";
  if (c.options.empty()) return;
  out << "\noptions:\n";
  for (const Option& o : c.options) {
    const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    out << "  " << left << std::string(left.size() < 16 ? 16 - left.size() : 1, ' ') << o.help << "\n";
  }
  out << "  -h, --help      this text\n";
}

Arguments ParseArguments(const Command& c, int argc, char** argv) {
  Arguments args;
  auto find = [&](const std::string& name) -> const Option* {
    for (const Option& o : c.options) {
      if (name == o.name) return &o;
    }
    return nullptr;
  };
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      args.help = true;
      continue;
    }
    const Option* option = find(arg);
    if (option == nullptr)
      throw UserError(kProgram, 0, "unknown option " + Quoted(arg) + " of " + c.name + "; see `" + kProgram + " " +
                                       c.name + " --help`");
    if (option->value == nullptr) {
      args.switches.insert(arg);
      continue;
    }
    // A missing value, or the next option where the value belongs.
    if (i + 1 >= argc || find(argv[i + 1]) != nullptr) {
      const std::string kind = option->value;
      const std::string what = kind == "DIR" ? "a folder" : kind == "FILE" ? "a file" : kind;
      throw UserError(kProgram, 0, "expected " + what + " after " + arg);
    }
    args.values[arg] = argv[++i];
  }
  return args;
}

// `--script -`: the script comes from standard input, bounded as a file is.
Script ReadStandardInputScript() {
  std::string text;
  char block[65536];
  while (std::cin.read(block, sizeof block) || std::cin.gcount() > 0) {
    text.append(block, static_cast<size_t>(std::cin.gcount()));
    if (text.size() > kMaxTextFileBytes)
      throw UserError("standard input", 0, "expected a script of at most " + std::to_string(kMaxTextFileBytes >> 20) + " MiB");
  }
  // A read that fails (standard input a folder) ends the stream as its end
  // would; the C stream behind it keeps the error.
  if (std::cin.bad() || std::ferror(stdin)) {
    const int error = errno;
    throw UserError("standard input", 0,
                    "cannot read the script" + (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()));
  }
  return ParseScript(text, "standard input");
}

HostOptions ModuleOptions(const Arguments& args) {
  HostOptions options;
  const std::optional<std::string> module = args.Value("--module");
  options.module = module ? fs::path(*module) : platform::ProgramDir() / "VARN.gau";
  options.private_copy = false;
  return options;
}

#ifndef VARN_NO_RENDER
// Cairo's and fontconfig's caches go at the end of every run, also one that
// ends with a mistake, so the sanitizers see no leak.
struct DrawingCaches {
  DrawingCaches() = default;
  DrawingCaches(const DrawingCaches&) = delete;
  DrawingCaches& operator=(const DrawingCaches&) = delete;
  ~DrawingCaches() { ReleaseDrawingCaches(); }
};
#endif

// run: the account and the pictures of the snapshots; render: the windows
// after the script as well.
int RunPanel(const Arguments& args, bool render) {
#ifndef VARN_NO_RENDER
  const DrawingCaches caches;  // first in, last out: after every picture
#endif
  const std::optional<std::string> panel_file = args.Value("--panel"), script_file = args.Value("--script"),
                                   out_dir = args.Value("--out");
  const bool quiet = args.Has("--quiet");
  const fs::path dir = platform::ProgramDir();
  const ScreenSize screen =
      args.Value("--screen") ? ParseScreenSize(*args.Value("--screen"), "--screen") : ScreenSize{};
  // `render` without a script draws the panel as it stands after one update.
  const bool fly = !render || script_file.has_value();
  Script script = !fly ? ParseScript("update 1\n", "render")
                  : script_file ? (*script_file == "-" ? ReadStandardInputScript() : ReadScriptFile(*script_file))
                                : ParseScript(kDefaultFlight, "default flight");

  HostOptions options = ModuleOptions(args);
  if (!args.Has("--no-sound")) options.sound_library = dir / platform::kSoundLibraryFile;
  options.sound_root = dir;
  Host host(options);
  // The panel is read knowing the module's gauges: a line naming one it
  // lacks is a warning while another line can be placed.
  const PanelReading reading = PanelReadingFor(host.linkage(), screen);
  const PanelConfig panel =
      panel_file ? ReadPanelFile(*panel_file, reading) : ParsePanel(kDefaultPanel, "default panel", reading);
  host.PlacePanel(panel);
  for (const std::string& warning : PanelReport(panel, quiet)) std::cerr << warning << "\n";
  if (fly && !script_file) {
    // The default flight works the gauges this panel places and leaves the others out.
    std::vector<std::string> left_out;
    script = WithPlacedGaugesOnly(host, script, left_out);
    if (!left_out.empty() && !quiet) {
      std::string names;
      for (const std::string& name : left_out) names += (names.empty() ? "" : ", ") + name;
      std::cerr << "default flight: the panel does not place " << names << "; their actions are left out\n";
    }
  }

#ifndef VARN_NO_RENDER
  // The pictures: drawn only at snapshots and, for render, at the end.
  const fs::path art = DefaultArtFolder(dir);
  std::error_code ec;
  if (!fs::exists(art / "png", ec)) std::cerr << "varn-panel: no artwork in " << art << "; gauges are drawn without pictures\n";
  CheckPictureMemory(panel);
  BitmapStore bitmaps(art);
  Renderer renderer(bitmaps, RenderOptions{args.Has("--night")});
  renderer.SetWindows(panel);
  renderer.Attach(host);
  FlightPictures pictures(renderer, out_dir ? fs::path(*out_dir) : fs::path(render ? "varn-render" : "varn-flight"));
  ScriptHooks hooks;
  hooks.snapshot = [&](Host& h, const std::string& caption) { pictures.Snapshot(h, caption); };
  hooks.failure = [&](uint32_t key, bool active) { renderer.SetFailure(key, active); };
#else
  ScriptHooks hooks;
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

int Run(const Arguments& args) { return RunPanel(args, false); }
int Render(const Arguments& args) { return RunPanel(args, true); }

int ListGauges(const Arguments& args) {
  Host host(ModuleOptions(args));
  if (args.Has("--json")) {
    std::cout << GaugeReference(host.linkage()).dump(2) << "\n";
  } else {
    std::cout << GaugeReferenceMarkdown(host.linkage());
  }
  return 0;
}

int PrintPanel(const Arguments&) {
  std::cout << kDefaultPanel;
  return 0;
}

int ListEvents(const Arguments&) {
  for (const EventRow& row : EventTable()) std::cout << row.id << "\t" << row.name << "\t" << row.effect << "\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    const Command* c = argc > 2 ? FindCommand(argv[2]) : nullptr;
    if (c != nullptr) CommandUsage(*c, std::cout);
    else Usage(std::cout);
    return 0;
  }
  if (name == "--version") {
    std::cout << kProgram << " " << VARN_VERSION << "\n";
    std::cout.flush();
    if (!std::cout) {
      std::cerr << kProgram << ": cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    std::cerr << kProgram << ": unknown command " << Quoted(name) << "\n";
    Usage(std::cerr);
    return 2;
  }
  // The link blocks' namespace is refused before anything runs, so that no
  // panel starts without the blocks its companion was told to look for.
  if (const std::string problem = platform::SharedBlockNamespaceProblem(); !problem.empty()) {
    std::cerr << kProgram << ": " << problem << "\n";
    return 2;
  }
  int status = 0;
  try {
    if (command->run_own != nullptr) {
      for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
          CommandUsage(*command, std::cout);
          return 0;
        }
      }
      return command->run_own(argc, argv);
    }
    const Arguments args = ParseArguments(*command, argc, argv);
    if (args.help) {
      CommandUsage(*command, std::cout);
      return 0;
    }
    status = command->run(args);
  } catch (const UserError& e) {
    std::cerr << e.what() << "\n";
    // What a run that stopped did finish, so that nobody looks for the rest.
    if (const std::string note = WrittenFilesNote(); !note.empty()) std::cerr << kProgram << ": " << note << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << kProgram << ": " << e.what() << "\n";
    if (const std::string note = WrittenFilesNote(); !note.empty()) std::cerr << kProgram << ": " << note << "\n";
    return 1;
  }
  // Dumps that never reached standard output are a failure, not a success.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << kProgram << ": cannot write to standard output\n";
    return 1;
  }
  return status;
}
