#include "host/script.h"

// The flight varn-panel flies when no script is given: cold and dark, engine
// start, taxi, take-off, climb through 18000 ft, cruise, descent, landing and
// taxi in. 18 update cycles are one second.
const char* const kDefaultFlight = R"(# VARN default flight
phase "Cold and dark"
update 45
# Panel lighting on: the INTEG LT knob.
click "Page Keys" 30 30
update 45

phase "Engine start"
# ENG page on the system display; IGN/START, then the four masters: the
# engines start one after the other.
click "Page Keys" 60 36
click "Engine Starters" 110 30
click "Engine Starters" 110 30
click "Engine Starters" 10 20
click "Engine Starters" 40 20
click "Engine Starters" 150 20
click "Engine Starters" 180 20
update 180

phase "Taxi"
# Wheel page; parking brake released.
click "Page Keys" 170 36
click "Parking Brake" 20 30
model ias 15
update 360
model ias 0
update 90

phase "Take-off"
# Autobrake MAX arms RTO on the ground; flight controls page.
click "Landing Gear" 50 60
click "Page Keys" 170 56
model ias 160
update 720
model vs 2500
update 90
# Gear up after lift-off; RTO has switched itself off.
click "Gear Lever" 20 40
update 270

phase "Climb through 18000 ft"
model ias 290
model vs 3000
update 6550
# Standard setting above the transition altitude: PULL STD on the Baro knob.
click Baro 30 50
update 360

phase "Cruise"
model vs 0
update 900

phase "Descent"
model vs -2000
model ias 250
update 1800
# Below the transition altitude again: back to the local setting.
click Baro 30 50
hold Baro 50 50 12
update 7400

phase "Landing"
# Gear down, ground spoilers armed, autobrake LO; wheel page.
click "Gear Lever" 20 40
click Spoilers 40 20
click "Landing Gear" 10 60
click "Page Keys" 170 36
model ias 140
model vs -700
update 4700
model ias 0
update 900

phase "Taxi in"
# Ground spoilers disarmed and the speed brakes retracted step by step.
click Spoilers 40 80
click Spoilers 40 20
click Spoilers 40 20
click Spoilers 40 20
click Spoilers 40 20
model ias 12
update 540
model ias 0
update 45
# Parked: parking brake set, engines off.
click "Parking Brake" 20 30
click "Engine Starters" 10 20
click "Engine Starters" 40 20
click "Engine Starters" 150 20
click "Engine Starters" 180 20
update 45
)";
