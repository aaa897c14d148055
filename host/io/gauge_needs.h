// How the gauges work together: what one gauge gives another. Where a gauge
// does not work without the one that gives (`needed`), the panel check warns
// of a panel that places it alone; the gauge reference lists every link
// both ways.
#pragma once

struct GaugeLink {
  const char* from;     // the gauge that gives
  const char* to;       // the gauge that takes; null: every other gauge
  const char* gives;    // what it gives
  const char* without;  // null: a link the panel check does not warn of; else what happens without `from`
};

inline constexpr GaugeLink kGaugeLinks[] = {
    {"Autopilot2", nullptr, "the sound: it loads the sound library at its install and releases it at its kill",
     "Autopilot2 loads the sound library for every VARN gauge at its install and releases it at its kill, so "
     "without it every gauge is silent"},
    {"E/WD", "Warnings", "the monitoring that lights MASTER WARN and MASTER CAUT",
     "the MASTER WARN and MASTER CAUT lights are lit by the E/WD's monitoring, so without it they stay dark"},
    {"Page Keys", "SD", "the page shown (ENG, ELEC, BRK, FUEL, F/CTL keys)",
     "the system display's pages are chosen on Page Keys, so without it the SD keeps the page it starts on"},
    {"Page Keys", "Warnings", "EMER CANC, which silences the master warning",
     "EMER CANC on Page Keys silences the master warning, so without it nothing does"},
    {"Page Keys", "the lit elements of every gauge", "the panel lighting (INTEG LT) they follow", nullptr},
    {"Page Keys", "E/WD", "the take-off checklist (TO CONFIG) and its clearing (CLR)", nullptr},
    {"Autopilot2", "E/WD", "memo lines 1 and 2 (the autopilot's modes)", nullptr},
    {"Landing Gear", "E/WD", "memo line 3 (the autobrake)", nullptr},
    {"Landing Light", "E/WD", "the memo LDG LIGHTS ON", nullptr},
    {"Warnings", "E/WD", "the stall threshold of its parameter, which the stall rule uses", nullptr},
    {"E/WD", "Flaps", "the flap detents of its parameter, by which the lever is shown", nullptr},
    {"E/WD", "Spoilers", "the take-off mode, in which the ground spoilers deploy", nullptr},
    {"Signs", "E/WD", "the SEAT BELTS and NO SMOKING signs its checklists check", nullptr},
};
