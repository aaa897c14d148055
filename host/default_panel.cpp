#include "host/panel.h"

// The cockpit as varn-panel shows it when no panel file is given: every gauge
// of the module, placed as on the aircraft.
const char* const kDefaultPanel = R"(// VARN default panel
[Window Titles]
Window00=Main

[Window00]
size_mm=1600,1000
position=0
visible=1
ident=MAIN_PANEL
gauge00=VARN!Baro, 20, 20, 92, 107
gauge01=VARN!Autopilot2, 130, 20, 379, 99
gauge02=VARN!FCU, 530, 20, 142, 98
gauge03=VARN!FD, 690, 20, 53, 15
)";
