// What the gauges need of one another: a gauge that works only when another
// is placed too. The panel check warns of a panel that lacks one; the gauge
// reference lists them.
#pragma once

struct GaugeNeed {
  const char* of;     // the gauge that needs it; null: every other gauge
  const char* needs;  // the gauge it needs
  const char* without;  // what happens without it
};

inline constexpr GaugeNeed kGaugeNeeds[] = {
    {nullptr, "Autopilot2",
     "Autopilot2 loads the sound library for every VARN gauge at its install and releases it at its kill, so "
     "without it every gauge is silent"},
    {"Warnings", "E/WD",
     "the MASTER WARN and MASTER CAUT lights are lit by the E/WD's monitoring, so without it they stay dark"},
    {"SD", "Page Keys", "the system display's pages are chosen on Page Keys, so without it the SD keeps the page it starts on"},
    {"Warnings", "Page Keys", "EMER CANC on Page Keys silences the master warning, so without it nothing does"},
};
