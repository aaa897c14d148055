#include "host/panel.h"

// The cockpit as varn-panel shows it when no panel file is given: every gauge
// of the module, placed as on the aircraft.
const char* const kDefaultPanel = R"(// VARN default panel
[Window Titles]
Window00=Main
Window01=Main panel
Window02=Pedestal

[Window00]
size_mm=1600,1000
position=0
visible=1
ident=MAIN_PANEL
gauge00=VARN!Baro, 20, 20, 92, 107

[Window01]
size_mm=800,300
position=0
visible=1
ident=MAIN_PANEL_LOWER
gauge00=VARN!SD, 400, 20, 198, 78
gauge01=VARN!Landing Gear, 620, 20, 71, 79
gauge02=VARN!Gear Lever, 710, 20, 55, 95

[Window02]
size_mm=700,260
position=7
visible=1
ident=PEDESTAL
gauge00=VARN!Page Keys, 20, 20, 222, 102
gauge01=VARN!Engine Starters, 20, 140, 204, 46
gauge02=VARN!Throttle, 260, 20, 215, 176
gauge03=VARN!Flaps, 500, 20, 89, 103
gauge04=VARN!Spoilers, 600, 20, 89, 103
gauge05=VARN!Rudder Trim, 500, 140, 63, 57
gauge06=VARN!Parking Brake, 600, 140, 63, 46
)";
