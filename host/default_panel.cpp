#include "host/panel.h"

// The cockpit as varn-panel shows it when no panel file is given: every gauge
// of the module, placed as on the aircraft.
const char* const kDefaultPanel = R"(// VARN default panel
[Window Titles]
Window00=Main
Window01=Main panel

[Window00]
size_mm=1600,1000
position=0
visible=1
ident=MAIN_PANEL
gauge00=VARN!Baro, 20, 20, 92, 107
gauge01=VARN!Warnings, 130, 20, 31, 65
gauge02=VARN!Signs, 180, 20, 106, 28

[Window01]
size_mm=225,192
position=0
visible=1
ident=MAIN_PANEL_DISPLAYS
gauge00=VARN!E/WD, 0, 0, 215, 192
)";
