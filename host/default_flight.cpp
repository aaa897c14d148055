#include "host/script.h"

// The flight varn-panel flies when no script is given: cold and dark, engine
// start, taxi, take-off, climb through 18000 ft, cruise, descent, landing and
// taxi in. 18 update cycles are one second.
const char* const kDefaultFlight = R"(# VARN default flight
phase "Cold and dark"
update 90

phase "Engine start"
update 180

phase "Taxi"
# Navigation display from ENG to ARC, range 320 to 40 NM; flight director on.
click FCU 20 50
click FCU 20 50
click FCU 90 50
click FCU 90 50
click FCU 90 50
click FD 10 8
model ias 15
update 360
model ias 0
update 90

phase "Take-off"
model ias 160
update 720
model vs 2500
update 360

phase "Climb through 18000 ft"
model ias 290
model vs 3000
# Autopilot and autothrottle in; 20000 ft selected in 1000 ft steps, 290 kt
# with speed hold, heading hold; the ND range out to 80 NM.
click Autopilot2 165 60
click Autopilot2 185 85
click Autopilot2 275 32
hold Autopilot2 275 50 42
hold Autopilot2 45 55 117
click Autopilot2 33 55
click Autopilot2 87 55
click FCU 120 50
update 6391
# Standard setting above the transition altitude: PULL STD on the Baro knob.
click Baro 30 50
update 360

phase "Cruise"
model vs 0
# Altitude hold; the speed window to MACH with Mach hold; ND range 160 NM.
click Autopilot2 260 50
click Autopilot2 8 44
click Autopilot2 33 55
click FCU 120 50
update 900

phase "Descent"
model vs -2000
model ias 250
# Autopilot off in flight: "A/P OFF". Altitude hold off, 3000 ft selected,
# -2000 ft/min on the vertical-speed knob, back to SPD; ND range 40 NM.
click Autopilot2 165 60
click Autopilot2 260 50
hold Autopilot2 245 50 48
hold Autopilot2 330 60 57
click Autopilot2 8 44
click FCU 90 50
click FCU 90 50
update 1695
# Below the transition altitude again: back to the local setting.
click Baro 30 50
hold Baro 50 50 12
update 7400

phase "Landing"
model ias 140
model vs -700
# Approach and localiser; the ND to ROSE LS and the LS key.
click Autopilot2 340 80
click Autopilot2 80 80
click FCU 20 50
click FCU 20 50
click FCU 20 50
click FD 40 8
update 4700
# On the ground: autothrottle off ("A/THR OFF"), vertical speed levelled.
click Autopilot2 185 85
click Autopilot2 344 50
model ias 0
update 900

phase "Taxi in"
model ias 12
update 540
model ias 0
update 90
)";
