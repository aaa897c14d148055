/*
 * Holds the fixed catalogue of the gauges' bitmaps and answers questions about it. Each entry ties
 * a numeric id to a pixel size, the name of a gauge and a description in words of what the picture
 * shows. Callers can walk the whole table or look up a single id, and a separate helper turns an
 * id into the text of a file name stem without consulting the table. The data is constant and
 * built at compile time, so there is nothing to set up first, and what the lookups hand out stays
 * valid for the whole run.
 */
#include "resources/bitmap_list.h"

#include <cstdio>

namespace {
// In id order within each gauge, gauges in the order of the gauge table.
constexpr BitmapEntry kBitmaps[] = {
    // Baro
    {0x1000, 58, 67, "Baro", "panel: dark red window across the top, legends inHg and hPa with an arc between, grey knob body"},
    {0x1100, 31, 30, "Baro", "unit selector ring, white pointer towards the upper right (hPa)"},
    {0x1101, 31, 30, "Baro", "unit selector ring, white pointer towards the upper left (inHg)"},
    {0x1200, 25, 24, "Baro", "circular knob cap lettered PULL STD, drawn pointing to 3 o'clock"},
    // Autopilot2
    {0x2000, 379, 99, "Autopilot2", "panel: two dark red windows, SPD/MACH button, speed and heading knobs, keys, HDG-TRK/V/S-FPA button, altitude legends 100 and 1000, METRIC ALT button, V/S knob with UP, DN, PUSH TO LEVEL OFF"},
    {0x2100, 45, 5, "Autopilot2", "legend over the heading window: HDG"},
    {0x2101, 45, 5, "Autopilot2", "legend over the heading window: COURSE"},
    {0x2200, 43, 5, "Autopilot2", "legend over the speed window: SPD"},
    {0x2201, 43, 5, "Autopilot2", "legend over the speed window: MACH"},
    {0x2300, 4, 4, "Autopilot2", "guidance dot, dark"},
    {0x2301, 4, 4, "Autopilot2", "guidance dot, lit amber"},
    {0x2400, 26, 21, "Autopilot2", "AP key, unlit"},
    {0x2401, 26, 21, "Autopilot2", "AP key, lit (green bars)"},
    {0x2500, 26, 16, "Autopilot2", "LOC key, unlit"},
    {0x2501, 26, 16, "Autopilot2", "LOC key, lit"},
    {0x2600, 26, 21, "Autopilot2", "GPS key, unlit"},
    {0x2601, 26, 21, "Autopilot2", "GPS key, lit"},
    {0x2700, 26, 16, "Autopilot2", "APPR key, unlit"},
    {0x2701, 26, 16, "Autopilot2", "APPR key, lit"},
    {0x2800, 26, 21, "Autopilot2", "A/THR key, unlit"},
    {0x2801, 26, 21, "Autopilot2", "A/THR key, lit"},
    {0x2900, 26, 16, "Autopilot2", "LVL key, unlit"},
    {0x2901, 26, 16, "Autopilot2", "LVL key, lit"},
    {0x2A00, 93, 5, "Autopilot2", "legend over the right-hand window: ALT, LVL/CH and V/S joined by lines"},
    {0x2B00, 39, 11, "Autopilot2", "legend under the windows: HDG V/S"},
    {0x2B01, 39, 11, "Autopilot2", "legend under the windows: TRK FPA"},
    {0x2C00, 26, 26, "Autopilot2", "altitude knob, pointer towards the 100 legend"},
    {0x2C01, 26, 26, "Autopilot2", "altitude knob, pointer towards the 1000 legend"},
    // FCU
    {0x3000, 142, 98, "FCU", "panel: five option keys, mode selector LS PLN MAP ARC PLAN ENG with ROSE bracket, range selector 10 to 320, two ADF switches"},
    {0x3100, 22, 22, "FCU", "selector knob pointing to nine o'clock"},
    {0x3101, 22, 22, "FCU", "selector knob pointing to half past ten"},
    {0x3102, 22, 22, "FCU", "selector knob pointing to twelve"},
    {0x3103, 22, 22, "FCU", "selector knob pointing to half past one"},
    {0x3104, 22, 22, "FCU", "selector knob pointing to three o'clock"},
    {0x3105, 22, 22, "FCU", "selector knob pointing to half past four"},
    {0x3200, 26, 16, "FCU", "CSTR key, unlit"},
    {0x3201, 26, 16, "FCU", "CSTR key, lit (green bars)"},
    {0x3300, 26, 16, "FCU", "WPT key, unlit"},
    {0x3301, 26, 16, "FCU", "WPT key, lit"},
    {0x3400, 26, 16, "FCU", "VORD key, unlit"},
    {0x3401, 26, 16, "FCU", "VORD key, lit"},
    {0x3500, 26, 16, "FCU", "NDB key, unlit"},
    {0x3501, 26, 16, "FCU", "NDB key, lit"},
    {0x3600, 26, 16, "FCU", "ARPT key, unlit"},
    {0x3601, 26, 16, "FCU", "ARPT key, lit"},
    // FD
    {0x4000, 58, 16, "FD", "panel: FD and LS keys side by side, unlit"},
    {0x4100, 26, 16, "FD", "FD key, unlit"},
    {0x4101, 26, 16, "FD", "FD key, lit (green bars, white legend)"},
    {0x4200, 26, 16, "FD", "LS key, unlit"},
    {0x4201, 26, 16, "FD", "LS key, lit"},
    // Landing Gear
    {0x1400, 71, 79, "Landing Gear", "panel: LDG GEAR over three indicator windows, divider, AUTOBRAKE over keys LO, MED, MAX"},
    {0x1500, 10, 5, "Landing Gear", "down-pointing triangle, dark green"},
    {0x1501, 10, 5, "Landing Gear", "down-pointing triangle, bright green (down and locked)"},
    {0x1600, 12, 4, "Landing Gear", "UNLK legend, dark red"},
    {0x1601, 12, 4, "Landing Gear", "UNLK legend, bright red"},
    {0x1700, 12, 6, "Landing Gear", "ON legend, dark blue"},
    {0x1701, 12, 6, "Landing Gear", "ON legend, bright cyan"},
    {0x1800, 12, 5, "Landing Gear", "DECEL legend, dark green"},
    {0x1801, 12, 5, "Landing Gear", "DECEL legend, bright green"},
    // Gear Lever
    {0x3700, 55, 95, "Gear Lever", "lever slot with arrows legended UP above and DOWN below"},
    {0x3800, 13, 84, "Gear Lever", "gear lever up"},
    {0x3801, 13, 84, "Gear Lever", "gear lever down"},
    // Parking Brake
    {0x1900, 63, 46, "Parking Brake", "legend PARK BRK, an arc from OFF at the upper left to ON at the lower right"},
    {0x1910, 35, 18, "Parking Brake", "handle with its PULL & TURN legend, pivot 18,9, drawn pointing to 3 o'clock"},
    // Spoilers
    {0x3900, 89, 103, "Spoilers", "panel: SPD BRK, lever slot with ARMED box and arrows, RET, mark, 1/2, mark, FULL"},
    {0x3A00, 29, 32, "Spoilers", "speed brake lever handle"},
    // Radio
    {0x1A00, 222, 103, "Radio", "panel: ACTIVE window, transfer key, STBY/CRS window, NAV1 NAV2 ADF COM SEL VHF AM keys, STBY NAV row, dual knob, power switch"},
    {0x1B00, 26, 16, "Radio", "NAV1 key, lamp bar dark"},
    {0x1B01, 26, 16, "Radio", "NAV1 key, lamp bar lit green"},
    {0x1C00, 26, 16, "Radio", "NAV2 key, lamp bar dark"},
    {0x1C01, 26, 16, "Radio", "NAV2 key, lamp bar lit green"},
    {0x1D00, 26, 16, "Radio", "ADF key, lamp bar dark"},
    {0x1D01, 26, 16, "Radio", "ADF key, lamp bar lit green"},
    {0x1E00, 26, 16, "Radio", "COM key, lamp bar dark"},
    {0x1E01, 26, 16, "Radio", "COM key, lamp bar lit green"},
    {0x1F00, 11, 21, "Radio", "power toggle, lever down towards OFF"},
    {0x1F01, 11, 21, "Radio", "power toggle, lever up"},
    {0x1F10, 15, 15, "Radio", "circular SEL key, dark legend"},
    {0x1F11, 15, 15, "Radio", "circular SEL key, legend lit green"},
    // XPNDR
    {0x4F00, 222, 103, "XPNDR", "panel: code window, two ATC knobs, mode selector OFF STBY XPDR, lamp and ID button"},
    {0x4F10, 9, 9, "XPNDR", "IDENT lamp, dark red"},
    {0x4F11, 9, 9, "XPNDR", "IDENT lamp, bright red"},
    // Clock
    {0x2D00, 69, 69, "Clock", "clock face: seconds scale with 60 marks numbered 10 to 50, window, LOC legend, button, knob"},
    {0x2E00, 26, 3, "Clock", "thin white sweep hand pointing right, pivot 2,1"},
    {0x5400, 10, 10, "Clock", "small selector knob, pointer to the left"},
    {0x5401, 10, 10, "Clock", "small selector knob, pointer up"},
    // DDRMI
    {0x3B00, 99, 123, "DDRMI", "face: DME-1 and DME-2 windows, VOR1 and VOR2 legends written vertically, ADF near each bottom corner"},
    {0x3B10, 73, 73, "DDRMI", "eight white index triangles at 45-degree steps around a transparent centre"},
    {0x3B20, 73, 73, "DDRMI", "compass card marked 0, 3, 6 ... 33 with 5-degree graduations, 0 at the top"},
    {0x3C00, 61, 11, "DDRMI", "single needle: white outline bar with an arrow head, pointing right"},
    {0x3D00, 61, 9, "DDRMI", "double needle: green dashed bar with a solid arrow head, pointing right"},
    {0x3E00, 20, 20, "DDRMI", "left selector knob with a single-needle symbol, pointer up (VOR1)"},
    {0x3E01, 20, 20, "DDRMI", "left selector knob with a single-needle symbol, pointer right (ADF)"},
    {0x3F00, 20, 20, "DDRMI", "right selector knob with a dashed-needle symbol, pointer up (VOR2)"},
    {0x3F01, 20, 20, "DDRMI", "right selector knob with a dashed-needle symbol, pointer left (ADF)"},
    // Lights switches
    {0x4300, 15, 25, "Lights switches", "toggle lever off: short lever in the upper part"},
    {0x4301, 15, 25, "Lights switches", "toggle lever on: long lever"},
    {0x4600, 150, 41, "Lights switches", "three switch places with legends NAV, STROBE, PANEL, each with OFF under it"},
    // E/WD
    {0x5500, 215, 192, "E/WD", "screen: four N1 and four EGT dials, N2, FF, FOB legends, S and F, separator lines"},
    {0x5600, 25, 5, "E/WD", "thrust-lever marker: white triangle at the far end of a transparent bar"},
    {0x5700, 18, 3, "E/WD", "green needle bar, pivot at its left end (0,1)"},
    {0x5800, 21, 11, "E/WD", "reverser flag, empty"},
    {0x5801, 21, 11, "E/WD", "reverser flag: REV in red in a white frame"},
    {0x5900, 58, 18, "E/WD", "actual slats and flaps: clean wing outline, green"},
    {0x5901, 58, 18, "E/WD", "actual slats and flaps at configuration 1"},
    {0x5902, 58, 18, "E/WD", "actual slats and flaps at configuration 1+F"},
    {0x5903, 58, 18, "E/WD", "actual slats and flaps at configuration 2"},
    {0x5904, 58, 18, "E/WD", "actual slats and flaps at configuration 3"},
    {0x5905, 58, 18, "E/WD", "actual slats and flaps at configuration FULL (4)"},
    {0x5A00, 58, 18, "E/WD", "selected slats and flaps: blue outline"},
    {0x5A01, 58, 18, "E/WD", "selected slats and flaps: blue target marks for configuration 1"},
    {0x5A02, 58, 18, "E/WD", "selected slats and flaps: blue target marks for configuration 1+F"},
    {0x5A03, 58, 18, "E/WD", "selected slats and flaps: blue target marks for configuration 2"},
    {0x5A04, 58, 18, "E/WD", "selected slats and flaps: blue target marks for configuration 3"},
    {0x5A05, 58, 18, "E/WD", "selected slats and flaps: blue target marks for configuration FULL (4)"},
    // Signs
    {0x4700, 106, 28, "Signs", "panel strip with legends SEAT BELTS and NO SMOKING"},
    {0x4800, 26, 16, "Signs", "SEAT BELTS switch off: grey belt symbol"},
    {0x4801, 26, 16, "Signs", "SEAT BELTS switch on: belt symbol with a red bar"},
    {0x4900, 26, 16, "Signs", "NO SMOKING switch off: grey chevron"},
    {0x4901, 26, 16, "Signs", "NO SMOKING switch on: red no-smoking symbol"},
    // Flaps
    {0x4A00, 89, 103, "Flaps", "panel: lever slot with detents 0, 1, 2, 3, FULL on both sides"},
    {0x4B00, 30, 11, "Flaps", "flap lever handle"},
    // Warnings
    {0x4C00, 31, 65, "Warnings", "MSTR WARN above MSTR CAUT, both unlit, on the panel"},
    {0x4D00, 31, 29, "Warnings", "MSTR WARN unlit: dark red legend"},
    {0x4D01, 31, 29, "Warnings", "MSTR WARN lit: bright red legend"},
    {0x4E00, 31, 29, "Warnings", "MSTR CAUT unlit: dark legend"},
    {0x4E01, 31, 29, "Warnings", "MSTR CAUT lit: amber legend"},
    // Rudder Trim
    {0x2F10, 63, 57, "Rudder Trim", "panel: display window, knob ring with arc scale L and R, circular RESET key"},
    // Page Keys
    {0x5B00, 222, 102, "Page Keys", "panel: INTEG LT knob OFF ON, key grid with TO CONFIG, EMER CANC, system page keys, CLR"},
    {0x5B10, 14, 15, "Page Keys", "INTEG LT knob pointer turned to OFF"},
    {0x5B11, 14, 15, "Page Keys", "INTEG LT knob pointer turned to ON"},
    {0x5B20, 26, 16, "Page Keys", "BRK key, unlit"},
    {0x5B21, 26, 16, "Page Keys", "BRK key, lit (green bar over a white legend)"},
    {0x5B30, 26, 16, "Page Keys", "F/CTL key, unlit"},
    {0x5B31, 26, 16, "Page Keys", "F/CTL key, lit"},
    {0x5B40, 26, 16, "Page Keys", "ENG key, unlit"},
    {0x5B41, 26, 16, "Page Keys", "ENG key, lit"},
    {0x5B50, 26, 16, "Page Keys", "ELEC key, unlit"},
    {0x5B51, 26, 16, "Page Keys", "ELEC key, lit"},
    {0x5B60, 26, 16, "Page Keys", "FUEL key, unlit"},
    {0x5B61, 26, 16, "Page Keys", "FUEL key, lit"},
    // Engine Starters
    {0x4F20, 204, 46, "Engine Starters", "panel: selector dial ring with CRANK, NORM, IGN/START"},
    {0x4F30, 32, 46, "Engine Starters", "ENG 1 master switch down (off)"},
    {0x4F31, 32, 46, "Engine Starters", "ENG 1 master switch up (on)"},
    {0x4F40, 32, 46, "Engine Starters", "ENG 2 master switch down (off)"},
    {0x4F41, 32, 46, "Engine Starters", "ENG 2 master switch up (on)"},
    {0x4F50, 32, 46, "Engine Starters", "ENG 3 master switch down (off)"},
    {0x4F51, 32, 46, "Engine Starters", "ENG 3 master switch up (on)"},
    {0x4F60, 32, 46, "Engine Starters", "ENG 4 master switch down (off)"},
    {0x4F61, 32, 46, "Engine Starters", "ENG 4 master switch up (on)"},
    // Standby Attitude
    {0x3F10, 83, 83, "Standby Attitude", "face: bank scale on the upper arc, yellow aircraft symbol, grey bar to the right, black elsewhere"},
    {0x3F20, 256, 256, "Standby Attitude", "ball texture: sky rows 0 to 126, ground from row 127, pitch ladder 1 pixel per degree, a mark every 5 degrees, labels 10 to 80"},
    {0x3F21, 83, 83, "Standby Attitude", "mask: near-black disc where the ball shows, pure black outside and over the aircraft symbol"},
    // Airspeed, Stdby Altimeter
    {0x5000, 69, 69, "Airspeed", "airspeed dial with IAS and KT, graduations 60 to 400 kt"},
    {0x5100, 36, 11, "Airspeed", "grey pointer with white tip pointing right, pivot 9,5"},
    {0x5200, 30, 11, "Airspeed", "red-and-white striped pointer pointing right, pivot 3,5"},
    {0x5300, 69, 69, "Stdby Altimeter", "altimeter dial 0 to 9, counter window, baro window, ALT and hPa, knob, button"},
    // Landing Light
    {0x4400, 68, 29, "Landing Light", "legend LAND with a bracket spanning both switch positions"},
    {0x4500, 23, 21, "Landing Light", "landing-light switch paddle off"},
    {0x4501, 23, 21, "Landing Light", "landing-light switch paddle on"},
    // SD
    {0x6000, 198, 78, "SD", "plain black screen"},
    {0x6100, 198, 78, "SD", "BRAKES page: two dials, LEFT and RIGHT, value boxes, % sign, GS KT"},
    {0x6200, 198, 78, "SD", "F/CTLS page: SPD BRK over the wings, PITCH TRIM, L ELEV and R ELEV scales, rudder arc"},
    {0x6210, 9, 7, "SD", "green position marker for the elevator scales"},
    {0x6220, 19, 11, "SD", "green rudder symbol, pivot 2,5, drawn pointing to 3 o'clock"},
    {0x6230, 132, 37, "SD", "twelve upward green arrows, six per wing (panels extended)"},
    {0x6231, 132, 25, "SD", "the twelve panels as short dashes (panels retracted), the window of the arrows"},
    {0x6240, 22, 9, "SD", "battery state legend DISCH, amber"},
    {0x6241, 22, 9, "SD", "battery state legend LOAD, green"},
    {0x6250, 198, 78, "SD", "ELEC page: BATTERY, HOT-BATT, MAIN BUS, AVIONICS, BATT BUS boxes with V and A, green lines"},
    {0x6260, 198, 78, "SD", "ENG page: four oil pressure dials, OIL PSI, VIB boxes"},
    {0x6270, 198, 78, "SD", "FUEL page: FOB KG box, LEFT RIGHT CTR fuel-line diagram, five tank fields"},
    // Throttle
    {0x6300, 215, 176, "Throttle", "quadrant: four lever slots, TO GA, FLX MCT, CL, A/THR, 0, REV to FULL, dotted scale, trim wheels"},
    {0x6310, 35, 25, "Throttle", "lever handle of engine 1, red mark at its outer left end"},
    {0x6320, 25, 25, "Throttle", "lever handle of engine 2"},
    {0x6330, 25, 25, "Throttle", "lever handle of engine 3"},
    {0x6340, 35, 25, "Throttle", "lever handle of engine 4, red mark at its outer right end"},
    {0x6350, 16, 800, "Throttle", "left pitch trim scale strip: UP above 0, DN below, green take-off band, yellow marks"},
    {0x6351, 16, 138, "Throttle", "window of the left pitch trim scale"},
    {0x6360, 16, 800, "Throttle", "right pitch trim scale strip, mirrored"},
    {0x6361, 16, 138, "Throttle", "window of the right pitch trim scale"},
    {0x6370, 16, 2000, "Throttle", "left trim wheel rim: white grip marks on black"},
    {0x6371, 18, 176, "Throttle", "window of the left trim wheel"},
    {0x6380, 16, 2000, "Throttle", "right trim wheel rim"},
    {0x6381, 18, 176, "Throttle", "window of the right trim wheel"},
};
}  // namespace

// The span is a view of kBitmaps, not a copy, and takes its length from the array type, so a new
// entry shows up here without a count to update. Entries come out in table order, which is by
// gauge and not by id over the whole list: 0x1400 of the Landing Gear follows 0x4201 of the FD. A
// caller that needs ascending ids has to sort a copy.
std::span<const BitmapEntry> BitmapList() { return kBitmaps; }

// Looks an id up by its exact value and returns the entry itself, or null when the table has none,
// so the result must be tested before use. Ids are written in hex throughout: 0x1000 finds the
// first Baro panel, while decimal 1000 is 0x3E8 and finds nothing. The caller does not own the
// entry and must not delete it.
const BitmapEntry* FindBitmap(uint32_t id) {
  // A plain walk from the front, because the ids rise only within a gauge and a binary search over
  // the whole table would miss entries. The cost grows with the position: 0x1000 is found at once,
  // 0x6381 only after everything else has been compared. The loop variable has to be a reference,
  // since the address taken below must be that of the table element; with a copy it would point at
  // a local that ends with the loop step.
  for (const BitmapEntry& b : kBitmaps) {
    // The first match wins, so if two entries ever shared an id the later one could not be reached
    // from here, though BitmapList would still show both. Ids therefore have to be unique over all
    // gauges, not just within one.
    if (b.id == id) return &b;
  }
  // Reached for ids between or beyond the listed ones. 0x5905, the last of the actual slat and
  // flap pictures, is found, but 0x5906 ends up here.
  return nullptr;
}

// Writes the id as upper-case hex, padded with zeros to at least four digits: 0x4D01 gives 4D01
// and 0x5 would give 0005. Only the stem is produced, so a folder or extension is up to the
// caller. The id is not checked against the table; an unlisted one is formatted just the same. The
// parameter is a reference to an array of exactly nine characters, so a buffer of another size, or
// a bare pointer, does not compile.
void BitmapFileStem(uint32_t id, char (&stem)[9]) {
  // Nine characters are enough for any id: a 32-bit value takes at most eight hex digits, as in
  // FFFFFFFF, plus the terminating zero. The four in the format is a minimum width, so longer ids
  // are not cut. sizeof gives 9 here only because stem is an array reference; with a pointer
  // parameter it would be the size of the pointer. The cast gives the variadic call the unsigned
  // int that %X expects, whatever type uint32_t stands for.
  std::snprintf(stem, sizeof stem, "%04X", static_cast<unsigned>(id));
}
