// Artwork of the lower display and the pedestal: "SD", "Page Keys",
// "Engine Starters", "Throttle", "Flaps", "Spoilers", "Rudder Trim",
// "Landing Gear", "Gear Lever" and "Parking Brake".
#include <cmath>
#include <cstdio>
#include <string>

#include "resources/art_kit.h"

using namespace art;

namespace {
// ---- SD pages (198x78, opaque) ----
void Screen(cairo_t* cr, const char* title, double underline) {
  // The ground covers the whole picture, so Screen has to run before anything else on a page. The
  // caller gives the underline's length, which is not measured: a changed title needs a new
  // number.
  FillRect(cr, 0, 0, 198, 78, kOpaqueBlack);
  Text(cr, title, 3, 5, 7, kWhite, Align::Left);
  Line(cr, 3, 10.5, 3 + underline, 10.5, kWhite, 1);
}

// Dials whose 0, 50 and 100 sit lower left, upper left and upper right.
void SdDial(cairo_t* cr, double cx, double cy, bool red_top, const char* mid, const char* top) {
  // The scale runs through the top of the circle, from 225 at lower left to 403, which is 43
  // degrees past 12 o'clock. That is why the end angles exceed 360 and must not be reduced.
  Arc(cr, cx, cy, 19, 225, 403, kWhite, 1.2);
  // The red stretch covers the last 23 degrees and is painted wider than the white arc, after it,
  // so that no white shows through.
  if (red_top) Arc(cr, cx, cy, 19, 380, 403, kRed, 2.2);
  for (double a : {225.0, 315.0, 403.0}) Tick(cr, cx, cy, 15, 19, a, kWhite, 1.0);
  double x, y;
  Polar(cx, cy, 11, 315, x, y);
  Text(cr, mid, x + 1, y + 1, 5.5, kWhite, Align::Centre, false);
  // The top figure is placed at 395, not at the tick's 403, which keeps it further left and inside
  // the arc.
  Polar(cx, cy, 11, 395, x, y);
  Text(cr, top, x - 1, y + 2, 5.5, kWhite, Align::Centre, false);
}

void BrakesPage(cairo_t* cr) {
  Screen(cr, "BRAKES", 28);
  SdDial(cr, 33, 39, true, "5", "10");
  SdDial(cr, 94, 39, true, "5", "10");
  StrokeRect(cr, 20, 44, 27, 15, kWhite, 1);
  StrokeRect(cr, 82, 44, 27, 15, kWhite, 1);
  Text(cr, "LEFT", 33.5, 68, 6, kWhite);
  Text(cr, "RIGHT", 95.5, 68, 6, kWhite);
  Text(cr, "%", 64, 52, 7, kBlue);
  Line(cr, 128.5, 14, 128.5, 74, kWhite, 1);
  Text(cr, "GS", 153, 8.5, 6, kWhite, Align::Right);
  Text(cr, "KT", 180, 8.5, 6, kBlue, Align::Left);
}

void FctlsPage(cairo_t* cr) {
  Screen(cr, "F/CTLS", 26);
  Text(cr, "SPD BRK", 99, 4, 5.5, kWhite);
  // Both wings, under the spoiler panels.
  Colour(cr, kWhite);
  cairo_set_line_width(cr, 1);
  // Two separate segments share one path and one stroke; the second move leaves the gap from 93 to
  // 105 between the wings.
  cairo_move_to(cr, 36, 35.5);
  cairo_line_to(cr, 93, 32.5);
  cairo_move_to(cr, 105, 32.5);
  cairo_line_to(cr, 162, 35.5);
  cairo_stroke(cr);
  Text(cr, "PITCH TRIM", 99, 38, 5.5, kWhite);
  // Stabiliser outline around the rudder pivot, and the rudder arc.
  cairo_move_to(cr, 78, 58.5);
  // Colour and width are not set again here: the white comes from the Text call above and the
  // width of 1 from the wing lines. A differently coloured legend or another line width put in
  // between would change this outline.
  cairo_line_to(cr, 94, 55.5);
  cairo_move_to(cr, 104, 55.5);
  cairo_line_to(cr, 120, 58.5);
  cairo_stroke(cr);
  Arc(cr, 99, 56, 18, 140, 220, kWhite, 1);
  // Elevator scales.
  for (double x : {40.5, 145.5}) {
    Line(cr, x, 36, x, 74, kWhite, 1);
    for (double y : {37.0, 55.5, 74.0}) Line(cr, x - 2, y, x + 1, y, kWhite, 1);
  }
  Text(cr, "L ELEV", 24, 30, 5.5, kWhite);
  Text(cr, "R ELEV", 172, 30, 5.5, kWhite);
}

void ElecBox(cairo_t* cr, double x, double y, double w, double h, const char* title, double text_x,
             double row_y) {
  // Lays out one bus box. The title is centred on the box, but the unit letters hang on text_x and
  // row_y: both stand 31 to the right, the A row 8 below the V row. The callers keep text_x at x +
  // 7, so a moved box needs both values moved with it.
  StrokeRect(cr, x, y, w, h, kGrey, 1);
  Text(cr, title, x + w / 2, y + 4, 5, kWhite);
  Text(cr, "V", text_x + 31, row_y + 5.5, 5.5, kBlue, Align::Left);
  Text(cr, "A", text_x + 31, row_y + 13.5, 5.5, kBlue, Align::Left);
}

void ElecPage(cairo_t* cr) {
  Screen(cr, "ELEC", 18);
  StrokeRect(cr, 10, 12, 76, 26, kGrey, 1);
  Text(cr, "BATTERY", 27, 19.5, 5, kWhite);
  Text(cr, "V", 80, 19.5, 5.5, kBlue, Align::Left);
  Text(cr, "00.0", 63, 30, 6, kGreen, Align::Centre, false, "DejaVu Sans Mono");
  Text(cr, "A", 80, 30, 5.5, kBlue, Align::Left);
  StrokeRect(cr, 90, 13, 26, 13, kGrey, 1);
  ElecBox(cr, 140, 8, 44, 28, "HOT-BATT", 147, 14);
  ElecBox(cr, 12, 46, 44, 28, "MAIN BUS", 19, 53);
  ElecBox(cr, 75, 46, 44, 28, "AVIONICS", 82, 53);
  ElecBox(cr, 140, 46, 44, 28, "BATT BUS", 147, 53);
  // The green lines join the boxes and follow their coordinates. The trunk leaves the battery box
  // at its bottom edge, 12 + 26 = 38, and the drops end on the lower boxes' top edge at 46, over
  // their centres: 12 + 22 = 34, 75 + 22 = 97, 140 + 22 = 162.
  Line(cr, 63, 38, 63, 42, kGreen, 1);
  Line(cr, 34, 42, 162, 42, kGreen, 1);
  for (double x : {34.0, 97.0, 162.0}) Line(cr, x, 42, x, 46, kGreen, 1);
  // These short links run from the battery box's right edge, 10 + 76 = 86, through the small box
  // between 90 and 116, to HOT-BATT at 140.
  Line(cr, 86, 22, 90, 22, kGreen, 1);
  Line(cr, 116, 22, 140, 22, kGreen, 1);
}

void EngPage(cairo_t* cr) {
  Screen(cr, "ENG", 15);
  const double pivots[4][2] = {{38, 22}, {99, 22}, {38, 60}, {99, 60}};
  const char* numbers[4] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    const double cx = pivots[i][0], cy = pivots[i][1];
    Arc(cr, cx, cy, 18, 227, 403, kWhite, 1.0);
    // The last 20 degrees are painted over in a wider red, so this arc must follow the white one.
    Arc(cr, cx, cy, 18, 383, 403, kRed, 1.8);
    Tick(cr, cx, cy, 14.5, 18, 227, kWhite);
    Tick(cr, cx, cy, 14.5, 18, 313, kWhite);
    Tick(cr, cx, cy, 14.5, 18, 403, kWhite);
    Text(cr, "0", cx - 6, cy + 9, 4.5, kWhite, Align::Centre, false);
    Text(cr, "50", cx - 18, cy - 3, 4.5, kWhite, Align::Centre, false);
    Text(cr, "100", cx + 16, cy - 16, 4.5, kWhite, Align::Centre, false);
    Text(cr, numbers[i], cx - 14, cy + 11, 6, kWhite);
  }
  // Clear of the first readout's box, which would cut the legend.
  Text(cr, "OIL", 73, 40, 5.5, kWhite);
  Text(cr, "PSI", 73, 47, 5.5, kBlue);
  Line(cr, 128.5, 12, 128.5, 74, kWhite, 1);
  for (double y : {16.0, 46.0}) {
    // The width is cut to 61 so that the box ends at 198, the page's right edge.
    StrokeRect(cr, 137, y, 63 - 2, 19, kGrey, 1);
    Line(cr, 168.5, y + 14, 168.5, y + 19, kWhite, 1);
    Text(cr, "VIB", 168.5, y - 3.5, 5, kWhite);
  }
}

void FuelPage(cairo_t* cr) {
  Screen(cr, "FUEL", 18);
  StrokeRect(cr, 58, 14, 82, 18, kGrey, 1);
  Text(cr, "FOB", 67, 22.5, 6, kWhite);
  Text(cr, "KG", 130, 22.5, 6, kBlue);
  Line(cr, 12, 47.5, 186, 47.5, kGreen, 1);
  for (double x : {40.0, 99.0, 158.0}) {
    // Each valve first blanks the green pipe with a black disc, then gets its ring and crossbar.
    // Drawn before the pipe, the disc would be crossed by it.
    Disc(cr, x, 47.5, 4, kOpaqueBlack);
    Ring(cr, x, 47.5, 4, kGreen, 1);
    Line(cr, x, 43.5, x, 51.5, kGreen, 1);
  }
  Text(cr, "LEFT", 22, 40, 5.5, kWhite);
  Text(cr, "CTR", 99, 40, 5.5, kWhite);
  Text(cr, "RIGHT", 176, 40, 5.5, kWhite);
  for (double x : {6.0, 44.0, 81.0, 118.0, 156.0}) StrokeRect(cr, x - 1, 61, 36, 13, kGrey, 1);
}

void ElevatorMarker(cairo_t* cr) {
  Colour(cr, kGreen);
  cairo_move_to(cr, 0, 3.5);
  cairo_line_to(cr, 9, 0);
  cairo_line_to(cr, 9, 7);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void RudderSymbol(cairo_t* cr) {
  Colour(cr, kGreen);
  cairo_move_to(cr, 0.5, 5.5);
  cairo_line_to(cr, 4, 1);
  cairo_line_to(cr, 18.5, 5.5);
  cairo_line_to(cr, 4, 10);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The twelve spoiler panels: x of each panel in the 132-pixel pictures.
double PanelX(int i) { return i < 6 ? 3 + 9.5 * i : 75 + 9.5 * (i - 6); }

// Arrows in the rows the window shows only as the panels come up.
void SpoilerArrows(cairo_t* cr) {
  for (int i = 0; i < 12; ++i) {
    // Adding 3 centres the arrow under the six pixel dash that SpoilerDashes draws at y 23.5; the
    // arrow itself fills y 25 to 36.
    const double x = PanelX(i) + 3;
    Colour(cr, kGreen);
    cairo_move_to(cr, x, 25);
    cairo_line_to(cr, x - 3, 29);
    cairo_line_to(cr, x + 3, 29);
    cairo_close_path(cr);
    cairo_fill(cr);
    Line(cr, x, 29, x, 36, kGreen, 1.2);
  }
}

void SpoilerDashes(cairo_t* cr) {
  for (int i = 0; i < 12; ++i) Line(cr, PanelX(i), 23.5, PanelX(i) + 6, 23.5, kGreen, 1.2);
}

void BatteryLegend(cairo_t* cr, bool load) {
  // Both words stand on the same opaque 22 by 9 ground, so either picture completely covers the
  // other when laid on the same spot.
  FillRect(cr, 0, 0, 22, 9, kOpaqueBlack);
  Text(cr, load ? "LOAD" : "DISCH", 11, 4.5, 6, load ? kGreen : kAmber, Align::Centre, true,
       "DejaVu Sans Mono");
}

// ---- "Page Keys" ----
constexpr double kKeyColumns[6] = {56, 83, 110, 137, 164, 191};
// Rows are 20 apart for keys 16 high, and the columns 27 apart for keys 26 wide, which leaves gaps
// of 4 and 1.
constexpr double kKeyRows[4] = {12, 32, 52, 72};

void PageKeysPanel(cairo_t* cr) {
  PanelFace(cr, 222, 102);
  Text(cr, "INTEG LT", 32.5, 12, 5.5, kLegend);
  Text(cr, "OFF", 18, 21, 5, kLegend);
  Text(cr, "ON", 47, 21, 5, kLegend);
  Disc(cr, 32.5, 35.5, 10.5, {0.10, 0.10, 0.11});
  // An empty string and a null pointer differ here: the first gives a key with lamp bars but no
  // legend, the second no key at all. The null check below is also needed because PushKey takes a
  // std::string, which must not be built from null.
  const char* grid[4][6] = {{"", "TO CONF", "", nullptr, nullptr, nullptr},
                            {"ENG", "BLEED", "PRESS", "ELEC", "BRK", "FUEL"},
                            {"APU", "DOOR", "COND", "WHEEL", "F/CTL", "ALL"},
                            {"CLR", "", "", nullptr, nullptr, nullptr}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 6; ++c) {
      if (grid[r][c] != nullptr) PushKey(cr, kKeyColumns[c], kKeyRows[r], 26, 16, grid[r][c], false);
    }
  }
  // EMER CANC: red, guarded.
  FillRect(cr, 163, 11, 55, 18, {0.08, 0.08, 0.09});
  FillRect(cr, 164.5, 12.5, 52, 15, {0.55, 0.08, 0.06});
  Text(cr, "EMER", 190, 16.5, 5.5, kLegend);
  Text(cr, "CANC", 190, 23, 5.5, kLegend);
  Text(cr, "ECAM", 9, 96, 5, kLegend, Align::Left);
  for (double x : {5.0, 217.0}) Screw(cr, x, 5);
}

void IntegKnob(cairo_t* cr, bool on) { Knob(cr, 7, 7.5, 6.5, on ? 40 : -40, false); }

// ---- "Engine Starters" ----
void MasterSwitch(cairo_t* cr, int engine, bool on) {
  PanelFace(cr, 32, 46);
  Text(cr, "ENG " + std::to_string(engine), 16, 5, 5.5, kLegend);
  Text(cr, "ON", 28, 13, 5, kLegend);
  Text(cr, "OFF", 27, 38, 5, kLegend);
  FillRect(cr, 11, 10, 10, 32, {0.10, 0.10, 0.11});
  // The handle sits at y 15 for on and 36 for off, and the shaft is drawn to it from the middle of
  // the slot at 26, so it points up or down with the state.
  const double knob_y = on ? 15 : 36;
  Line(cr, 16, 26, 16, knob_y, {0.75, 0.76, 0.78}, 3);
  FillRect(cr, 9, knob_y - 3, 14, 6, {0.82, 0.83, 0.84});
  Line(cr, 9, knob_y, 23, knob_y, {0.55, 0.56, 0.58}, 1);
}

void StartPanel(cairo_t* cr) {
  PanelFace(cr, 204, 46);
  Text(cr, "ENG MODE", 102, 5, 5.5, kLegend);
  Ring(cr, 102, 30, 13, kPanelShade, 2);
  Text(cr, "CRANK", 80, 15, 5, kLegend);
  Text(cr, "NORM", 102, 12, 5, kLegend);
  Text(cr, "IGN", 125, 12, 5, kLegend);
  Text(cr, "START", 126, 18, 5, kLegend);
  for (double a : {-45.0, 0.0, 45.0}) Tick(cr, 102, 30, 13, 15, a, kLegend);
  for (int e = 0; e < 4; ++e) {
    cairo_save(cr);
    // Puts two switches at either end: x is 0 and 34, then 138 and 172, and the last one, 32 wide,
    // ends at the panel's edge of 204. The saved transform is restored each time, so every offset
    // counts from the panel's own corner.
    cairo_translate(cr, e < 2 ? 34 * e : 138 + 34 * (e - 2), 0);
    // The panel carries all four switches in the off position; the on pictures are separate
    // bitmaps of the same size.
    MasterSwitch(cr, e + 1, false);
    cairo_restore(cr);
  }
}

// ---- "Throttle" ----
constexpr double kSlotX[4] = {69.5, 95.5, 121.5, 147.5};
// Handle centre on the quadrant: 100.5 at idle, 80 pixels per unit of travel.
double LeverY(double p) { return 100.5 - 80 * p; }

void Quadrant(cairo_t* cr) {
  PanelFace(cr, 215, 176);
  FillRect(cr, 44, 4, 128, 170, {0.28, 0.31, 0.35});
  struct Detent {
    double p;
    const char* legend;
    Rgb colour;
  };
  const Detent detents[] = {{1.0, "TOGA", kLegend},   {0.85, "FLX", kLegend}, {0.7, "CL", kLegend},
                            {0.0, "0", kLegend},      {-0.25, "REV", kAmber}, {-0.6, "FULL", kAmber}};
  for (const Detent& d : detents) {
    Line(cr, 46, LeverY(d.p) + 0.5, 170, LeverY(d.p) + 0.5, d.colour, 0.8);
    // The legends stand midway between the slots of each pair: 82.5 between 69.5 and 95.5, 134.5
    // between 121.5 and 147.5.
    Text(cr, d.legend, 82.5, LeverY(d.p) - 3, 5, d.colour);
    Text(cr, d.legend, 134.5, LeverY(d.p) - 3, 5, d.colour);
  }
  Text(cr, "A/THR", 82.5, LeverY(0.35), 5, kLegend);
  Text(cr, "A/THR", 134.5, LeverY(0.35), 5, kLegend);
  FillRect(cr, 60, LeverY(0) + 2, 97, 1, kAmber);
  // The slots are painted after the detent lines so that they cut through them.
  for (double x : kSlotX) FillRect(cr, x - 2, 10, 4, 155, {0.05, 0.05, 0.06});
  // The dotted scale 0 to 45 between the middle slots.
  for (int i = 0; i <= 9; ++i) {
    // Ten dots stand 8.8 apart, one for every 5 units, with a figure at each third: 0, 15, 30 and
    // 45. The last is 79.2 pixels above idle, just short of the 80 for full travel.
    const double y = LeverY(0) - i * 8.8;
    Disc(cr, 108.5, y, 0.8, kLegend);
    if (i % 3 == 0) {
      Text(cr, std::to_string(i * 5), 108.5, y - 3.5, 3.8, kLegend, Align::Centre, false);
    }
  }
  // Pitch trim: index marks beside the scale windows, and the wheels.
  for (double x : {43.0, 172.0}) {
    Colour(cr, kWhite);
    // The sign turns the mark round: the left one has its tip at 43 and its base at 46, the right
    // one its tip at 172 and its base at 169, so both point outwards.
    const double dir = x < 100 ? 1 : -1;
    cairo_move_to(cr, x, 83);
    cairo_line_to(cr, x + 3 * dir, 80);
    cairo_line_to(cr, x + 3 * dir, 86);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  Text(cr, "PITCH TRIM", 34, 158, 5, kLegend);
  Text(cr, "PITCH TRIM", 181, 158, 5, kLegend);
  Text(cr, "NOSE DN", 34, 8, 5, kLegend);
  Text(cr, "NOSE DN", 181, 8, 5, kLegend);
  Text(cr, "NOSE UP", 34, 166, 5, kLegend);
  Text(cr, "NOSE UP", 181, 166, 5, kLegend);
  FillRect(cr, 0, 0, 19, 176, {0.06, 0.06, 0.07});
  FillRect(cr, 196, 0, 19, 176, {0.06, 0.06, 0.07});
}

void LeverHandle(cairo_t* cr, int w, int red) {
  // red: 0 none, -1 at the left end, 1 at the right end.
  const double body_x = red < 0 ? 10 : 0;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 25);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.78, 0.79, 0.80);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.38, 0.39, 0.41);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 4, w, 17);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The outline follows the gradient fill but precedes the red cap, which is inset by one pixel
  // and so leaves the outline whole.
  StrokeRect(cr, 0, 4, w, 17, {0.15, 0.15, 0.16}, 1);
  Line(cr, body_x + 2, 12.5, body_x + 23, 12.5, {0.25, 0.25, 0.27}, 1);
  if (red < 0) FillRect(cr, 1, 5, 8, 15, {0.75, 0.1, 0.08});
  if (red > 0) FillRect(cr, w - 9, 5, 8, 15, {0.75, 0.1, 0.08});
}

// Trim scale: row 400 at zero, 25.27 rows per unit of the scale value.
void TrimScale(cairo_t* cr, bool mirrored) {
  FillRect(cr, 0, 0, 16, 800, kOpaqueBlack);
  const double per_unit = 662.0 / 26.2;
  // The green band covers 2.5 units either side of zero, about rows 337 to 463, on the edge away
  // from the ticks. Mirroring swaps both: ticks go to the right and the band to the left.
  FillRect(cr, mirrored ? 0 : 12, 400 - 2.5 * per_unit, 4, 5 * per_unit, {0.1, 0.75, 0.2});
  for (int u = -13; u <= 13; ++u) {
    const double y = 400 + u * per_unit;
    const bool major = u % 2 == 0;
    const double x0 = mirrored ? 16 - (major ? 6 : 3) : 0;
    Line(cr, x0, y, x0 + (major ? 6 : 3), y, kYellow, 1);
    // Zero is left out because it is drawn below in a larger bold size. The other even units show
    // their size without a sign, at most 12, which fits the four bytes.
    if (major && u != 0) {
      char n[4];
      std::snprintf(n, sizeof n, "%d", std::abs(u));
      Text(cr, n, 8, y, 6, kWhite, Align::Centre, false);
    }
  }
  Text(cr, "0", 8, 400, 6.5, kWhite);
  Text(cr, "UP", 8, 400 - 14 * per_unit, 5.5, kWhite);
  Text(cr, "DN", 8, 400 + 14 * per_unit, 5.5, kWhite);
  // The words can stand at 7 units because odd units have a short tick and no figure there; the
  // pair at 14 lies beyond the last tick.
  Text(cr, "UP", 8, 400 - 7 * per_unit, 5, kWhite);
  Text(cr, "DN", 8, 400 + 7 * per_unit, 5, kWhite);
}

void TrimWheel(cairo_t* cr) {
  FillRect(cr, 0, 0, 16, 2000, kOpaqueBlack);
  // Ridges repeat every 8 rows and 2000 is a multiple of 8, so the pattern meets itself at top and
  // bottom. A new spacing should also divide the height.
  for (int y = 2; y < 2000; y += 8) {
    FillRect(cr, 2, y, 12, 3, {0.85, 0.86, 0.88});
    Line(cr, 2, y + 3.5, 14, y + 3.5, {0.3, 0.3, 0.32}, 1);
  }
  Line(cr, 0.5, 0, 0.5, 2000, {0.25, 0.25, 0.27}, 1);
  Line(cr, 15.5, 0, 15.5, 2000, {0.25, 0.25, 0.27}, 1);
}

void WindowFrame(cairo_t* cr, int w, int h) {
  FillRect(cr, 0, 0, w, h, kOpaqueBlack);
  // The part right of column 16 is painted grey: an 18 wide frame gets a two pixel strip, a 16
  // wide one stays black throughout.
  if (w > 16) FillRect(cr, 16, 0, w - 16, h, {0.2, 0.2, 0.22});
}

// ---- "Flaps" and "Spoilers" (89x103) ----
void LeverSlot(cairo_t* cr, double top, double bottom) {
  FillRect(cr, 43, top, 6, bottom - top, {0.05, 0.05, 0.06});
  // The outline is drawn one pixel outside the slot on every side, so top and bottom stay the
  // limits of the dark opening.
  StrokeRect(cr, 42, top - 1, 8, bottom - top + 2, kPanelShade, 1);
}

void FlapsPanel(cairo_t* cr) {
  PanelFace(cr, 89, 103);
  Text(cr, "FLAPS", 44.5, 6, 6, kLegend);
  LeverSlot(cr, 20, 92);
  const char* detents[] = {"0", "1", "2", "3", "FULL"};
  for (int i = 0; i < 5; ++i) {
    // Five detents 14.25 apart run from 25.5 to 82.5, which leaves some slot free at both ends, as
    // it runs from 20 to 92.
    const double y = 25.5 + 14.25 * i;
    Line(cr, 24, y, 36, y, kLegend, 1);
    Line(cr, 56, y, 66, y, kLegend, 1);
    Text(cr, detents[i], 13, y, 6, kLegend);
    Text(cr, detents[i], 76, y, 6, kLegend);
  }
}

void FlapHandle(cairo_t* cr) {
  FillRect(cr, 0, 0, 30, 11, {0.85, 0.86, 0.87});
  StrokeRect(cr, 0, 0, 30, 11, {0.2, 0.2, 0.22}, 1);
  Line(cr, 3, 5.5, 27, 5.5, {0.45, 0.46, 0.48}, 1.5);
}

void SpoilersPanel(cairo_t* cr) {
  PanelFace(cr, 89, 103);
  Text(cr, "SPD BRK", 44.5, 5, 6, kLegend);
  LeverSlot(cr, 12, 86);
  StrokeRect(cr, 4, 10, 28, 10, kLegend, 1);
  Text(cr, "ARMED", 18, 15, 5, kLegend);
  Line(cr, 32, 15, 40, 15, kLegend, 1);
  Line(cr, 32, 24, 40, 17, kLegend, 1);
  const char* legends[] = {"RET", "", "1/2", "", "FULL"};
  for (int i = 0; i < 5; ++i) {
    const double y = 26 + 10.5 * i;
    Line(cr, 56, y, 64, y, kLegend, 1);
    // The second and fourth positions have an empty legend and show only their tick.
    if (legends[i][0] != '\0') Text(cr, legends[i], 76, y, 6, kLegend);
  }
}

void SpoilerHandle(cairo_t* cr) {
  FillRect(cr, 10, 0, 9, 32, {0.55, 0.56, 0.58});
  FillRect(cr, 0, 10, 29, 12, {0.85, 0.86, 0.87});
  StrokeRect(cr, 0, 10, 29, 12, {0.2, 0.2, 0.22}, 1);
  Line(cr, 3, 16, 26, 16, {0.45, 0.46, 0.48}, 1.5);
}

// ---- "Rudder Trim" (63x57) ----
void RudderTrimPanel(cairo_t* cr) {
  PanelFace(cr, 63, 57);
  Window(cr, 3, 3, 57, 14, kWindowDark);
  Text(cr, "RUD TRIM", 31.5, 21, 5, kLegend);
  Arc(cr, 21, 38, 14.5, -50, 50, kLegend, 1);
  Text(cr, "L", 9, 26, 5, kLegend);
  Text(cr, "R", 33, 26, 5, kLegend);
  Disc(cr, 21, 38, 11.5, {0.10, 0.10, 0.11});
  Disc(cr, 52.5, 44.5, 7.5, {0.08, 0.08, 0.09});
  Disc(cr, 52.5, 44.5, 6.5, kKeyBody);
  Text(cr, "RESET", 52.5, 33, 5, kLegend);
}

// ---- "Landing Gear" (71x79) ----
void GearPanel(cairo_t* cr) {
  PanelFace(cr, 71, 79);
  Text(cr, "LDG GEAR", 35.5, 6, 6, kLegend);
  for (double x : {10.0, 27.0, 44.0}) Window(cr, x, 21, 16, 15, {0.04, 0.04, 0.05});
  Line(cr, 4, 42.5, 67, 42.5, kLegend, 0.8);
  Text(cr, "AUTO/BRK", 35.5, 50, 5.5, kLegend);
  for (double x : {7.0, 24.0, 45.0}) {
    FillRect(cr, x, 57, 16, 16, {0.06, 0.06, 0.07});
    // The keys are not evenly spaced, so the legends under them are placed by hand at each key's
    // centre, x + 8: 15, 32 and 53.
    FillRect(cr, x + 1, 58, 14, 14, kKeyBody);
  }
  Text(cr, "LO", 15, 76, 4.5, kLegend);
  Text(cr, "MED", 32, 76, 4.5, kLegend);
  Text(cr, "MAX", 53, 76, 4.5, kLegend);
}

void GearTriangle(cairo_t* cr, bool lit) {
  Colour(cr, lit ? kGreen : kGreenDark);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 10, 0);
  cairo_line_to(cr, 5, 5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void SmallLegend(cairo_t* cr, int w, int h, const char* text, Rgb c) {
  FillRect(cr, 0, 0, w, h, kOpaqueBlack);
  // The type size follows the picture's height, 3.8 for 4 rows, and unlike PushKey nothing here
  // checks the width. Dividing by 2.0 keeps the half for odd heights.
  Text(cr, text, w / 2.0, h / 2.0, h * 0.95, c, Align::Centre, true, "DejaVu Sans Mono");
}

// ---- "Gear Lever" (55x95) and "Parking Brake" (63x46) ----
void GearLeverPanel(cairo_t* cr) {
  PanelFace(cr, 55, 95);
  FillRect(cr, 18, 6, 7, 84, {0.05, 0.05, 0.06});
  Text(cr, "UP", 41, 10, 6, kLegend);
  Text(cr, "DOWN", 41, 86, 6, kLegend);
  Line(cr, 41, 16, 41, 32, kLegend, 1);
  Line(cr, 38, 19, 41, 15, kLegend, 1);
  Line(cr, 44, 19, 41, 15, kLegend, 1);
  Line(cr, 41, 62, 41, 79, kLegend, 1);
  Line(cr, 38, 76, 41, 80, kLegend, 1);
  Line(cr, 44, 76, 41, 80, kLegend, 1);
  Text(cr, "L/G", 41, 47, 5.5, kLegend);
}

void GearLever(cairo_t* cr, bool down) {
  const double knob = down ? 74 : 10;
  // The shaft starts at 42, midway between the two knob places at 10 and 74, so both positions
  // have the same length of 32.
  Line(cr, 6.5, 42, 6.5, knob, {0.7, 0.71, 0.73}, 3);
  // The wheel-shaped knob.
  FillRect(cr, 0.5, knob - 7, 12, 14, {0.92, 0.92, 0.93});
  StrokeRect(cr, 0.5, knob - 7, 12, 14, {0.3, 0.3, 0.32}, 1);
  Line(cr, 2, knob, 11, knob, {0.5, 0.5, 0.52}, 1);
}

void ParkBrakePanel(cairo_t* cr) {
  PanelFace(cr, 63, 46);
  Text(cr, "PARK BRK", 31.5, 5, 6, kLegend);
  Arc(cr, 18, 29, 20, 70, 190, kLegend, 1);
  Text(cr, "OFF", 48, 20, 5.5, kLegend);
  Text(cr, "ON", 30, 42, 5.5, kLegend);
  Disc(cr, 18, 29, 8, {0.10, 0.10, 0.11});
}

void ParkBrakeHandle(cairo_t* cr) {
  Colour(cr, {0.12, 0.12, 0.13});
  cairo_rectangle(cr, 1, 4, 33, 10);
  cairo_fill(cr);
  Disc(cr, 18, 9, 7, {0.12, 0.12, 0.13});
  FillRect(cr, 30, 4, 4, 10, {0.75, 0.1, 0.08});
  Text(cr, "PULL&TURN", 16, 9, 3.8, kLegend);
}
}  // namespace

// Registers the painters of the displays and the pedestal in the shared book. Pictures with two
// states use id for off or dark and id + 1 for on or lit; the capturing lambdas hold their values
// by copy, as they run after this function has returned.
void AddPedestalArt(ArtBook& book) {
  // The empty page is the same opaque ground that Screen lays under the others.
  book[0x6000] = [](cairo_t* cr) { FillRect(cr, 0, 0, 198, 78, kOpaqueBlack); };
  book[0x6100] = BrakesPage;
  book[0x6200] = FctlsPage;
  book[0x6250] = ElecPage;
  book[0x6260] = EngPage;
  book[0x6270] = FuelPage;
  book[0x6210] = ElevatorMarker;
  book[0x6220] = RudderSymbol;
  book[0x6230] = SpoilerArrows;
  book[0x6231] = SpoilerDashes;
  book[0x6240] = [](cairo_t* cr) { BatteryLegend(cr, false); };
  book[0x6241] = [](cairo_t* cr) { BatteryLegend(cr, true); };

  book[0x5B00] = PageKeysPanel;
  book[0x5B10] = [](cairo_t* cr) { IntegKnob(cr, false); };
  book[0x5B11] = [](cairo_t* cr) { IntegKnob(cr, true); };
  // Only these five keys get pictures of their own, in both states. Their legends and the 26 by 16
  // size repeat those of PageKeysPanel and must be changed together with them.
  const std::pair<uint32_t, const char*> page_keys[] = {
      {0x5B20, "BRK"}, {0x5B30, "F/CTL"}, {0x5B40, "ENG"}, {0x5B50, "ELEC"}, {0x5B60, "FUEL"}};
  for (const auto& [id, legend] : page_keys) {
    const char* l = legend;
    book[id] = [l](cairo_t* cr) { PushKey(cr, 0, 0, 26, 16, l, false); };
    book[id + 1] = [l](cairo_t* cr) { PushKey(cr, 0, 0, 26, 16, l, true); };
  }

  book[0x4F20] = StartPanel;
  for (int e = 0; e < 4; ++e) {
    // Each engine takes a step of 0x10: e = 2 registers engine 3 off at 0x4F50 and on at 0x4F51.
    book[0x4F30 + 0x10 * e] = [e](cairo_t* cr) { MasterSwitch(cr, e + 1, false); };
    book[0x4F31 + 0x10 * e] = [e](cairo_t* cr) { MasterSwitch(cr, e + 1, true); };
  }

  book[0x6300] = Quadrant;
  // The outer two handles carry the red cap on opposite ends, and the inner two are the same plain
  // picture under separate ids.
  book[0x6310] = [](cairo_t* cr) { LeverHandle(cr, 35, -1); };
  book[0x6320] = [](cairo_t* cr) { LeverHandle(cr, 25, 0); };
  book[0x6330] = [](cairo_t* cr) { LeverHandle(cr, 25, 0); };
  book[0x6340] = [](cairo_t* cr) { LeverHandle(cr, 35, 1); };
  book[0x6350] = [](cairo_t* cr) { TrimScale(cr, false); };
  book[0x6360] = [](cairo_t* cr) { TrimScale(cr, true); };
  book[0x6351] = [](cairo_t* cr) { WindowFrame(cr, 16, 138); };
  book[0x6361] = [](cairo_t* cr) { WindowFrame(cr, 16, 138); };
  book[0x6370] = TrimWheel;
  book[0x6380] = TrimWheel;
  book[0x6371] = [](cairo_t* cr) { WindowFrame(cr, 18, 176); };
  book[0x6381] = [](cairo_t* cr) { WindowFrame(cr, 18, 176); };

  book[0x4A00] = FlapsPanel;
  book[0x4B00] = FlapHandle;
  book[0x3900] = SpoilersPanel;
  book[0x3A00] = SpoilerHandle;
  book[0x2F10] = RudderTrimPanel;

  book[0x1400] = GearPanel;
  book[0x1500] = [](cairo_t* cr) { GearTriangle(cr, false); };
  book[0x1501] = [](cairo_t* cr) { GearTriangle(cr, true); };
  book[0x1600] = [](cairo_t* cr) { SmallLegend(cr, 12, 4, "UNLK", kRedDark); };
  book[0x1601] = [](cairo_t* cr) { SmallLegend(cr, 12, 4, "UNLK", kRed); };
  book[0x1700] = [](cairo_t* cr) { SmallLegend(cr, 12, 6, "ON", kBlueDark); };
  book[0x1701] = [](cairo_t* cr) { SmallLegend(cr, 12, 6, "ON", kCyan); };
  book[0x1800] = [](cairo_t* cr) { SmallLegend(cr, 12, 5, "DECEL", kGreenDark); };
  book[0x1801] = [](cairo_t* cr) { SmallLegend(cr, 12, 5, "DECEL", kGreen); };

  book[0x3700] = GearLeverPanel;
  book[0x3800] = [](cairo_t* cr) { GearLever(cr, false); };
  book[0x3801] = [](cairo_t* cr) { GearLever(cr, true); };
  book[0x1900] = ParkBrakePanel;
  book[0x1910] = ParkBrakeHandle;
}
