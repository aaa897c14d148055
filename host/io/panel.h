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

#include <filesystem>
#include <functional>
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

// The screen the windows' places and sizes are taken against.
struct ScreenSize {
  int w = 1024;
  int h = 768;
};

// Where a window's design size came from.
enum class DesignSize { SizeMm, Background, Gauges };

// A window as the simulator makes it. Gauge positions and sizes are in its
// design units: `size_mm=W,H`, else the size of its background bitmap
// (`file=`), else what its gauges cover. On screen it takes `window_size`
// (fractions of the screen; without it one screen pixel a design unit,
// shrunk to fit a screen it is larger than), placed at `window_pos`
// (fractions of the screen) or else at the `position` anchor (0 top left,
// 1 top centre, 2 top right, 3 to 5 the middle row, 6 to 8 the bottom row).
struct WindowFrame {
  int number = -1;  // 7 for [Window07]; -1 for a virtual cockpit's section
  int w = 1, h = 1;
  DesignSize size_from = DesignSize::Gauges;
  std::string background;                 // the file= text, as the file has it
  std::filesystem::path background_file;  // found in the panel's folder; empty when not
  int screen_x = 0, screen_y = 0, screen_w = 1, screen_h = 1;
  bool visible = true;
};

struct PanelWindow {
  std::string section;  // "Window00"
  std::string title;    // from [Window Titles], in UTF-8
  // The name the pictures, the browser and the placements know it by: the
  // title, or for windows that share a title, "title [section]".
  std::string name;
  std::map<std::string, std::string> keys;
  std::vector<PanelGauge> gauges;
  WindowFrame frame;
  bool virtual_cockpit = false;  // a [VcockpitNN] section: gauges on a texture of the 3-D cockpit
};

// What a warning is about: the designer's own VARN lines and windows are
// always shown; other modules' lines are counted per module.
enum class WarningAbout { Panel, Varn, Window, OtherModule };
struct PanelWarning {
  WarningAbout about = WarningAbout::Panel;
  std::string text;    // as in PanelConfig::warnings
  std::string module;  // OtherModule: the module as the line names it
  int line = 0;
};

struct PanelConfig {
  std::string file;
  std::vector<PanelWindow> windows;  // the windows the simulator creates, in file order; then virtual cockpits
  std::vector<std::string> warnings;  // every warning, in the order found
  std::vector<PanelWarning> notes;    // the same, with what each is about
  ScreenSize screen;
};

// How a panel file is read: the folder its bitmaps are found in (none: no
// backgrounds) and the screen.
struct PanelReading {
  std::optional<std::filesystem::path> folder;
  ScreenSize screen;
  // The module's gauges, when known: a gauge's size in the window for a line
  // that gives this width (or none) and no height; nothing for a name the
  // module does not have, whose line is then left out with a warning
  // naming the nearest names (while another line can be placed; when
  // none can, the panel is a mistake).
  std::function<std::optional<std::pair<int, int>>(const std::string& name, std::optional<int> w)> gauge_size;
  // The module's names nearest to one it does not have.
  std::function<std::vector<std::string>(const std::string& name)> nearest_names;
};

// Positions and sizes beyond this are refused.
inline constexpr int kMaxPanelCoordinate = 1000000;

// Throws UserError naming the file and line.
PanelConfig ParsePanel(const std::string& text, const std::string& file, const PanelReading& reading = {});
// Backgrounds from the file's own folder unless `reading` names another.
PanelConfig ReadPanelFile(const std::string& path, PanelReading reading = {});

// The warnings as a designer reads them: those about VARN lines and windows
// first and always; unless `quiet`, the others, with those about another
// module's lines one line per module.
std::vector<std::string> PanelReport(const PanelConfig& panel, bool quiet);

// "1024x768" -> the screen; throws UserError naming `where` otherwise.
ScreenSize ParseScreenSize(const std::string& text, const std::string& where);

// The panel that places every gauge of the module.
extern const char* const kDefaultPanel;
