#include "host/script.h"

// The flight varn-panel flies when no script is given: cold and dark, engine
// start, taxi, take-off, climb through 18000 ft, cruise, descent, landing and
// taxi in. 18 update cycles are one second.
const char* const kDefaultFlight = R"(# VARN default flight
phase "Cold and dark"
update 90
snapshot "Cold and dark at the gate"

phase "Engine start"
update 180
snapshot "Engines started"

phase "Taxi"
model ias 15
update 360
model ias 0
update 90
snapshot "Lined up on the runway"

phase "Take-off"
model ias 160
update 720
model vs 2500
update 360
snapshot "Climbing out after take-off"

phase "Climb through 18000 ft"
model ias 290
model vs 3000
update 6550
snapshot "Through 18000 ft: the setting flashes until standard is selected"
# Standard setting above the transition altitude: PULL STD on the Baro knob.
click Baro 30 50
update 360
snapshot "Standard setting selected"

phase "Cruise"
model vs 0
update 900
snapshot "Cruise"

phase "Descent"
model vs -2000
model ias 250
update 1800
# Below the transition altitude again: back to the local setting.
click Baro 30 50
hold Baro 50 50 12
update 7400
snapshot "Descending on the local setting"

phase "Landing"
model ias 140
model vs -700
update 4700
snapshot "Touchdown"
model ias 0
update 900

phase "Taxi in"
model ias 12
update 540
model ias 0
update 90
snapshot "Parked at the gate"
)";
