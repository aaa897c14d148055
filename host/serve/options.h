// varn-panel serve's command line:
//
//   varn-panel serve [--panel FILE] [--script FILE] [--module FILE] [--no-sound]
//                    [--night] [--port N] [--listen ADDR] [--screen WxH] [--edit]
#pragma once

#include <cstdint>
#include <optional>
#include <string>

constexpr uint16_t kDefaultServePort = 8318;

struct ServeOptions {
  std::optional<std::string> panel_file;
  std::optional<std::string> script_file;  // the page's script; the default flight without one
  std::optional<std::string> module_file;
  bool sound = true;
  bool night = false;
  uint16_t port = kDefaultServePort;  // 0: any free port
  // The address to listen on; none: 127.0.0.1 only. Any other address makes
  // every request show the access token.
  std::optional<std::string> listen;
  // The screen the panel's windows are placed on.
  int screen_w = 1024, screen_h = 768;
  // The layout editor: the page may move, resize and add gauges and save
  // them into panel_file (required).
  bool edit = false;
};

// The options after "serve" (argv[first] onwards). Throws UserError.
ServeOptions ParseServeOptions(int argc, char** argv, int first);

extern const char* const kServeUsage;
