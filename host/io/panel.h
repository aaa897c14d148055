// Panel files in the simulator's own format:
//
//   [Window Titles]
//   Window00=Main panel
//   [Window00]
//   size_mm=1024,768
//   gauge00=VARN!Baro, 10, 20, 92, 107
//   gauge01=VARN!Warnings, 400, 20, 31, 65, 20000
//
// `//` starts a comment. Gauges of other modules are skipped with a warning.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct PanelGauge {
  std::string name;
  int x = 0;
  int y = 0;
  std::optional<int> w;
  std::optional<int> h;
  std::optional<std::string> parameters;
  int line = 0;
};

struct PanelWindow {
  std::string section;  // "Window00"
  std::string title;    // from [Window Titles], or the section name
  std::map<std::string, std::string> keys;
  std::vector<PanelGauge> gauges;
};

struct PanelConfig {
  std::string file;
  std::vector<PanelWindow> windows;
  std::vector<std::string> warnings;
};

// Throws UserError naming the file and line.
PanelConfig ParsePanel(const std::string& text, const std::string& file);
PanelConfig ReadPanelFile(const std::string& path);

// The panel that places every gauge of the module.
extern const char* const kDefaultPanel;
