// Panel files in the simulator's own format:
//
//   [Window Titles]
//   Window00=Main panel
//   [Window00]
//   size_mm=1024,768
//   gauge00=VARN!Baro, 10, 20, 92, 107
//   gauge01=VARN!Warnings, 400, 20, 31, 65, 20000
//
// Read as the simulator reads them: `//` and `;` start a comment; a UTF-8
// byte-order mark and an end-of-file byte (Ctrl-Z) are skipped; text that is
// not UTF-8 is Windows-1252. The simulator creates the windows whose titles
// are numbered from Window00 without a gap; a window section it would not
// create is skipped with a warning. Sections the host does not use (views,
// colours, virtual cockpits) may hold anything. The module is named as
// real files name it: `VARN`, `varn`, `VARN.gau`, `..\Gauges\VARN`. Lines of
// other modules are theirs: skipped with a warning, never an error.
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
  // The bytes of the file, as the simulator hands them to the gauge.
  std::optional<std::string> parameters;
  int line = 0;
};

struct PanelWindow {
  std::string section;  // "Window00"
  std::string title;    // from [Window Titles], in UTF-8
  std::map<std::string, std::string> keys;
  std::vector<PanelGauge> gauges;
};

struct PanelConfig {
  std::string file;
  std::vector<PanelWindow> windows;  // the windows the simulator creates, in file order
  std::vector<std::string> warnings;
};

// Positions and sizes beyond this are refused.
inline constexpr int kMaxPanelCoordinate = 1000000;

// Throws UserError naming the file and line.
PanelConfig ParsePanel(const std::string& text, const std::string& file);
PanelConfig ReadPanelFile(const std::string& path);

// The panel that places every gauge of the module.
extern const char* const kDefaultPanel;
