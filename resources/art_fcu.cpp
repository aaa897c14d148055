// Artwork of the flight control unit: "Baro", "Autopilot2", "FCU" and "FD".
#include <cmath>
#include <string>

#include "resources/art_kit.h"

using namespace art;

namespace {
// "Baro": window 4,5 50x16; legends inHg / hPa over the knob at 30,52.
void BaroPanel(cairo_t* cr) {
  PanelFace(cr, 58, 67);
  Window(cr, 4, 5, 50, 16, kWindowRed);
  Text(cr, "inHg", 12, 31, 6, kLegend);
  Text(cr, "hPa", 47, 31, 6, kLegend);
  Arc(cr, 30, 52, 19, -40, 40, kLegend, 1.0);
  // Shapes are painted over each other, so the larger disc comes first. The smaller one leaves a
  // dark rim 2.5 pixels wide.
  Disc(cr, 30, 52, 15.5, {0.12, 0.12, 0.13});
  Disc(cr, 30, 52, 13, {0.45, 0.46, 0.48});
}

void BaroSelector(cairo_t* cr, double degrees) {
  const double cx = 15.5, cy = 15;
  Colour(cr, {0.20, 0.20, 0.22});
  cairo_set_line_width(cr, 5);
  // A stroke 5 wide on radius 12.5 covers the band from 10 to 15, the same band the pointer below
  // fills from base to tip.
  cairo_arc(cr, cx, cy, 12.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int i = 0; i < 16; ++i) Tick(cr, cx, cy, 10.5, 14.5, i * 22.5, {0.32, 0.33, 0.35}, 0.8);
  double x0, y0, x1, y1, x2, y2;
  // The pointer is a triangle built from polar points: the tip at the rim, and two base corners
  // further in, 12 degrees to either side. Since all three corners take the same angle, the shape
  // turns as a whole. For 40 degrees the corners lie at 28 and 52.
  Polar(cx, cy, 15, degrees, x0, y0);
  Polar(cx, cy, 10, degrees - 12, x1, y1);
  Polar(cx, cy, 10, degrees + 12, x2, y2);
  Colour(cr, kWhite);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void BaroCap(cairo_t* cr) {
  const double cx = 13, cy = 12;
  Knob(cr, cx, cy, 11.5, 90, false);
  Ring(cr, cx, cy, 11, {0.65, 0.66, 0.68}, 1.0);
  Text(cr, "PULL", cx - 1, cy - 3, 5, kLegend);
  Text(cr, "STD", cx - 1, cy + 3.5, 5, kLegend);
}

// "Autopilot2": 379x99.
void ApPanel(cairo_t* cr) {
  PanelFace(cr, 379, 99);
  Window(cr, 4, 3, 116, 28, kWindowRed);
  Window(cr, 228, 3, 142, 28, kWindowRed);
  // SPD/MACH button and the speed knob.
  Disc(cr, 8.5, 44.5, 6, {0.1, 0.1, 0.1});
  Disc(cr, 8.5, 44.5, 5, {0.35, 0.36, 0.38});
  Text(cr, "SPD", 8.5, 55, 4.5, kLegend);
  Text(cr, "MACH", 8.5, 60, 4.5, kLegend);
  Knob(cr, 33.5, 56.5, 16, 0);
  Disc(cr, 33.5, 56.5, 6, {0.25, 0.25, 0.27});
  Text(cr, "SPD", 33.5, 37, 5, kLegend);
  // Heading knob with its yellow arrow.
  Knob(cr, 87, 56.5, 16, 0);
  Disc(cr, 87, 56.5, 6, {0.25, 0.25, 0.27});
  Colour(cr, kYellow);
  cairo_move_to(cr, 87, 42);
  cairo_line_to(cr, 84, 47);
  cairo_line_to(cr, 90, 47);
  cairo_close_path(cr);
  cairo_fill(cr);
  Text(cr, "HDG", 87, 37, 5, kLegend);
  // BC under the LOC key, LVL.
  PushKey(cr, 74, 76, 26, 16, "BC", false);
  PushKey(cr, 110, 76, 26, 16, "LVL", false);
  // This has the same place and size as the BC key and covers it because it is drawn later.
  // Swapping the two calls would bring BC to the top.
  PushKey(cr, 74, 76, 26, 16, "LOC", false);
  // HDG-TRK / V/S-FPA button.
  Disc(cr, 188.5, 44.5, 6, {0.1, 0.1, 0.1});
  Disc(cr, 188.5, 44.5, 5, {0.35, 0.36, 0.38});
  // The alignments point away from each other so that both texts start 22.5 pixels from the button
  // centre at 188.5, however long they are.
  Text(cr, "HDG V/S", 166, 42, 4.5, kLegend, Align::Right);
  Text(cr, "TRK FPA", 211, 42, 4.5, kLegend, Align::Left);
  PushKey(cr, 154, 52, 26, 21, "AP", false);
  PushKey(cr, 197, 52, 26, 21, "GPS", false);
  PushKey(cr, 175, 76, 26, 21, "A/THR", false);
  // Altitude knob with its step legends; METRIC ALT.
  Text(cr, "100", 249.5, 34, 5, kLegend);
  Text(cr, "1000", 276, 34, 5, kLegend);
  Knob(cr, 261, 51, 15, 0);
  Text(cr, "ALT", 261, 72, 5, kLegend);
  Disc(cr, 303, 46, 6, {0.1, 0.1, 0.1});
  Disc(cr, 303, 46, 5, {0.35, 0.36, 0.38});
  Text(cr, "METRIC", 303, 57, 4.5, kLegend);
  Text(cr, "ALT", 303, 62, 4.5, kLegend);
  // Vertical-speed knob.
  Knob(cr, 343, 49, 15, 0);
  Disc(cr, 344.5, 51.5, 5, {0.25, 0.25, 0.27});
  Text(cr, "UP", 323, 38, 4.5, kLegend);
  Text(cr, "DN", 323, 61, 4.5, kLegend);
  Text(cr, "PUSH TO LEVEL OFF", 343, 70, 3.8, kLegend);
  Text(cr, "V/S", 368, 49, 4.5, kLegend);
  PushKey(cr, 332, 76, 26, 16, "APPR", false);
  for (double x : {3.0, 375.0}) {
    Screw(cr, x + 1, 93);
  }
}

// The width is accepted and ignored: the text starts at the left edge and isn't clipped or scaled
// to it.
void ApLegend(cairo_t* cr, int w, const std::string& text) {
  (void)w;
  Text(cr, text, 0, 2.5, 5, kLegend, Align::Left);
}

void AltLegend(cairo_t* cr) {
  // ALT -- LVL/CH -- V/S, joined by lines.
  Text(cr, "ALT", 0, 2.5, 5, kLegend, Align::Left);
  Line(cr, 12, 2.5, 35, 2.5, kLegend);
  Text(cr, "LVL/CH", 46, 2.5, 5, kLegend);
  Line(cr, 58, 2.5, 80, 2.5, kLegend);
  Text(cr, "V/S", 93, 2.5, 5, kLegend, Align::Right);
}

void Dot(cairo_t* cr, bool lit) { Disc(cr, 2, 2, 2, lit ? kAmber : Rgb{0.22, 0.10, 0.08}); }

// "FCU": 142x98, selectors at 40,61 and 113,61.
void FcuPanel(cairo_t* cr) {
  PanelFace(cr, 142, 98);
  const char* keys[] = {"CSTR", "WPT", "VORD", "NDB", "ARPT"};
  // Keys 26 wide at a pitch of 27 leave one pixel between them; the last runs from 115 to 141 on a
  // panel of 142.
  for (int i = 0; i < 5; ++i) PushKey(cr, 7 + 27 * i, 7, 26, 16, keys[i], false);
  const char* modes[] = {"LS", "PLN", "MAP", "ARC", "PLAN", "ENG"};
  const char* ranges[] = {"10", "20", "40", "80", "160", "320"};
  for (int i = 0; i < 6; ++i) {
    double x, y;
    // The six positions start at 270 and go on past a full turn, to 495 for the last, which is the
    // same direction as 135. The knob pictures in AddFcuArt use the same formula, so picture i
    // points at legend i on both selectors. Change the two places together.
    const double a = 270 + 45 * i;
    Polar(40, 61, 19, a, x, y);
    Text(cr, modes[i], x, y, 5, kLegend);
    Tick(cr, 40, 61, 11.5, 13.5, a, kLegend);
    Polar(113, 61, 19, a, x, y);
    Text(cr, ranges[i], x, y, 5, kLegend);
    Tick(cr, 113, 61, 11.5, 13.5, a, kLegend);
  }
  // The arc embraces the first three modes, at 270, 315 and 360 degrees, with 8 degrees to spare
  // at each end.
  Arc(cr, 40, 61, 25, 262, 368, kLegend, 0.8);
  Text(cr, "ROSE", 19, 36, 4.5, kLegend);
  Text(cr, "MODE", 40, 29, 5, kLegend);
  Text(cr, "RANGE", 113, 29, 5, kLegend);
  Disc(cr, 40, 61, 11.5, {0.10, 0.10, 0.11});
  Disc(cr, 113, 61, 11.5, {0.10, 0.10, 0.11});
  // The ADF/VOR switches, artwork only.
  for (double x : {12.0, 85.0}) {
    Toggle(cr, x, 88, 6, true);
    Text(cr, "ADF", x + 14, 85, 4.5, kLegend);
    Text(cr, "OFF", x + 14, 92, 4.5, kLegend);
  }
}

// Radius 10.5 about 11,11 stays inside the 11.5 disc that the panel paints at each selector
// position.
void SelectorKnob(cairo_t* cr, double degrees) { Knob(cr, 11, 11, 10.5, degrees); }

// "FD": 58x16, FD at 0,0 and LS at 32,0.
void FdPanel(cairo_t* cr) {
  PanelFace(cr, 58, 16);
  // The two keys fill the panel from edge to edge with a gap of 6: 0 to 26 and 32 to 58.
  PushKey(cr, 0, 0, 26, 16, "FD", false);
  PushKey(cr, 32, 0, 26, 16, "LS", false);
}
}  // namespace

// The book takes functions, and nothing is drawn until one of them is called with a cairo context.
// Two entries with the same number would leave the later one in place, so a new number has to be
// free.
void AddFcuArt(ArtBook& book) {
  book[0x1000] = BaroPanel;
  // The two positions are the ends of the arc on BaroPanel, which runs from -40 to 40.
  book[0x1100] = [](cairo_t* cr) { BaroSelector(cr, 40); };
  book[0x1101] = [](cairo_t* cr) { BaroSelector(cr, -40); };
  book[0x1200] = BaroCap;

  book[0x2000] = ApPanel;
  book[0x2100] = [](cairo_t* cr) { ApLegend(cr, 45, "HDG"); };
  book[0x2101] = [](cairo_t* cr) { ApLegend(cr, 45, "COURSE"); };
  book[0x2200] = [](cairo_t* cr) { ApLegend(cr, 43, "SPD"); };
  book[0x2201] = [](cairo_t* cr) { ApLegend(cr, 43, "MACH"); };
  book[0x2300] = [](cairo_t* cr) { Dot(cr, false); };
  book[0x2301] = [](cairo_t* cr) { Dot(cr, true); };
  // Holds what differs between the keys; position and width are the same for all and stand in the
  // call below.
  struct Key {
    uint32_t id;
    int h;
    const char* legend;
  };
  for (const Key& k : {Key{0x2400, 21, "AP"}, Key{0x2500, 16, "LOC"}, Key{0x2600, 21, "GPS"},
                       Key{0x2700, 16, "APPR"}, Key{0x2800, 21, "A/THR"}, Key{0x2900, 16, "LVL"},
                       Key{0x3200, 16, "CSTR"}, Key{0x3300, 16, "WPT"}, Key{0x3400, 16, "VORD"},
                       Key{0x3500, 16, "NDB"}, Key{0x3600, 16, "ARPT"}, Key{0x4100, 16, "FD"},
                       Key{0x4200, 16, "LS"}}) {
    for (int lit = 0; lit < 2; ++lit) {
      // Each key takes two consecutive numbers, unlit and then lit: AP is 0x2400 and 0x2401. The
      // captures are copies, which they must be, because the list and the loop counter are gone by
      // the time the picture is drawn. The legend pointer stays valid since it points to a string
      // literal.
      book[k.id + lit] = [k, lit](cairo_t* cr) { PushKey(cr, 0, 0, 26, k.h, k.legend, lit == 1); };
    }
  }
  book[0x2A00] = AltLegend;
  book[0x2B00] = [](cairo_t* cr) { Text(cr, "HDG  V/S", 19.5, 5.5, 6, kLegend); };
  book[0x2B01] = [](cairo_t* cr) { Text(cr, "TRK  FPA", 19.5, 5.5, 6, kLegend); };
  book[0x2C00] = [](cairo_t* cr) { Knob(cr, 13, 13, 12.5, -34); };
  book[0x2C01] = [](cairo_t* cr) { Knob(cr, 13, 13, 12.5, 41); };

  book[0x3000] = FcuPanel;
  // Numbers 0x3100 to 0x3105 follow the order of the legends on the panel, so the picture offset
  // equals the selector position.
  for (int i = 0; i < 6; ++i) book[0x3100 + i] = [i](cairo_t* cr) { SelectorKnob(cr, 270 + 45 * i); };

  book[0x4000] = FdPanel;
}
