// What each mouse area of the module does, in the cockpit's words: the
// legend of the key or knob under it, what a click does and, for an area
// that repeats, what holding it does. Found by gauge and the area's corner;
// the gauge reference prints them, and its test fails for an area of the
// module that has no words here.
#pragma once

#include <cstring>

// One row of the words table: a key of three parts (the gauge's name and the area's corner) and
// the texts that describe what is found there. The key has to agree exactly with what
// FindMouseWords is given, so a gauge renamed or an area moved by a single pixel needs its row
// changed with it, while the texts can be reworded without touching the lookup. The pointers in
// the table refer to string literals, so a row owns nothing and nothing has to be freed.
struct MouseWords {
  // Compared byte by byte, so case and blanks count: "Stdby Altimeter" and "Lights switches" have
  // to be spelled just so. No row may leave it null, because the lookup hands it straight to
  // strcmp.
  const char* gauge;
  // The corner only tells the areas of one gauge apart. No width or height is kept, so a point
  // somewhere inside an area, such as the place of a click, finds nothing unless it happens to be
  // the corner itself.
  int x, y;
  const char* legend;
  // Also holds the limits a click meets, such as the end of a selector's travel or a knob that
  // does nothing while Std is shown, since a row has no other place for them.
  const char* click;
  // Test it before using it as text. The rows that set it are knobs that step a value: Baro's at
  // 0,39 lowers the setting one step on a click and keeps lowering it while held.
  const char* hold;  // null: holding does no more than the click
};

// Rows are grouped by gauge for the reader; their order means nothing to the lookup as long as no
// triple of gauge, x and y appears twice. The first match wins, so a second row with the same
// triple would never be reached. The corner alone is not unique: 0,0 occurs under FD, Stdby
// Altimeter, Gear Lever, Lights switches and Engine Starters. Being inline, the table is one
// object for the whole program however many files include it, and pointers to its rows stay valid
// until the program ends.
inline constexpr MouseWords kMouseWords[] = {
    {"Baro", 36, 26, "hPa legend", "shows the setting in hectopascals (clicks when the unit changes)", nullptr},
    {"Baro", 0, 26, "inHg legend", "shows the setting in inches of mercury (clicks when the unit changes)", nullptr},
    {"Baro", 17, 39, "knob cap, PULL STD", "switches between the standard setting (Std) and the local one", nullptr},
    {"Baro", 0, 39, "knob, left side", "lowers the local setting one step (not while Std is shown)", "keeps lowering it"},
    {"Baro", 44, 39, "knob, right side", "raises the local setting one step (not while Std is shown)", "keeps raising it"},

    {"Autopilot2", 154, 52, "AP key", "engages or disengages the autopilot (in the air; on the ground it only clicks)", nullptr},
    {"Autopilot2", 175, 76, "A/THR key", "arms or disarms the autothrottle", nullptr},
    {"Autopilot2", 74, 76, "LOC key", "arms the localiser", nullptr},
    {"Autopilot2", 332, 76, "APPR key", "arms the approach", nullptr},
    {"Autopilot2", 110, 76, "LVL key", "levels the wings", nullptr},
    {"Autopilot2", 338, 45, "V/S knob centre, PUSH TO LEVEL OFF", "levels off: the vertical speed goes to zero", nullptr},
    {"Autopilot2", 328, 53, "V/S knob, lower half (DN)", "lowers the selected vertical speed one step", "keeps lowering it"},
    {"Autopilot2", 328, 31, "V/S knob, upper half (UP)", "raises the selected vertical speed one step", "keeps raising it"},
    {"Autopilot2", 197, 52, "GPS key", "couples the autopilot to the GPS or back to the heading", nullptr},
    {"Autopilot2", 182, 38, "HDG-TRK / V/S-FPA button", "switches heading and vertical speed to track and flight-path angle and back", nullptr},
    {"Autopilot2", 93, 40, "HDG knob, right half", "turns the selected heading one degree right", "keeps turning it"},
    {"Autopilot2", 66, 40, "HDG knob, left half", "turns the selected heading one degree left", "keeps turning it"},
    {"Autopilot2", 81, 50, "HDG knob centre", "heading hold on the selected heading", nullptr},
    {"Autopilot2", 2, 38, "SPD/MACH button", "switches the speed window between knots and Mach", nullptr},
    {"Autopilot2", 40, 40, "SPD knob, right half", "raises the selected speed (or Mach) one step", "keeps raising it"},
    {"Autopilot2", 15, 40, "SPD knob, left half", "lowers the selected speed (or Mach) one step", "keeps lowering it"},
    {"Autopilot2", 27, 50, "SPD knob centre", "speed hold on the selected speed (or Mach)", nullptr},
    {"Autopilot2", 255, 45, "ALT knob centre", "altitude hold", nullptr},
    {"Autopilot2", 240, 38, "ALT knob, left half", "lowers the selected altitude by the chosen step", "keeps lowering it"},
    {"Autopilot2", 268, 38, "ALT knob, right half", "raises the selected altitude by the chosen step", "keeps raising it"},
    {"Autopilot2", 240, 30, "legend 100", "the ALT knob steps by 100 ft", nullptr},
    {"Autopilot2", 268, 30, "legend 1000", "the ALT knob steps by 1000 ft", nullptr},

    {"FCU", 7, 28, "ND mode selector, left half", "one position anticlockwise (LS, PLN, MAP, ARC, PLAN, ENG); nothing at LS", nullptr},
    {"FCU", 40, 28, "ND mode selector, right half", "one position clockwise; nothing at ENG", nullptr},
    {"FCU", 80, 28, "ND range selector, left half", "the next shorter range (320 to 10 NM); nothing at 10", nullptr},
    {"FCU", 113, 28, "ND range selector, right half", "the next longer range; nothing at 320", nullptr},
    {"FCU", 7, 7, "CSTR key", "shows or hides the constraints on the ND", nullptr},
    {"FCU", 34, 7, "WPT key", "shows or hides the waypoints", nullptr},
    {"FCU", 61, 7, "VORD key", "shows or hides the VOR/DME stations", nullptr},
    {"FCU", 88, 7, "NDB key", "shows or hides the NDBs", nullptr},
    {"FCU", 115, 7, "ARPT key", "shows or hides the airports", nullptr},

    {"FD", 0, 0, "FD key", "flight director on, or off when it was on", nullptr},
    {"FD", 32, 0, "LS key", "landing system shown, or off when it was shown", nullptr},

    {"Stdby Altimeter", 4, 53, "setting knob, left half", "lowers the standby altimeter's setting", "keeps lowering it"},
    {"Stdby Altimeter", 10, 53, "setting knob, right half", "raises the standby altimeter's setting", "keeps raising it"},
    {"Stdby Altimeter", 51, 53, "unit window", "switches the setting between hPa and inHg", nullptr},
    {"Stdby Altimeter", 0, 0, "SYNC button", "sets the standby altimeter to the main altimeter's setting", nullptr},

    {"Landing Light", 0, 8, "landing light switch", "landing lights on or off", nullptr},
    {"Landing Gear", 7, 57, "LO key", "autobrake low, or off when it was low", nullptr},
    {"Landing Gear", 24, 57, "MED key", "autobrake medium, or off when it was medium", nullptr},
    {"Landing Gear", 45, 57, "MAX key", "autobrake maximum, or off when it was maximum", nullptr},
    {"Gear Lever", 0, 0, "gear lever", "gear up, or down when it was up", nullptr},
    {"Parking Brake", 0, 10, "PARK BRK handle", "parking brake set, or released when it was set", nullptr},
    {"Spoilers", 20, 0, "above the lever", "retracts the speed brake one step (from ARMED: disarms)", nullptr},
    {"Spoilers", 20, 72, "below the lever", "extends the speed brake one step (from RET: arms the ground spoilers)", nullptr},

    {"Radio", 97, 9, "transfer key (double arrow)", "swaps the active and the standby frequency", nullptr},
    {"Radio", 11, 52, "COM key", "the panel tunes the COM radio", nullptr},
    {"Radio", 73, 34, "ADF key", "the panel tunes the ADF", nullptr},
    {"Radio", 11, 34, "NAV1 key", "the panel tunes NAV 1", nullptr},
    {"Radio", 42, 34, "NAV2 key", "the panel tunes NAV 2", nullptr},
    {"Radio", 150, 38, "outer knob, left half", "standby frequency down one coarse step (MHz)", "keeps stepping down"},
    {"Radio", 170, 38, "outer knob, right half", "standby frequency up one coarse step (MHz)", "keeps stepping up"},
    {"Radio", 150, 51, "inner knob, left half", "standby frequency down one fine step", "keeps stepping down"},
    {"Radio", 170, 51, "inner knob, right half", "standby frequency up one fine step", "keeps stepping up"},
    {"Radio", 48, 53, "SEL key", "selects or deselects the tuned NAV or ADF receiver for the displays", nullptr},
    {"Radio", 192, 79, "ON/OFF switch", "radio panel power on or off", nullptr},

    {"XPNDR", 173, 75, "IDENT button", "sends the identification pulse", nullptr},
    {"XPNDR", 10, 63, "mode selector, left half", "one position towards OFF", nullptr},
    {"XPNDR", 35, 63, "mode selector, right half", "one position towards XPDR", nullptr},
    {"XPNDR", 69, 41, "first digit", "the code's thousands digit up one (7 wraps to 0)", nullptr},
    {"XPNDR", 88, 41, "second digit", "the code's hundreds digit up one", nullptr},
    {"XPNDR", 114, 41, "third digit", "the code's tens digit up one", nullptr},
    {"XPNDR", 133, 41, "fourth digit", "the code's units digit up one", nullptr},

    {"Clock", 0, 51, "setting knob, left half", "the clock's minutes (or the rate) down one", nullptr},
    {"Clock", 11, 51, "setting knob, right half", "the clock's minutes (or the rate) up one", nullptr},
    {"Clock", 2, 2, "CHR button", "starts, stops and resets the chronometer in turn", nullptr},
    {"Clock", 51, 53, "mode selector", "switches the knob between the time and the rate", nullptr},
    {"DDRMI", 0, 90, "left knob", "the left needle shows VOR or ADF", nullptr},
    {"DDRMI", 66, 90, "right knob", "the right needle shows VOR or ADF", nullptr},

    {"Lights switches", 0, 0, "NAV lever", "navigation lights on or off", nullptr},
    {"Lights switches", 59, 0, "STROBE lever", "strobe lights on or off", nullptr},
    {"Lights switches", 120, 0, "panel lights lever", "panel (flood) lights on or off", nullptr},
    {"Signs", 17, 10, "SEAT BELTS switch", "the seat belts sign on or off (with the cabin chime)", nullptr},
    {"Signs", 65, 10, "NO SMOKING switch", "the no smoking sign on or off (with the cabin chime)", nullptr},
    {"Flaps", 20, 0, "above the lever", "flaps up one detent", nullptr},
    {"Flaps", 20, 72, "below the lever", "flaps down one detent", nullptr},
    {"Rudder Trim", 0, 19, "trim knob, left half", "trims the rudder left", "keeps trimming left"},
    {"Rudder Trim", 21, 19, "trim knob, right half", "trims the rudder right", "keeps trimming right"},
    {"Rudder Trim", 45, 37, "RESET key", "brings the rudder trim back to zero", nullptr},

    {"Page Keys", 22, 25, "INTEG LT knob", "panel lighting on or off", nullptr},
    {"Page Keys", 83, 12, "TO CONFIG key", "on the ground: the take-off checklist on the E/WD", nullptr},
    {"Page Keys", 164, 12, "EMER CANC key", "cancels the master warning and silences its sound", nullptr},
    {"Page Keys", 56, 32, "ENG key", "the engine page on the SD", nullptr},
    {"Page Keys", 137, 32, "ELEC key", "the electrical page on the SD", nullptr},
    {"Page Keys", 164, 32, "BRK key", "the brakes page on the SD", nullptr},
    {"Page Keys", 191, 32, "FUEL key", "the fuel page on the SD", nullptr},
    {"Page Keys", 164, 52, "F/CTL key", "the flight controls page on the SD", nullptr},
    {"Page Keys", 56, 72, "CLR key", "clears the checklist from the E/WD", nullptr},

    {"Engine Starters", 77, 15, "ENG MODE selector, left half", "one position towards CRANK", nullptr},
    {"Engine Starters", 102, 15, "ENG MODE selector, right half", "one position towards IGN/START; at IGN/START the start sequence begins", nullptr},
    {"Engine Starters", 0, 0, "ENG 1 master", "engine 1 fuel and ignition on, or off when on", nullptr},
    {"Engine Starters", 34, 0, "ENG 2 master", "engine 2 fuel and ignition on, or off when on", nullptr},
    {"Engine Starters", 138, 0, "ENG 3 master", "engine 3 fuel and ignition on, or off when on", nullptr},
    {"Engine Starters", 172, 0, "ENG 4 master", "engine 4 fuel and ignition on, or off when on", nullptr},
};

// Walks the table from the top and returns a pointer to the row itself, not a copy, so the caller
// may keep it and must not free it. `gauge` must not be null. The corner is matched for equality,
// not nearness: "XPNDR" with 88, 41 gives the second digit's row, while "XPNDR" with 89, 41 gives
// null.
inline const MouseWords* FindMouseWords(const char* gauge, int x, int y) {
  for (const MouseWords& w : kMouseWords) {
    // The integer tests come first, so names are compared only for rows whose corner already fits.
    // For Flaps at 20,72 the Spoilers row is met first, passes on the corner and fails on the
    // name; the Flaps row further down is the one returned.
    if (w.x == x && w.y == y && std::strcmp(w.gauge, gauge) == 0) return &w;
  }
  // Null is the ordinary answer for an area without a row, and also for a known corner asked for
  // under another gauge's name, so a caller has to check before reading the legend or the click.
  return nullptr;
}
