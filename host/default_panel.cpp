#include "host/panel.h"

// The cockpit as varn-panel shows it when no panel file is given: every gauge
// of the module, placed as on the aircraft.
const char* const kDefaultPanel = R"(// VARN default panel
[Window Titles]
Window00=Main
Window01=Main panel
Window02=Pedestal
Window03=Overhead

[Window00]
size_mm=1600,1000
position=0
visible=1
ident=MAIN_PANEL
gauge00=VARN!Baro, 20, 20, 92, 107
gauge01=VARN!Autopilot2, 130, 20, 379, 99
gauge02=VARN!FCU, 530, 20, 142, 98
gauge03=VARN!FD, 690, 20, 53, 15

[Window01]
size_mm=1600,400
position=0
visible=1
gauge00=VARN!Airspeed, 900, 20, 69, 69
gauge01=VARN!Standby Attitude, 980, 13, 83, 83
gauge02=VARN!Stdby Altimeter, 1075, 20, 69, 69
gauge03=VARN!Clock, 900, 110, 69, 69
gauge04=VARN!DDRMI, 980, 110, 99, 123
gauge05=VARN!SD, 400, 20, 198, 78
gauge06=VARN!Landing Gear, 620, 20, 71, 79
gauge07=VARN!Gear Lever, 710, 20, 55, 95

[Window02]
size_mm=600,800
position=6
visible=1
gauge00=VARN!Radio, 20, 20, 222, 103
gauge01=VARN!XPNDR, 20, 140, 222, 103
gauge02=VARN!Page Keys, 20, 260, 222, 102
gauge03=VARN!Engine Starters, 20, 380, 204, 46
gauge04=VARN!Throttle, 260, 20, 215, 176
gauge05=VARN!Flaps, 260, 210, 89, 103
gauge06=VARN!Spoilers, 360, 210, 89, 103
gauge07=VARN!Rudder Trim, 260, 330, 63, 57
gauge08=VARN!Parking Brake, 340, 330, 63, 46

[Window03]
size_mm=600,200
position=1
visible=1
gauge00=VARN!Lights switches, 20, 20, 150, 41
gauge01=VARN!Landing Light, 200, 20, 68, 29
gauge01=VARN!Warnings, 130, 20, 31, 65
gauge02=VARN!Signs, 180, 20, 106, 28

[Window01]
size_mm=225,192
position=0
visible=1
ident=MAIN_PANEL_DISPLAYS
gauge00=VARN!E/WD, 0, 0, 215, 192
)";
