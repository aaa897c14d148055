#include "host/io/panel.h"

// The cockpit as varn-panel shows it when no panel file is given: every gauge
// of the module, placed as on the aircraft.
const char* const kDefaultPanel = R"(// VARN default panel
[Window Titles]
Window00=Glareshield
Window01=Main panel
Window02=Pedestal
Window03=Overhead

[Window00]
size_mm=780,139
position=0
visible=1
ident=MAIN_PANEL
gauge00=VARN!Baro, 60, 20, 92, 107
gauge01=VARN!Autopilot2, 165, 20, 379, 99
gauge02=VARN!FCU, 560, 20, 142, 98
gauge03=VARN!FD, 715, 20, 53, 15
gauge04=VARN!Warnings, 20, 20, 31, 65

[Window01]
size_mm=876,245
position=0
visible=1
ident=MAIN_PANEL_DISPLAYS
gauge00=VARN!E/WD, 0, 0, 215, 192
gauge01=VARN!SD, 235, 20, 198, 78
gauge02=VARN!Landing Gear, 450, 20, 71, 79
gauge03=VARN!Gear Lever, 540, 20, 55, 95
gauge04=VARN!Airspeed, 620, 20, 69, 69
gauge05=VARN!Standby Attitude, 700, 13, 83, 83
gauge06=VARN!Stdby Altimeter, 795, 20, 69, 69
gauge07=VARN!Clock, 620, 110, 69, 69
gauge08=VARN!DDRMI, 700, 110, 99, 123

[Window02]
size_mm=487,438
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
size_mm=408,73
position=1
visible=1
gauge00=VARN!Lights switches, 20, 20, 150, 41
gauge01=VARN!Landing Light, 200, 20, 68, 29
gauge02=VARN!Signs, 290, 20, 106, 28
)";
