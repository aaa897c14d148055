// Artwork of the radios, standby instruments and light switches: "Radio",
// "XPNDR", "Clock", "DDRMI", "Airspeed", "Stdby Altimeter",
// "Standby Attitude", "Landing Light" and "Lights switches".
#include <cmath>
#include <cstdio>
#include <string>

#include "resources/art_kit.h"

using namespace art;

namespace {
// ---- "Radio" (222x103) ----
void DualKnob(cairo_t* cr, double cx, double cy) {
  // The wide knob goes first because the dark disc then hides its pointer out to 9.5, leaving the
  // stretch from 9.5 to 13.5 to show around the small knob and its own pointer.
  Knob(cr, cx, cy, 16, 0);
  Disc(cr, cx, cy, 9.5, {0.08, 0.08, 0.09});
  Knob(cr, cx, cy, 9, 0, false);
}

void RadioPanel(cairo_t* cr) {
  PanelFace(cr, 222, 103);
  Text(cr, "ACTIVE", 55, 5, 5, kLegend);
  Text(cr, "STBY/CRS", 167, 5, 5, kLegend);
  Window(cr, 19, 11, 72, 14, kWindowDark);
  Window(cr, 131, 11, 72, 14, kWindowDark);
  // Transfer key with its green double arrow.
  FillRect(cr, 97, 9, 28, 20, {0.06, 0.06, 0.07});
  FillRect(cr, 98, 10, 26, 18, kKeyBody);
  Line(cr, 102, 19, 120, 19, kGreen, 1.5);
  Colour(cr, kGreen);
  // Both arrowheads are gathered as closed subpaths and painted by the one fill in the colour set
  // just above; a drawing call placed between them would consume or recolour the half-built path.
  cairo_move_to(cr, 100, 19);
  cairo_line_to(cr, 104, 15.5);
  cairo_line_to(cr, 104, 22.5);
  cairo_close_path(cr);
  cairo_move_to(cr, 122, 19);
  cairo_line_to(cr, 118, 15.5);
  cairo_line_to(cr, 118, 22.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  PushKey(cr, 11, 34, 26, 16, "NAV1", false);
  PushKey(cr, 42, 34, 26, 16, "NAV2", false);
  PushKey(cr, 73, 34, 26, 16, "ADF", false);
  PushKey(cr, 11, 52, 26, 16, "COM", false);
  PushKey(cr, 73, 52, 26, 16, "VHF", false);
  PushKey(cr, 104, 52, 26, 16, "AM", false);
  // This round key matches SelKey's picture when that picture's corner lies at 48,53: its centre
  // of 7.5,7.5 then falls on 55.5,60.5.
  Disc(cr, 55.5, 60.5, 7.5, {0.06, 0.06, 0.07});
  Disc(cr, 55.5, 60.5, 6.5, kKeyBody);
  Text(cr, "SEL", 55.5, 61, 4.5, kLegend);
  Text(cr, "STBY NAV", 8, 75, 5, kLegend, Align::Left);
  Line(cr, 36, 75, 146, 75, kLegend, 0.8);
  const char* nav[] = {"NAV", "VOR", "ILS", "MLS", "ADF", "BFO"};
  for (int i = 0; i < 6; ++i) PushKey(cr, 8 + 23 * i, 81, 21, 15, nav[i], false);
  DualKnob(cr, 170, 51.5);
  Text(cr, "OFF", 212, 96, 5, kLegend);
  Text(cr, "ON", 212, 83, 5, kLegend);
  FillRect(cr, 192, 79, 11, 21, {0.12, 0.12, 0.13});
  for (double x : {4.0, 218.0}) {
    Screw(cr, x, 4);
    Screw(cr, x, 99);
  }
}

// With a length of 8 the raised tip lands at y 2.5 and its 2.2 ball stays just inside the top
// edge; lowered, Toggle shortens the lever and the tip lands at 14.9.
void PowerToggle(cairo_t* cr, bool up) {
  FillRect(cr, 0, 0, 11, 21, {0.12, 0.12, 0.13});
  Toggle(cr, 5.5, 10.5, 8, up);
}

void SelKey(cairo_t* cr, bool lit) {
  Disc(cr, 7.5, 7.5, 7.5, {0.06, 0.06, 0.07});
  Disc(cr, 7.5, 7.5, 6.5, kKeyBody);
  Text(cr, "SEL", 7.5, 8, 4.5, lit ? kGreen : Rgb{0.3, 0.33, 0.31});
}

// ---- "XPNDR" (222x103) ----
void XpndrPanel(cairo_t* cr) {
  PanelFace(cr, 222, 103);
  Text(cr, "ATC", 111, 35, 6, kLegend);
  Window(cr, 75, 11, 72, 14, kWindowDark);
  Text(cr, "CODE", 111, 5, 5, kLegend);
  DualKnob(cr, 88, 54.5);
  DualKnob(cr, 133, 54.5);
  Text(cr, "OFF", 12, 83, 5, kLegend);
  Text(cr, "STBY", 35, 62, 5, kLegend);
  Text(cr, "XPDR", 58, 66, 5, kLegend);
  Disc(cr, 35, 78, 11.5, {0.10, 0.10, 0.11});
  Text(cr, "MODE", 35, 97, 5, kLegend);
  Disc(cr, 183.5, 85.5, 10, {0.06, 0.06, 0.07});
  Disc(cr, 183.5, 85.5, 8.5, kKeyBody);
  Text(cr, "IDENT", 183.5, 86, 4.5, kLegend);
  Disc(cr, 183.5, 68.5, 4.5, {0.06, 0.06, 0.07});
  for (double x : {4.0, 218.0}) {
    Screw(cr, x, 4);
    Screw(cr, x, 99);
  }
}

void IdentLamp(cairo_t* cr, bool lit) {
  Disc(cr, 4.5, 4.5, 4.5, lit ? kRed : kRedDark);
  if (lit) Disc(cr, 3.5, 3.5, 1.2, {1.0, 0.7, 0.7});
}

// ---- "Clock" (69x69) ----
void RoundBezel(cairo_t* cr, int size) {
  PanelFace(cr, size, size);
  // Taking half a pixel off centre and radius gives whole numbers for odd sizes: 69 yields centre
  // 34 and radius 34, the centre the round dials use. Dividing by 2.0 keeps the half that integer
  // division would drop.
  Disc(cr, size / 2.0 - 0.5, size / 2.0 - 0.5, size / 2.0 - 0.5, {0.08, 0.08, 0.09});
}

void ClockFace(cairo_t* cr) {
  RoundBezel(cr, 69);
  Disc(cr, 34, 34, 31, kOpaqueBlack);
  for (int i = 0; i < 60; ++i) Tick(cr, 34, 34, i % 5 == 0 ? 27 : 29, 31, i * 6.0, kWhite, i % 5 == 0 ? 1.2 : 0.6);
  for (int s = 10; s <= 50; s += 10) {
    double x, y;
    Polar(34, 34, 22.5, s * 6.0, x, y);
    // Two digits and the terminating zero need three bytes; a longer number would be cut short by
    // snprintf, not overrun the buffer.
    char n[4];
    std::snprintf(n, sizeof n, "%d", s);
    Text(cr, n, x, y, 6, kWhite, Align::Centre, false);
  }
  Window(cr, 16, 28, 37, 13, kWindowDark);
  Text(cr, "LOC", 34.5, 46, 5, kWhite);
  Disc(cr, 9, 9, 6, {0.35, 0.36, 0.38});
  Text(cr, "CHR", 9, 9.5, 4, kLegend);
  Knob(cr, 11, 60, 7, 0, false);
}

void SweepHand(cairo_t* cr) {
  Line(cr, 0, 1.5, 26, 1.5, kWhite, 1.2);
  Disc(cr, 2, 1.5, 1.4, kWhite);
}

void SmallSelector(cairo_t* cr, double degrees) { Knob(cr, 5, 5, 5, degrees, false); }

// ---- "DDRMI" (99x123), card centre 49,72 ----
void DdrmiFace(cairo_t* cr) {
  PanelFace(cr, 99, 123);
  Text(cr, "DME-1", 29, 16, 5.5, kLegend);
  Text(cr, "DME-2", 70, 16, 5.5, kLegend);
  Window(cr, 11, 22, 36, 13, kWindowDark);
  Window(cr, 52, 22, 36, 13, kWindowDark);
  Disc(cr, 49.5, 72.5, 38, {0.08, 0.08, 0.09});
  TurnedText(cr, "VOR1", 5, 64, 5.5, kLegend, -90);
  TurnedText(cr, "VOR2", 94, 64, 5.5, kLegend, 90);
  Text(cr, "ADF", 36, 117, 5, kLegend);
  Text(cr, "ADF", 63, 117, 5, kLegend);
  Text(cr, "VOR", 17, 89, 4.5, kLegend);
  Text(cr, "VOR", 82, 89, 4.5, kLegend);
}

// Paints eight wedges with their bases on radius 36.5, five degrees either side of the mark, and
// their tips pointing inward; the rest of the picture stays transparent.
void IndexMarks(cairo_t* cr) {
  for (int i = 0; i < 8; ++i) {
    const double a = i * 45.0;
    double x0, y0, x1, y1, x2, y2;
    // The wedge at 12 o'clock reaches two pixels further in than the others, which sets it apart
    // as the main index.
    Polar(36.5, 36.5, i == 0 ? 30.5 : 32.5, a, x0, y0);
    Polar(36.5, 36.5, 36.5, a - 5, x1, y1);
    Polar(36.5, 36.5, 36.5, a + 5, x2, y2);
    Colour(cr, kWhite);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

void CompassCard(cairo_t* cr) {
  Disc(cr, 36.5, 36.5, 36, kOpaqueBlack);
  for (int d = 0; d < 360; d += 5) {
    Tick(cr, 36.5, 36.5, d % 10 == 0 ? 27 : 29.5, 31.5, d, kWhite, d % 10 == 0 ? 1.1 : 0.7);
  }
  for (int d = 0; d < 360; d += 30) {
    double x, y;
    Polar(36.5, 36.5, 21, d, x, y);
    char n[4];
    // Headings are shown in tens of degrees, so 30 prints 3 and 330 prints 33; the top of the card
    // prints 0, not 36.
    std::snprintf(n, sizeof n, "%d", d / 10);
    // Each numeral is moved to its spot and turned so that its foot points at the centre. Without
    // the restore the shifts and turns would pile up from one numeral to the next.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, d * M_PI / 180);
    Text(cr, n, 0, 0, d % 90 == 0 ? 7.5 : 6.5, d % 90 == 0 ? kWhite : Rgb{0.85, 0.85, 0.85});
    cairo_restore(cr);
  }
}

void SingleNeedle(cairo_t* cr) {
  // Outline bar through the pivot at 30,5 with a head at the right.
  Colour(cr, kWhite);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 1.5, 3.5, 48, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 61, 5.5);
  cairo_line_to(cr, 49, 0.5);
  cairo_line_to(cr, 49, 10.5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void DoubleNeedle(cairo_t* cr) {
  for (double y : {2.5, 6.5}) {
    // Eight dashes of four pixels with gaps of two run from 1 to 47 and stop just short of the
    // head at 48.
    for (double x = 1; x < 48; x += 6) Line(cr, x, y, x + 4, y, kGreen, 1.4);
  }
  Colour(cr, kGreen);
  cairo_move_to(cr, 61, 4.5);
  cairo_line_to(cr, 48, 0);
  cairo_line_to(cr, 48, 9);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The line under the pointer repeats the needle styles: dashed green as in DoubleNeedle, solid
// white as in SingleNeedle. It stays level at y 14 whatever the angle, since degrees turns only
// the knob's pointer.
void DdrmiSelector(cairo_t* cr, double degrees, bool dashed) {
  Knob(cr, 10, 10, 9.5, degrees);
  if (dashed) {
    Line(cr, 6, 14, 8, 14, kGreen, 1);
    Line(cr, 11, 14, 14, 14, kGreen, 1);
  } else {
    Line(cr, 6, 14, 14, 14, kWhite, 1);
  }
}

// ---- "Airspeed" and "Stdby Altimeter" (69x69, centre 34,34) ----
struct SpeedPoint {
  double kt, degrees;
};
// Speeds must rise from entry to entry: SpeedAngle takes the first segment whose upper end reaches
// the value, and equal neighbours would divide by zero. The scale is uneven: 140 to 200 spans
// 109.8 degrees, 200 to 250 only 34.2.
constexpr SpeedPoint kSpeedScale[] = {{60, 9.1},   {140, 90},    {200, 199.8}, {250, 234.0},
                                      {300, 270},  {350, 303.1}, {400, 338.2}};

// Interpolates linearly between the two points around kt: 100 lies halfway from 60 to 140 and
// gives 9.1 + 0.5 * 80.9 = 49.55 degrees. Below 60 the first segment is extended backwards; above
// 400 the last angle is held.
double SpeedAngle(double kt) {
  for (size_t i = 0; i + 1 < std::size(kSpeedScale); ++i) {
    const SpeedPoint a = kSpeedScale[i], b = kSpeedScale[i + 1];
    if (kt <= b.kt) return a.degrees + (kt - a.kt) / (b.kt - a.kt) * (b.degrees - a.degrees);
  }
  return kSpeedScale[std::size(kSpeedScale) - 1].degrees;
}

void AirspeedDial(cairo_t* cr) {
  RoundBezel(cr, 69);
  Disc(cr, 34, 34, 32, kOpaqueBlack);
  for (int kt = 60; kt <= 400; kt += 10) {
    const bool major = kt % 50 == 0 || kt == 60 || kt == 80;
    Tick(cr, 34, 34, major ? 26 : 28.5, 31.5, SpeedAngle(kt), kWhite, major ? 1.2 : 0.7);
  }
  for (int kt : {60, 80, 100, 140, 200, 250, 300, 350, 400}) {
    double x, y;
    Polar(34, 34, 20.5, SpeedAngle(kt), x, y);
    // From 100 up the numerals are in tens of knots, 250 printing 25, while 60 and 80 are printed
    // in full.
    Text(cr, kt >= 100 ? std::to_string(kt / 10) : std::to_string(kt), x, y, 5.5, kWhite, Align::Centre,
         false);
  }
  Text(cr, "IAS", 34, 44, 5.5, kWhite);
  Text(cr, "KT x10", 34, 51, 4.5, kWhite);
}

void GreyPointer(cairo_t* cr) {
  // Pivot at 9,5: a counterweight behind it, the white tip at the right.
  Colour(cr, {0.55, 0.56, 0.58});
  cairo_move_to(cr, 0, 3.5);
  cairo_line_to(cr, 26, 3.5);
  cairo_line_to(cr, 26, 7.5);
  cairo_line_to(cr, 0, 7.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  Colour(cr, kWhite);
  cairo_move_to(cr, 26, 3.5);
  cairo_line_to(cr, 36, 5.5);
  cairo_line_to(cr, 26, 7.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  Disc(cr, 9, 5.5, 3, {0.30, 0.31, 0.33});
}

void StripedPointer(cairo_t* cr) {
  for (int i = 0; i < 6; ++i) FillRect(cr, 1 + 5 * i, 3.5, 5, 4, i % 2 == 0 ? kRed : kWhite);
  Disc(cr, 3, 5.5, 2.5, {0.30, 0.31, 0.33});
}

void AltimeterDial(cairo_t* cr) {
  RoundBezel(cr, 69);
  Disc(cr, 34, 34, 32, kOpaqueBlack);
  for (int i = 0; i < 50; ++i) Tick(cr, 34, 34, i % 5 == 0 ? 26 : 29, 31.5, i * 7.2, kWhite, i % 5 == 0 ? 1.2 : 0.6);
  for (int n = 0; n < 10; ++n) {
    double x, y;
    Polar(34, 34, 21.5, n * 36.0, x, y);
    if (n == 0 || n == 5) continue;  // under the windows
    Text(cr, std::to_string(n), x, y, 6.5, kWhite, Align::Centre, false);
  }
  Text(cr, "0", 34, 8.5, 6.5, kWhite, Align::Centre, false);
  Window(cr, 12, 24, 40, 10, kWindowDark);
  Window(cr, 25, 49, 18, 8, kWindowDark);
  Text(cr, "ALT", 34, 19, 5, kWhite);
  Text(cr, "hPa", 34, 44, 4.5, kWhite);
  Knob(cr, 9, 60, 7, 0, false);
  Disc(cr, 8, 8, 4.5, {0.35, 0.36, 0.38});
}

// ---- "Standby Attitude": face, ball texture and mask (centre 41,41) ----
constexpr double kBallRadius = 33.5;

// Draws two wings and a centre square, each widened by grow on every side. AttitudeFace paints it
// at 0 and BallMask clears it at 0.5, so the opening is half a pixel larger all round than the
// yellow symbol.
void AircraftSymbol(cairo_t* cr, Rgb c, double grow) {
  FillRect(cr, 24 - grow, 40 - grow, 12 + 2 * grow, 3 + 2 * grow, c);
  FillRect(cr, 47 - grow, 40 - grow, 12 + 2 * grow, 3 + 2 * grow, c);
  FillRect(cr, 39.5 - grow, 39.5 - grow, 4 + 2 * grow, 4 + 2 * grow, c);
}

void AttitudeFace(cairo_t* cr) {
  FillRect(cr, 0, 0, 83, 83, kOpaqueBlack);
  Ring(cr, 41.5, 41.5, 40.5, {0.3, 0.3, 0.32}, 1.5);
  for (double a : {-60.0, -45.0, -30.0, -20.0, -10.0, 10.0, 20.0, 30.0, 45.0, 60.0}) {
    const bool major = a == -30 || a == 30 || a == -60 || a == 60;
    Tick(cr, 41.5, 41.5, 34.5, major ? 40 : 37.5, a, kWhite, 1.2);
  }
  Colour(cr, kYellow);
  // BallMask clears this same triangle slightly enlarged, with its apex at 34 and its base at 39,
  // so a change of shape here needs the matching change there.
  cairo_move_to(cr, 41.5, 34.5);
  cairo_line_to(cr, 38.5, 38.5);
  cairo_line_to(cr, 44.5, 38.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  AircraftSymbol(cr, kYellow, 0);
  FillRect(cr, 76, 40, 7, 3, kGrey);
}

void BallTexture(cairo_t* cr) {
  FillRect(cr, 0, 0, 256, 127, kSky);
  FillRect(cr, 0, 127, 256, 129, kGround);
  Line(cr, 0, 127, 256, 127, kWhite, 1.2);
  // One pixel per degree of pitch; the horizon between rows 126 and 127.
  for (int deg = -80; deg <= 80; deg += 5) {
    if (deg == 0) continue;
    // Rows count downwards, so pitch is subtracted, and the added half centres the line in its
    // row: 10 degrees up is y 117.5, 10 degrees down 137.5.
    const double y = 127 - deg + 0.5;
    const bool ten = deg % 10 == 0;
    const double half = ten ? 10 : 5;
    Line(cr, 128 - half, y, 128 + half, y, kWhite, 1);
    if (ten) {
      const std::string n = std::to_string(std::abs(deg));
      Text(cr, n, 128 - half - 6, y, 5, kWhite, Align::Centre, false);
      Text(cr, n, 128 + half + 6, y, 5, kWhite, Align::Centre, false);
    }
  }
}

void BallMask(cairo_t* cr) {
  // The black used here is 1/255 in each channel, not zero, so on an 8-bit surface the disc still
  // differs from the zeroed pixels of the opening cut below.
  Disc(cr, 41.5, 41.5, kBallRadius, kOpaqueBlack);
  // Pure black over the aircraft symbol keeps it over the ball.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  AircraftSymbol(cr, kWhite, 0.5);
  cairo_move_to(cr, 41.5, 34);
  cairo_line_to(cr, 38, 39);
  cairo_line_to(cr, 45, 39);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The context outlives this function, so the usual operator must come back, or whatever is drawn
  // next would erase instead of paint.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// ---- "Landing Light" (68x29) and "Lights switches" (150x41) ----
void LandPanel(cairo_t* cr) {
  PanelFace(cr, 68, 29);
  Text(cr, "LAND", 34, 4, 5.5, kLegend);
  Line(cr, 11.5, 4, 24, 4, kLegend, 0.8);
  Line(cr, 44, 4, 56.5, 4, kLegend, 0.8);
  Line(cr, 11.5, 4, 11.5, 8, kLegend, 0.8);
  Line(cr, 56.5, 4, 56.5, 8, kLegend, 0.8);
  Text(cr, "ON", 34, 13, 4.5, kLegend);
  Text(cr, "OFF", 34, 25, 4.5, kLegend);
}

void LandSwitch(cairo_t* cr, bool on) {
  FillRect(cr, 3, 1, 17, 19, {0.12, 0.12, 0.13});
  StrokeRect(cr, 3, 1, 17, 19, {0.25, 0.25, 0.27}, 1);
  const double y = on ? 3 : 11;
  FillRect(cr, 6, y, 11, 7, {0.85, 0.86, 0.87});
  // The shaded line lies on the edge that faces the middle of the slot: y 9.5 when the rocker is
  // up at 3, y 11.5 when it is down at 11.
  Line(cr, 6, on ? y + 6.5 : y + 0.5, 17, on ? y + 6.5 : y + 0.5, {0.45, 0.46, 0.48}, 1);
}

void LightsPanel(cairo_t* cr) {
  PanelFace(cr, 150, 41);
  const std::pair<double, const char*> places[] = {{11.5, "NAV"}, {70.5, "STROBE"}, {134.5, "PANEL"}};
  for (const auto& [x, legend] : places) {
    Text(cr, legend, x, 5.5, 5.5, kLegend);
    // The last lever is too near the panel's right edge for its positions
    // beside it on the right: they go on its left.
    const double side = x + 16 > 150 - 8 ? -15 : 15;
    Text(cr, "OFF", x + side, 33, 5, kLegend);
    Text(cr, "ON", x + side - 1, 18, 5, kLegend);
  }
}

void ToggleLever(cairo_t* cr, bool on) {
  if (on) {
    // The on lever ends at y 3. The off lever is drawn by hand to end at y 10, still above its
    // pivot, where Toggle's lowered lever would hang below it.
    Toggle(cr, 7.5, 16, 13, true);
  } else {
    // Short lever in the upper part.
    Disc(cr, 7.5, 16, 4, {0.12, 0.12, 0.13});
    Ring(cr, 7.5, 16, 4, kGrey, 1.0);
    Line(cr, 7.5, 16, 7.5, 10, {0.78, 0.79, 0.80}, 3.0);
    Disc(cr, 7.5, 10, 2.2, kWhite);
  }
}
}  // namespace

// Stores a painter under each bitmap id; nothing is drawn until a painter is called. Assigning
// through the map silently replaces an earlier entry, so ids must not collide with those of the
// other Add functions: the 0x4F00 range, for one, is shared with AddPedestalArt. Two-state lamps
// and switches take neighbouring ids, unlit or off first.
void AddInstrumentArt(ArtBook& book) {
  book[0x1A00] = RadioPanel;
  const std::pair<uint32_t, const char*> keys[] = {
      {0x1B00, "NAV1"}, {0x1C00, "NAV2"}, {0x1D00, "ADF"}, {0x1E00, "COM"}};
  for (const auto& [id, legend] : keys) {
    // A plain pointer is copied out because capturing a structured binding is not accepted
    // everywhere. It refers to a string literal, so it stays valid for as long as the painter is
    // stored.
    const char* l = legend;
    book[id] = [l](cairo_t* cr) { PushKey(cr, 0, 0, 26, 16, l, false); };
    book[id + 1] = [l](cairo_t* cr) { PushKey(cr, 0, 0, 26, 16, l, true); };
  }
  book[0x1F00] = [](cairo_t* cr) { PowerToggle(cr, false); };
  book[0x1F01] = [](cairo_t* cr) { PowerToggle(cr, true); };
  book[0x1F10] = [](cairo_t* cr) { SelKey(cr, false); };
  book[0x1F11] = [](cairo_t* cr) { SelKey(cr, true); };

  book[0x4F00] = XpndrPanel;
  book[0x4F10] = [](cairo_t* cr) { IdentLamp(cr, false); };
  book[0x4F11] = [](cairo_t* cr) { IdentLamp(cr, true); };

  book[0x2D00] = ClockFace;
  book[0x2E00] = SweepHand;
  book[0x5400] = [](cairo_t* cr) { SmallSelector(cr, 270); };
  book[0x5401] = [](cairo_t* cr) { SmallSelector(cr, 0); };

  book[0x3B00] = DdrmiFace;
  book[0x3B10] = IndexMarks;
  book[0x3B20] = CompassCard;
  book[0x3C00] = SingleNeedle;
  book[0x3D00] = DoubleNeedle;
  book[0x3E00] = [](cairo_t* cr) { DdrmiSelector(cr, 0, false); };
  book[0x3E01] = [](cairo_t* cr) { DdrmiSelector(cr, 90, false); };
  book[0x3F00] = [](cairo_t* cr) { DdrmiSelector(cr, 0, true); };
  book[0x3F01] = [](cairo_t* cr) { DdrmiSelector(cr, 270, true); };

  book[0x5000] = AirspeedDial;
  book[0x5100] = GreyPointer;
  book[0x5200] = StripedPointer;
  book[0x5300] = AltimeterDial;

  book[0x3F10] = AttitudeFace;
  book[0x3F20] = BallTexture;
  book[0x3F21] = BallMask;

  book[0x4400] = LandPanel;
  book[0x4500] = [](cairo_t* cr) { LandSwitch(cr, false); };
  book[0x4501] = [](cairo_t* cr) { LandSwitch(cr, true); };
  book[0x4600] = LightsPanel;
  book[0x4300] = [](cairo_t* cr) { ToggleLever(cr, false); };
  book[0x4301] = [](cairo_t* cr) { ToggleLever(cr, true); };
}
