/*
 * Reads the serve command line from left to right into a ServeOptions that starts with the
 * defaults. An option given twice keeps its last value. Any problem is thrown as a UserError, so a
 * caller that gets a result has a fully checked one.
 */
#include "host/serve/options.h"

#include <cerrno>
#include <cstdlib>

#include "host/errors.h"
#include "host/io/panel.h"

const char* const kServeUsage =
    "       varn-panel serve [--panel FILE] [--script FILE] [--module FILE] [--no-sound] [--night]\n"
    "                        [--port N] [--listen ADDR] [--screen WxH] [--edit]\n";

namespace {
// Must name every option the parser below accepts, since value() uses it to notice a missing
// value. With "--script --night", an unlisted --night would be taken as the script's file name.
bool IsServeOption(const std::string& arg) {
  for (const char* name : {"--panel", "--script", "--module", "--no-sound", "--night", "--edit", "--listen", "--screen",
                           "--port"}) {
    if (arg == name) return true;
  }
  return false;
}
}  // namespace

ServeOptions ParseServeOptions(int argc, char** argv, int first) {
  ServeOptions options;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    // A missing value, or the next option where the value belongs.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc || IsServeOption(argv[i + 1]))
        throw UserError("varn-panel", 0, std::string("expected ") + what + " after " + arg);
      // Advancing the loop's own index keeps the value from being parsed as an option in the next
      // round.
      return argv[++i];
    };
    if (arg == "--panel") options.panel_file = value("a file");
    else if (arg == "--script") options.script_file = value("a file");
    else if (arg == "--module") options.module_file = value("a file");
    else if (arg == "--no-sound") options.sound = false;
    else if (arg == "--night") options.night = true;
    else if (arg == "--edit") options.edit = true;
    else if (arg == "--listen") options.listen = value("an address");
    else if (arg == "--screen") {
      const ScreenSize screen = ParseScreenSize(value("WxH"), "--screen");
      options.screen_w = screen.w;
      options.screen_h = screen.h;
    }
    else if (arg == "--port") {
      const std::string text = value("a port number");
      // strtol sets errno on overflow but does not clear it on success, so an old error has to be
      // cleared first.
      errno = 0;
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      // The test of *end refuses trailing text such as "80x". Empty text needs its own test,
      // because strtol gives 0 for it with end at the terminator, which would pass as port 0.
      if (text.empty() || *end != '\0' || errno != 0 || port < 0 || port > 65535)
        throw UserError("varn-panel", 0, "expected a port number from 0 to 65535 after --port, found " + Quoted(text));
      options.port = static_cast<uint16_t>(port);
    } else {
      throw UserError("varn-panel", 0, "unknown option " + Quoted(arg) + " of serve; see `varn-panel serve --help`");
    }
  }
  // Checked after the loop so that --edit may come before --panel.
  if (options.edit && !options.panel_file)
    throw UserError("varn-panel", 0, "expected --panel FILE with --edit: the editor saves into the panel file it reads");
  return options;
}
