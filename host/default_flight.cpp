#include "host/script.h"

// The flight varn-panel flies when no script is given: cold and dark, engine
// start, taxi, take-off, climb through 18000 ft, cruise, descent, landing and
// taxi in. 18 update cycles are one second.
//
// Variables of systems this panel does not model yet are pinned with `set`:
// gear legs (332-334), parking brake (323), N1 (624/643/662/681), throttle
// levers (558/568), autobrake (743), ground spoilers armed (324) and the
// landing lights (14).
const char* const kDefaultFlight = R"(# VARN default flight
phase "Cold and dark"
# Gear down and locked, parking brake set, autobrake off, engines stopped.
set 332 16383
set 333 16383
set 334 16383
set 323 32767
set 743 1
update 90

phase "Engine start"
set 624 21
update 45
set 643 21
update 45
set 662 21
update 45
set 681 21
update 45

phase "Taxi"
set 323 0
model ias 15
update 360
model ias 0
update 90

phase "Take-off"
# A first roll with the flaps still up: CONFIG, and the take-off checklist
# shows what is not done. The crew rejects it.
set 558 1
set 568 1
model ias 160
update 360
set 558 0
set 568 0
model ias 0
update 540
# Configured: autobrake RTO, flaps 1+F, landing lights and signs on.
set 743 0
event 65597
set 14 1
click Signs 20 12
click Signs 70 12
update 90
set 558 1
set 568 1
model ias 160
update 720
model vs 2500
update 360

phase "Climb through 18000 ft"
set 558 0.8
set 568 0.8
model ias 290
model vs 3000
# The scheme takes 1+F back to 1 above 210 kt; the crew then retracts.
update 280
event 65595
# The gear stays down beyond 250 kt for a while: GEAR DOWN.
update 420
set 332 0
set 333 0
set 334 0
update 5850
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
set 558 0
set 568 0
model ias 140
model vs -700
set 332 16383
set 333 16383
set 334 16383
set 743 3
update 360
event 65758
update 180
event 65758
update 90
event 65758
update 90
event 65758
update 2900
# Below 1000 ft with the gear down: the landing checklist; the crew arms the
# ground spoilers.
set 324 1
update 1080
model ias 0
update 900

phase "Taxi in"
event 65595
set 324 0
model ias 12
update 540
model ias 0
set 323 32767
click Signs 20 12
click Signs 70 12
update 90
)";
