// Every element of every gauge by a name, shared by the module's side and
// the host's: tests, the reference and the inspector find an element by its
// gauge and name, not by its place in the drawing order. A name stands for
// what the element is in the gauge's records (its kind, picture and place
// on the background, and for icons that share both, the slot's token), so
// the drawing order may change under it; a test checks that each name finds
// exactly one element and that every element has a name.
//
// Like frame/host_names.h, plain constants: nothing here is exported.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/gauge_model.h"

// Ties element records to fixed names in both directions through one constant table. Each row
// copies the identifying fields of a record declared elsewhere, so a change to a record's kind,
// picture, place or, where given, token must be made in its row too. FindElementName goes from a
// gauge and name to the row; ElementNameOf goes from a record back to it, asking NamesElement
// whether the fields agree. NamesElement knows nothing of gauges, so its caller has to compare the
// gauge first. Nothing here changes at run time, and both lookups hand out pointers into the table
// itself.
struct ElementName {
  // Compared as whole text, so case, spaces and punctuation count: "E/WD" and "Stdby Altimeter"
  // must be spelled exactly as the caller passes them. It must not be null, because the lookups
  // read it up to its terminator on each comparison.
  const char* gauge;  // the exact gauge name
  // Meaningful only together with the gauge: "background" and "window" occur under several gauges.
  // If a name were repeated within one gauge, FindElementName would stop at the earlier row and
  // the later one could not be reached by name.
  const char* name;   // unique within the gauge
  // Says which record type the header opens, and so what lies behind it in memory. A row with a
  // nonzero icon_token must have kind Icon here, since NamesElement relies on this field before it
  // reads the record as an Icon.
  ElementKind kind;
  // Separates elements stacked on one spot: the DDRMI card, double needle and single needle are
  // all needles at 49, 72 and differ only in this value (0x3B20, 0x3D00, 0x3C00). Text windows
  // share NO_BITMAP, so within a gauge only their place tells them apart.
  uint32_t bitmap;    // NO_BITMAP for text windows
  // Matched exactly, with no tolerance: moving an element by one pixel in its record without
  // editing its row leaves it unnamed. These are the header's x and y, not its offset_x and
  // offset_y or the host's host_x and host_y. The place also separates elements with one picture,
  // as with the two FCU selectors, both 0x3100, at x 29 and x 102.
  int32_t x, y;       // the element's place in its record
  // Zero, the default, means the token is not compared, so most rows leave it out. The Autopilot2
  // dots show when it is needed: HDG and TRK share picture 0x2300 at 112, 18 and are split by
  // tokens 106 and 105, while SPD and MACH share it at 42, 18 and are split by 115 and 117. The
  // ALT dot has the same picture but stands alone at 284, 18, so it needs no token.
  uint32_t icon_token = 0;  // for icons of the same picture and place: the slot's token
};

// Whether the element record is the one the name stands for.
inline bool NamesElement(const ElementName& n, const ElementHeader& e) {
  // All four fields must agree. The draw flags and the offsets are left out on purpose of
  // identity: SetHidden, for example, alters only flags, so an element keeps its name whether
  // hidden or shown. This test must stay ahead of the token test below, because it is what
  // establishes that the record has the row's kind before anything past the header is read.
  if (e.kind != n.kind || e.bitmap != n.bitmap || e.x != n.x || e.y != n.y) return false;
  // The header is the first member of Icon, so its address is also the address of the whole icon
  // and the cast reaches var. That holds only if e is the header inside a real Icon record; a
  // header copied out on its own has no var behind it. For rows with token 0 the || stops early
  // and the cast record is not read, which keeps needles, text windows and the other kinds out of
  // it. Example: the record at 112, 18 with token 105 fails the HDG dot row (106) and passes the
  // TRK dot row.
  return n.icon_token == 0 || reinterpret_cast<const Icon&>(e).var.token == n.icon_token;
}

// In each gauge's drawing order, for the reader; the order is not part of a name.
inline constexpr ElementName kElementNames[] = {
    // Baro
    {"Baro", "background", ElementKind::StaticImage, 0x1000, 0, 0},
    {"Baro", "window", ElementKind::StringElement, NO_BITMAP, 4, 5},
    {"Baro", "unit selector", ElementKind::Icon, 0x1100, 15, 37},
    {"Baro", "knob cap", ElementKind::Needle, 0x1200, 30, 52},
    // Autopilot2
    {"Autopilot2", "background", ElementKind::StaticImage, 0x2000, 0, 0},
    {"Autopilot2", "altitude knob", ElementKind::Icon, 0x2C00, 248, 38},
    {"Autopilot2", "AP lamp", ElementKind::Icon, 0x2400, 154, 52},
    {"Autopilot2", "GPS lamp", ElementKind::Icon, 0x2600, 197, 52},
    {"Autopilot2", "A/THR lamp", ElementKind::Icon, 0x2800, 175, 76},
    {"Autopilot2", "HDG legend", ElementKind::Icon, 0x2100, 78, 5},
    {"Autopilot2", "LOC lamp", ElementKind::Icon, 0x2500, 74, 76},
    {"Autopilot2", "APPR lamp", ElementKind::Icon, 0x2700, 332, 76},
    {"Autopilot2", "LVL lamp", ElementKind::Icon, 0x2900, 110, 76},
    {"Autopilot2", "HDG dot", ElementKind::Icon, 0x2300, 112, 18, 106},
    {"Autopilot2", "TRK dot", ElementKind::Icon, 0x2300, 112, 18, 105},
    {"Autopilot2", "SPD dot", ElementKind::Icon, 0x2300, 42, 18, 115},
    {"Autopilot2", "MACH dot", ElementKind::Icon, 0x2300, 42, 18, 117},
    {"Autopilot2", "ALT dot", ElementKind::Icon, 0x2300, 284, 18},
    {"Autopilot2", "SPD legend", ElementKind::Icon, 0x2200, 9, 5},
    {"Autopilot2", "HDG window", ElementKind::StringElement, NO_BITMAP, 80, 11},
    {"Autopilot2", "SPD window", ElementKind::StringElement, NO_BITMAP, 10, 11},
    {"Autopilot2", "ALT window", ElementKind::StringElement, NO_BITMAP, 232, 11},
    {"Autopilot2", "V/S window", ElementKind::StringElement, NO_BITMAP, 314, 11},
    {"Autopilot2", "ALT legend", ElementKind::Icon, 0x2A00, 256, 5},
    {"Autopilot2", "reference legend", ElementKind::Icon, 0x2B00, 169, 15},
    // FCU
    {"FCU", "background", ElementKind::StaticImage, 0x3000, 0, 0},
    {"FCU", "mode selector", ElementKind::Icon, 0x3100, 29, 50},
    {"FCU", "range selector", ElementKind::Icon, 0x3100, 102, 50},
    {"FCU", "CSTR lamp", ElementKind::Icon, 0x3200, 7, 7},
    {"FCU", "WPT lamp", ElementKind::Icon, 0x3300, 34, 7},
    {"FCU", "VORD lamp", ElementKind::Icon, 0x3400, 61, 7},
    {"FCU", "NDB lamp", ElementKind::Icon, 0x3500, 88, 7},
    {"FCU", "ARPT lamp", ElementKind::Icon, 0x3600, 115, 7},
    // FD
    {"FD", "background", ElementKind::StaticImage, 0x4000, 0, 0},
    {"FD", "FD key", ElementKind::Icon, 0x4100, 0, 0},
    {"FD", "LS key", ElementKind::Icon, 0x4200, 32, 0},
    // Airspeed
    {"Airspeed", "dial", ElementKind::StaticImage, 0x5000, 0, 0},
    {"Airspeed", "maximum speed pointer", ElementKind::Needle, 0x5200, 34, 34},
    {"Airspeed", "airspeed pointer", ElementKind::Needle, 0x5100, 34, 34},
    // Stdby Altimeter
    {"Stdby Altimeter", "dial", ElementKind::StaticImage, 0x5300, 0, 0},
    {"Stdby Altimeter", "setting window", ElementKind::StringElement, NO_BITMAP, 25, 49},
    {"Stdby Altimeter", "counter", ElementKind::StringElement, NO_BITMAP, 12, 24},
    {"Stdby Altimeter", "pointer", ElementKind::Needle, 0x5100, 34, 34},
    {"Stdby Altimeter", "unit selector", ElementKind::Icon, 0x5400, 51, 53},
    // Landing Light
    {"Landing Light", "background", ElementKind::StaticImage, 0x4400, 0, 0},
    {"Landing Light", "left switch", ElementKind::Icon, 0x4500, 0, 9},
    {"Landing Light", "right switch", ElementKind::Icon, 0x4500, 46, 9},
    // Landing Gear
    {"Landing Gear", "background", ElementKind::StaticImage, 0x1400, 0, 0},
    {"Landing Gear", "left down", ElementKind::Icon, 0x1500, 13, 29},
    {"Landing Gear", "centre down", ElementKind::Icon, 0x1500, 30, 29},
    {"Landing Gear", "right down", ElementKind::Icon, 0x1500, 47, 29},
    {"Landing Gear", "left unlocked", ElementKind::Icon, 0x1600, 12, 23},
    {"Landing Gear", "centre unlocked", ElementKind::Icon, 0x1600, 29, 23},
    {"Landing Gear", "right unlocked", ElementKind::Icon, 0x1600, 46, 23},
    {"Landing Gear", "LO on", ElementKind::Icon, 0x1700, 9, 65},
    {"Landing Gear", "MED on", ElementKind::Icon, 0x1700, 26, 65},
    {"Landing Gear", "MAX on", ElementKind::Icon, 0x1700, 47, 65},
    {"Landing Gear", "LO decel", ElementKind::Icon, 0x1800, 9, 59},
    {"Landing Gear", "MED decel", ElementKind::Icon, 0x1800, 26, 59},
    {"Landing Gear", "MAX decel", ElementKind::Icon, 0x1800, 47, 59},
    // Gear Lever
    {"Gear Lever", "background", ElementKind::StaticImage, 0x3700, 0, 0},
    {"Gear Lever", "lever", ElementKind::Icon, 0x3800, 15, 8},
    // Parking Brake
    {"Parking Brake", "background", ElementKind::StaticImage, 0x1900, 0, 0},
    {"Parking Brake", "handle", ElementKind::Needle, 0x1910, 18, 29},
    // Spoilers
    {"Spoilers", "background", ElementKind::StaticImage, 0x3900, 0, 0},
    {"Spoilers", "lever", ElementKind::Slider, 0x3A00, 32, 10},
    // Radio
    {"Radio", "background", ElementKind::StaticImage, 0x1A00, 0, 0},
    {"Radio", "active window", ElementKind::StringElement, NO_BITMAP, 19, 11},
    {"Radio", "standby window", ElementKind::StringElement, NO_BITMAP, 131, 11},
    {"Radio", "COM lamp", ElementKind::Icon, 0x1E00, 11, 52},
    {"Radio", "ADF lamp", ElementKind::Icon, 0x1D00, 73, 34},
    {"Radio", "NAV1 lamp", ElementKind::Icon, 0x1B00, 11, 34},
    {"Radio", "NAV2 lamp", ElementKind::Icon, 0x1C00, 42, 34},
    {"Radio", "power switch", ElementKind::Icon, 0x1F00, 192, 79},
    {"Radio", "SEL lamp", ElementKind::Icon, 0x1F10, 48, 53},
    // XPNDR
    {"XPNDR", "background", ElementKind::StaticImage, 0x4F00, 0, 0},
    {"XPNDR", "code window", ElementKind::StringElement, NO_BITMAP, 75, 11},
    {"XPNDR", "mode selector", ElementKind::Icon, 0x3101, 24, 67},
    {"XPNDR", "IDENT lamp", ElementKind::Icon, 0x4F10, 179, 64},
    // Clock
    {"Clock", "background", ElementKind::StaticImage, 0x2D00, 0, 0},
    {"Clock", "window", ElementKind::StringElement, NO_BITMAP, 16, 28},
    {"Clock", "chrono hand", ElementKind::Needle, 0x2E00, 34, 34},
    {"Clock", "window selector", ElementKind::Icon, 0x5400, 51, 53},
    // DDRMI
    {"DDRMI", "background", ElementKind::StaticImage, 0x3B00, 0, 0},
    {"DDRMI", "DME2 window", ElementKind::StringElement, NO_BITMAP, 52, 22},
    {"DDRMI", "DME1 window", ElementKind::StringElement, NO_BITMAP, 11, 22},
    {"DDRMI", "right knob", ElementKind::Icon, 0x3F00, 72, 94},
    {"DDRMI", "left knob", ElementKind::Icon, 0x3E00, 7, 94},
    {"DDRMI", "card", ElementKind::Needle, 0x3B20, 49, 72},
    {"DDRMI", "index ring", ElementKind::StaticImage, 0x3B10, 13, 36},
    {"DDRMI", "double needle", ElementKind::Needle, 0x3D00, 49, 72},
    {"DDRMI", "single needle", ElementKind::Needle, 0x3C00, 49, 72},
    // Lights switches
    {"Lights switches", "background", ElementKind::StaticImage, 0x4600, 0, 0},
    {"Lights switches", "NAV lever", ElementKind::Icon, 0x4300, 4, 13},
    {"Lights switches", "STROBE lever", ElementKind::Icon, 0x4300, 63, 13},
    {"Lights switches", "PANEL lever", ElementKind::Icon, 0x4300, 127, 13},
    // E/WD
    {"E/WD", "screen", ElementKind::StaticImage, 0x5500, 0, 0},
    {"E/WD", "percentage", ElementKind::StringElement, NO_BITMAP, 104, 0},
    {"E/WD", "thrust mode", ElementKind::StringElement, NO_BITMAP, 69, 0},
    {"E/WD", "selected config", ElementKind::Icon, 0x5A00, 146, 110},
    {"E/WD", "actual config", ElementKind::Icon, 0x5900, 146, 110},
    {"E/WD", "memo line 4", ElementKind::StringElement, NO_BITMAP, 138, 178},
    {"E/WD", "memo line 3", ElementKind::StringElement, NO_BITMAP, 138, 168},
    {"E/WD", "memo line 2", ElementKind::StringElement, NO_BITMAP, 138, 158},
    {"E/WD", "memo line 1", ElementKind::StringElement, NO_BITMAP, 138, 148},
    {"E/WD", "memo line 0", ElementKind::StringElement, NO_BITMAP, 138, 138},
    {"E/WD", "message line 4", ElementKind::StringElement, NO_BITMAP, 10, 178},
    {"E/WD", "message line 3", ElementKind::StringElement, NO_BITMAP, 10, 168},
    {"E/WD", "message line 2", ElementKind::StringElement, NO_BITMAP, 10, 158},
    {"E/WD", "message line 1", ElementKind::StringElement, NO_BITMAP, 10, 148},
    {"E/WD", "message line 0", ElementKind::StringElement, NO_BITMAP, 10, 138},
    {"E/WD", "fuel on board", ElementKind::StringElement, NO_BITMAP, 32, 118},
    {"E/WD", "fuel flow 4", ElementKind::StringElement, NO_BITMAP, 179, 99},
    {"E/WD", "fuel flow 3", ElementKind::StringElement, NO_BITMAP, 131, 99},
    {"E/WD", "fuel flow 2", ElementKind::StringElement, NO_BITMAP, 60, 99},
    {"E/WD", "fuel flow 1", ElementKind::StringElement, NO_BITMAP, 16, 99},
    {"E/WD", "N2 4", ElementKind::StringElement, NO_BITMAP, 178, 84},
    {"E/WD", "N2 3", ElementKind::StringElement, NO_BITMAP, 134, 84},
    {"E/WD", "N2 2", ElementKind::StringElement, NO_BITMAP, 62, 84},
    {"E/WD", "N2 1", ElementKind::StringElement, NO_BITMAP, 19, 84},
    {"E/WD", "EGT needle 4", ElementKind::Needle, 0x5700, 190, 74},
    {"E/WD", "EGT needle 3", ElementKind::Needle, 0x5700, 142, 74},
    {"E/WD", "EGT needle 2", ElementKind::Needle, 0x5700, 77, 74},
    {"E/WD", "EGT needle 1", ElementKind::Needle, 0x5700, 26, 74},
    {"E/WD", "lever marker 4", ElementKind::Needle, 0x5600, 190, 32},
    {"E/WD", "lever marker 3", ElementKind::Needle, 0x5600, 140, 32},
    {"E/WD", "lever marker 2", ElementKind::Needle, 0x5600, 77, 32},
    {"E/WD", "lever marker 1", ElementKind::Needle, 0x5600, 26, 32},
    {"E/WD", "N1 needle 4", ElementKind::Needle, 0x5700, 190, 32},
    {"E/WD", "N1 needle 3", ElementKind::Needle, 0x5700, 140, 32},
    {"E/WD", "N1 needle 2", ElementKind::Needle, 0x5700, 77, 32},
    {"E/WD", "N1 needle 1", ElementKind::Needle, 0x5700, 26, 32},
    {"E/WD", "EGT readout 4", ElementKind::StringElement, NO_BITMAP, 179, 67},
    {"E/WD", "EGT readout 3", ElementKind::StringElement, NO_BITMAP, 131, 67},
    {"E/WD", "EGT readout 2", ElementKind::StringElement, NO_BITMAP, 66, 67},
    {"E/WD", "EGT readout 1", ElementKind::StringElement, NO_BITMAP, 14, 67},
    {"E/WD", "N1 readout 4", ElementKind::StringElement, NO_BITMAP, 181, 38},
    {"E/WD", "N1 readout 3", ElementKind::StringElement, NO_BITMAP, 130, 38},
    {"E/WD", "N1 readout 2", ElementKind::StringElement, NO_BITMAP, 68, 38},
    {"E/WD", "N1 readout 1", ElementKind::StringElement, NO_BITMAP, 17, 38},
    {"E/WD", "reverser 4", ElementKind::Icon, 0x5800, 182, 27},
    {"E/WD", "reverser 3", ElementKind::Icon, 0x5800, 131, 27},
    {"E/WD", "reverser 2", ElementKind::Icon, 0x5800, 69, 27},
    {"E/WD", "reverser 1", ElementKind::Icon, 0x5800, 18, 27},
    // Signs
    {"Signs", "background", ElementKind::StaticImage, 0x4700, 0, 0},
    {"Signs", "SEAT BELTS switch", ElementKind::Icon, 0x4800, 17, 10},
    {"Signs", "NO SMOKING switch", ElementKind::Icon, 0x4900, 65, 10},
    // Flaps
    {"Flaps", "background", ElementKind::StaticImage, 0x4A00, 0, 0},
    {"Flaps", "lever", ElementKind::Slider, 0x4B00, 31, 20},
    // Warnings
    {"Warnings", "background", ElementKind::StaticImage, 0x4C00, 0, 0},
    {"Warnings", "MASTER WARN light", ElementKind::Icon, 0x4D00, 0, 0},
    {"Warnings", "MASTER CAUT light", ElementKind::Icon, 0x4E00, 0, 36},
    // Rudder Trim
    {"Rudder Trim", "background", ElementKind::StaticImage, 0x2F10, 0, 0},
    {"Rudder Trim", "window", ElementKind::StringElement, NO_BITMAP, 3, 3},
    {"Rudder Trim", "knob", ElementKind::Icon, 0x3101, 10, 27},
    // Page Keys
    {"Page Keys", "background", ElementKind::StaticImage, 0x5B00, 0, 0},
    {"Page Keys", "INTEG LT knob", ElementKind::Icon, 0x5B10, 26, 27},
    {"Page Keys", "flight controls lamp", ElementKind::Icon, 0x5B30, 164, 52},
    {"Page Keys", "brakes lamp", ElementKind::Icon, 0x5B20, 164, 32},
    {"Page Keys", "electrical lamp", ElementKind::Icon, 0x5B50, 137, 32},
    {"Page Keys", "engines lamp", ElementKind::Icon, 0x5B40, 56, 32},
    {"Page Keys", "fuel lamp", ElementKind::Icon, 0x5B60, 191, 32},
    // Engine Starters
    {"Engine Starters", "background", ElementKind::StaticImage, 0x4F20, 0, 0},
    {"Engine Starters", "master 1", ElementKind::Icon, 0x4F30, 0, 0},
    {"Engine Starters", "master 2", ElementKind::Icon, 0x4F40, 34, 0},
    {"Engine Starters", "master 3", ElementKind::Icon, 0x4F50, 138, 0},
    {"Engine Starters", "master 4", ElementKind::Icon, 0x4F60, 172, 0},
    {"Engine Starters", "mode selector", ElementKind::Icon, 0x3101, 91, 19},
    // Standby Attitude
    {"Standby Attitude", "background", ElementKind::StaticImage, 0x3F10, 0, 0},
    {"Standby Attitude", "ball", ElementKind::Sprite, 0x3F20, 0, 0},
    // SD
    {"SD", "screen", ElementKind::StaticImage, 0x6000, 0, 0},
    {"SD", "fuel: page", ElementKind::Icon, 0x6270, 0, 0},
    {"SD", "fuel: on board", ElementKind::StringElement, NO_BITMAP, 77, 17},
    {"SD", "fuel: right outer tank", ElementKind::StringElement, NO_BITMAP, 156, 62},
    {"SD", "fuel: left outer tank", ElementKind::StringElement, NO_BITMAP, 6, 62},
    {"SD", "fuel: right inner tank", ElementKind::StringElement, NO_BITMAP, 118, 62},
    {"SD", "fuel: left inner tank", ElementKind::StringElement, NO_BITMAP, 44, 62},
    {"SD", "fuel: centre tank", ElementKind::StringElement, NO_BITMAP, 81, 62},
    {"SD", "engines: page", ElementKind::Icon, 0x6260, 0, 0},
    {"SD", "engines: vibration 4", ElementKind::StringElement, NO_BITMAP, 171, 51},
    {"SD", "engines: vibration 3", ElementKind::StringElement, NO_BITMAP, 140, 51},
    {"SD", "engines: vibration 2", ElementKind::StringElement, NO_BITMAP, 171, 21},
    {"SD", "engines: vibration 1", ElementKind::StringElement, NO_BITMAP, 140, 21},
    {"SD", "engines: oil pressure 4", ElementKind::StringElement, NO_BITMAP, 98, 67},
    {"SD", "engines: oil pressure 3", ElementKind::StringElement, NO_BITMAP, 37, 67},
    {"SD", "engines: oil pressure 2", ElementKind::StringElement, NO_BITMAP, 98, 29},
    {"SD", "engines: oil pressure 1", ElementKind::StringElement, NO_BITMAP, 37, 29},
    {"SD", "engines: oil needle 4", ElementKind::Needle, 0x5700, 99, 60},
    {"SD", "engines: oil needle 3", ElementKind::Needle, 0x5700, 38, 60},
    {"SD", "engines: oil needle 2", ElementKind::Needle, 0x5700, 99, 22},
    {"SD", "engines: oil needle 1", ElementKind::Needle, 0x5700, 38, 22},
    {"SD", "electrical: page", ElementKind::Icon, 0x6250, 0, 0},
    {"SD", "electrical: hot battery bus amps", ElementKind::StringElement, NO_BITMAP, 147, 22},
    {"SD", "electrical: hot battery bus volts", ElementKind::StringElement, NO_BITMAP, 147, 14},
    {"SD", "electrical: battery bus amps", ElementKind::StringElement, NO_BITMAP, 147, 61},
    {"SD", "electrical: battery bus volts", ElementKind::StringElement, NO_BITMAP, 147, 53},
    {"SD", "electrical: avionics bus amps", ElementKind::StringElement, NO_BITMAP, 82, 61},
    {"SD", "electrical: avionics bus volts", ElementKind::StringElement, NO_BITMAP, 82, 53},
    {"SD", "electrical: main bus amps", ElementKind::StringElement, NO_BITMAP, 19, 61},
    {"SD", "electrical: main bus volts", ElementKind::StringElement, NO_BITMAP, 19, 53},
    {"SD", "electrical: battery volts", ElementKind::StringElement, NO_BITMAP, 49, 14},
    {"SD", "electrical: battery legend", ElementKind::Icon, 0x6240, 92, 15},
    {"SD", "flight controls: page", ElementKind::Icon, 0x6200, 0, 0},
    {"SD", "flight controls: spoiler arrows", ElementKind::MovingImage, 0x6230, 33, 7},
    {"SD", "flight controls: rudder", ElementKind::Needle, 0x6220, 99, 56},
    {"SD", "flight controls: pitch trim", ElementKind::StringElement, NO_BITMAP, 81, 41},
    {"SD", "flight controls: right elevator", ElementKind::Slider, 0x6210, 147, 52},
    {"SD", "flight controls: left elevator", ElementKind::Slider, 0x6210, 42, 52},
    {"SD", "brakes: page", ElementKind::Icon, 0x6100, 0, 0},
    {"SD", "brakes: ground speed", ElementKind::StringElement, NO_BITMAP, 156, 3},
    {"SD", "brakes: right needle", ElementKind::Needle, 0x5700, 94, 39},
    {"SD", "brakes: left needle", ElementKind::Needle, 0x5700, 33, 39},
    {"SD", "brakes: right text", ElementKind::StringElement, NO_BITMAP, 84, 46},
    {"SD", "brakes: left text", ElementKind::StringElement, NO_BITMAP, 22, 46},
    // Throttle
    {"Throttle", "background", ElementKind::StaticImage, 0x6300, 0, 0},
    {"Throttle", "lever 1", ElementKind::Slider, 0x6310, 47, 88},
    {"Throttle", "lever 2", ElementKind::Slider, 0x6320, 83, 88},
    {"Throttle", "lever 3", ElementKind::Slider, 0x6330, 109, 88},
    {"Throttle", "lever 4", ElementKind::Slider, 0x6340, 135, 88},
    {"Throttle", "left trim scale", ElementKind::MovingImage, 0x6350, 26, 14},
    {"Throttle", "right trim scale", ElementKind::MovingImage, 0x6360, 173, 14},
    {"Throttle", "left trim wheel", ElementKind::MovingImage, 0x6370, 0, 0},
    {"Throttle", "right trim wheel", ElementKind::MovingImage, 0x6380, 197, 0},
};

// The name's row, or null when the gauge has no element of that name.
constexpr const ElementName* FindElementName(std::string_view gauge, std::string_view name) {
  // The loop variable has to be a reference: the address returned below is then that of the table
  // row, which lives as long as the program. With a copy, the pointer would dangle as soon as the
  // function returned. The scan is linear and uses no ordering, so rows may be added or moved
  // freely.
  for (const ElementName& n : kElementNames) {
    if (gauge == n.gauge && name == n.name) return &n;
  }
  // Reached for an unknown gauge, a misspelt name, or a name that exists only under another gauge,
  // so callers must test the result before using it. As the function is constexpr, a call with
  // literal arguments can be checked in a static_assert, which turns a misspelt name into a build
  // error.
  return nullptr;
}

// The name of an element record of the gauge, or null for one the table
// does not name.
inline const ElementName* ElementNameOf(std::string_view gauge, const ElementHeader& e) {
  // Takes the first row that fits, so two rows of one gauge with equal fields would give both
  // elements the earlier name. Unlike FindElementName this lookup cannot be constexpr in effect,
  // since NamesElement may go through a reinterpret_cast, which constant evaluation does not
  // allow.
  for (const ElementName& n : kElementNames) {
    // The gauge test is needed for correctness, not just speed. The Stdby Altimeter's "unit
    // selector" and the Clock's "window selector" are both icons with picture 0x5400 at 51, 53;
    // without it, the Clock's record would stop at the altimeter's row, which comes first. The
    // name is taken from the argument and e.gauge is not consulted, so the caller must pass the
    // gauge the record belongs to.
    if (gauge == n.gauge && NamesElement(n, e)) return &n;
  }
  // A single differing field is enough to end here: an icon at 42, 18 with picture 0x2300 but a
  // token other than 115 or 117 fits neither the SPD nor the MACH row. Code that walks a gauge's
  // elements and prints their names has to handle null before reading the row's name.
  return nullptr;
}
