#include "host/io/script.h"

// The flight varn-panel flies when no script is given: cold and dark, engine
// start, taxi, take-off, climb through 18000 ft, cruise, descent, landing and
// taxi in. 18 update cycles are one second.
const char* const kDefaultFlight = R"(# VARN default flight
phase "Cold and dark"
# Avionics on; the tower, 118.70, into the COM standby: 28 fine steps.
click Radio 195 85
hold Radio 175 55 81
# Panel lighting on: the INTEG LT knob.
click "Page Keys" 30 30
update 9
snapshot "Cold and dark at the gate"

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
# Navigation lights on; the transponder to STBY with the cleared squawk 4721.
click "Lights switches" 10 20
click XPNDR 40 70
click XPNDR 75 50
click XPNDR 75 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 95 50
click XPNDR 120 50
click XPNDR 120 50
click XPNDR 140 50
# The destination VOR/DME, 111.45, into the NAV2 standby.
click Radio 50 40
click Radio 175 42
click Radio 175 42
hold Radio 175 55 51
update 129
snapshot "Engines started"

phase "Taxi"
# Navigation display from ENG to ARC, range 320 to 40 NM; flight director on.
click FCU 20 50
click FCU 20 50
click FCU 90 50
click FCU 90 50
click FCU 90 50
click FD 10 8
# Wheel page; parking brake released.
click "Page Keys" 170 36
click "Parking Brake" 20 30
model ias 15
update 360
model ias 0
# Lined up: COM over to the tower, transponder on, landing lights and strobes on.
click Radio 15 55
click Radio 100 15
click XPNDR 40 70
click "Landing Light" 30 20
click "Lights switches" 70 20
update 90
snapshot "Lined up on the runway"

phase "Take-off"
# A first roll with the flaps still up: CONFIG and the master caution, under
# the take-off checklist that shows what is not done. The crew holds the
# aircraft on the runway past 195 kt: MAX TIRES SPEED, a master warning, brings
# the message list up with CONFIG in it. The crew rejects the take-off.
model ias 200
update 900
model ias 0
update 1200
note "take-off rejected: CONFIG with the flaps up, MAX TIRES SPEED past 195 kt"
# Configured: autobrake MAX (RTO on the ground), flaps 1+F, signs on; the
# flight controls page.
click "Landing Gear" 50 60
click "Page Keys" 170 56
event 65597
click Signs 20 12
click Signs 70 12
update 90
model ias 160
# The chronometer from brake release.
click Clock 8 8
update 720
model vs 2500
update 360
snapshot "Climbing out after take-off"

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
model heading 280
update 121
# The scheme takes 1+F back to 1 above 210 kt; the crew then retracts.
event 65595
# The gear stays down beyond 250 kt for a while: GEAR DOWN and the master
# warning, cancelled with EMER CANC; then gear up.
update 200
click "Page Keys" 170 18
note "MASTER WARN flashing with GEAR DOWN; EMER CANC: the light steady, no more cavalry charge"
update 220
click "Gear Lever" 20 40
update 2700
# Through 10000 ft: landing lights off, chronometer stopped; IDENT when asked.
click "Landing Light" 30 20
click Clock 8 8
click XPNDR 180 80
update 3150
snapshot "Through 18000 ft: the setting flashes until standard is selected"
# Standard setting above the transition altitude: PULL STD on the Baro knob.
click Baro 30 50
update 360
snapshot "Standard setting selected"

phase "Cruise"
model vs 0
# Altitude hold; the speed window to MACH with Mach hold; ND range 160 NM.
click Autopilot2 260 50
click Autopilot2 8 44
click Autopilot2 33 55
click FCU 120 50
# NAV2 over to the destination VOR/DME and the double needle on it; the
# chronometer reset.
click Radio 50 40
click Radio 100 15
click DDRMI 80 100
update 450
click Clock 8 8
update 450
snapshot "Cruise"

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
model heading 262
update 3600
# Through 10000 ft: landing lights on.
click "Landing Light" 30 20
update 3800
snapshot "Descending on the local setting"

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
# Gear down, autobrake LO; wheel page.
click "Gear Lever" 20 40
click "Landing Gear" 10 60
click "Page Keys" 170 36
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
click Spoilers 40 20
update 1080
# On the ground: autothrottle off ("A/THR OFF"), vertical speed levelled.
click Autopilot2 185 85
click Autopilot2 344 50
snapshot "Touchdown"
model ias 0
update 900

phase "Taxi in"
# Runway vacated: landing lights and strobes off, transponder to STBY, COM
# back to the ground frequency.
click "Landing Light" 30 20
click "Lights switches" 70 20
click XPNDR 15 70
click Radio 15 55
click Radio 100 15
event 65595
# Ground spoilers disarmed and the speed brakes retracted step by step.
click Spoilers 40 80
click Spoilers 40 20
click Spoilers 40 20
click Spoilers 40 20
click Spoilers 40 20
model ias 12
update 540
model ias 0
# Parked: parking brake set, engines off.
click "Parking Brake" 20 30
click "Engine Starters" 10 20
click "Engine Starters" 40 20
click "Engine Starters" 150 20
click "Engine Starters" 180 20
click Signs 20 12
click Signs 70 12
update 90
snapshot "Parked at the gate"
)";
