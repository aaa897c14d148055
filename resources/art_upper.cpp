// Artwork of the upper display and the glareshield lights: "E/WD",
// "Warnings" and "Signs".
#include <cmath>
#include <string>

#include "resources/art_kit.h"

using namespace art;

namespace {
// Dial centres in the pixels of the 215 by 192 screen, left to right. The third column differs
// between the two tables (140 here, 142 for the EGT row), so neither can stand in for the other.
constexpr double kN1Pivots[4][2] = {{26, 32}, {77, 32}, {140, 32}, {190, 32}};
constexpr double kEgtPivots[4][2] = {{26, 74}, {77, 74}, {142, 74}, {190, 74}};

// The N1 scale runs from 225 degrees (0 %) through 315 (50 %) to about 38
// (100 %); the EGT scale from 270 degrees at 0 R at 90 degrees per 1200 R.
void N1Dial(cairo_t* cr, double cx, double cy) {
  // Angles run on past 360 so that each sweep keeps increasing: 398 is 38 degrees, and the red arc
  // takes over exactly where the white one ends.
  Arc(cr, cx, cy, 19, 225, 398, kWhite, 1.2);
  Arc(cr, cx, cy, 19, 398, 420, kRed, 2.0);
  // On the scale above, 270 is 25 % and 356 is about 75 %, as the upper half spans 83 degrees
  // rather than 90.
  for (double a : {225.0, 270.0, 315.0, 356.0, 398.0}) Tick(cr, cx, cy, 15.5, 19, a, kWhite, 1.0);
  double x, y;
  Polar(cx, cy, 12, 315, x, y);
  Text(cr, "5", x + 1, y + 1, 6, kWhite, Align::Centre, false);
  Polar(cx, cy, 12, 392, x, y);
  Text(cr, "10", x - 1, y + 1, 6, kWhite, Align::Centre, false);
}

void EgtDial(cairo_t* cr, double cx, double cy) {
  // The white arc starts 20 degrees before the zero mark. It ends at 405, which is 135 degrees
  // past zero and so 1800 R; the ticks are 45 degrees, or 600 R, apart.
  Arc(cr, cx, cy, 17, 250, 405, kWhite, 1.2);
  Arc(cr, cx, cy, 17, 405, 425, kRed, 2.0);
  for (double a : {270.0, 315.0, 360.0, 405.0}) Tick(cr, cx, cy, 14, 17, a, kWhite, 1.0);
}

void EwdScreen(cairo_t* cr) {
  FillRect(cr, 0, 0, 215, 192, kOpaqueBlack);
  for (const auto& p : kN1Pivots) N1Dial(cr, p[0], p[1]);
  for (const auto& p : kEgtPivots) EgtDial(cr, p[0], p[1]);
  const Rgb cyan = kCyan;
  Text(cr, "N1", 108, 29, 7, kWhite);
  Text(cr, "%", 108, 38, 6, cyan);
  Text(cr, "EGT", 108, 68, 7, kWhite);
  // The literal is split because a hexadecimal escape takes every hex digit that follows, so a C
  // joined to it would be read as part of the number.
  Text(cr, "\xC2\xB0" "C", 108, 77, 6, cyan);
  Text(cr, "N2", 108, 86, 6, kWhite);
  Text(cr, "%", 108, 93, 5.5, cyan);
  Text(cr, "FF", 108, 101, 6, kWhite);
  Text(cr, "KG/H", 108, 108, 5, cyan);
  Text(cr, "FOB :", 3, 123.5, 6, kWhite, Align::Left);
  Text(cr, "KG", 71, 123.5, 6, cyan, Align::Left);
  Text(cr, "%", 127, 5, 6, cyan, Align::Left);
  Text(cr, "S", 153, 104, 6, kWhite);
  Text(cr, "F", 197, 104, 6, kWhite);
  Disc(cr, 160, 104, 1, kWhite);
  Disc(cr, 190, 104, 1, kWhite);
  // Between the fuel flows of engines 3 and 4, which the flap scale's ends
  // run under: condensed to fit the gap.
  Text(cr, "FLAP", 170, 104.5, 6.5, kWhite, Align::Centre, true, "DejaVu Sans Condensed");
  // Separators of the message and memo areas.
  Line(cr, 4, 134.5, 211, 134.5, kWhite, 1);
  Line(cr, 134.5, 137, 134.5, 188, kWhite, 1);
}

void LeverMarker(cairo_t* cr) {
  Colour(cr, kWhite);
  cairo_move_to(cr, 25, 2.5);
  cairo_line_to(cr, 20, 0);
  cairo_line_to(cr, 20, 5);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void NeedleBar(cairo_t* cr) { FillRect(cr, 0, 0, 18, 3, kGreen); }

void Reverser(cairo_t* cr) {
  // Pure black would be transparent under the colour key, so the box needs the opaque black to
  // hide what lies beneath it.
  FillRect(cr, 0, 0, 21, 11, kOpaqueBlack);
  StrokeRect(cr, 0, 0, 21, 11, kWhite, 1);
  Text(cr, "REV", 10.5, 5.5, 7, kRed);
}

// Slats on the left (three positions down and out), flaps on the right
// (four positions); configuration c shows the slat and flap steps it sets.
constexpr int kSlatStep[6] = {0, 1, 1, 2, 2, 3};
// Indexed by configuration, not by label: configuration 1 sets slats 1 and flaps 0, while
// configuration 2, labelled 1+F, sets slats 1 and flaps 1.
constexpr int kFlapStep[6] = {0, 0, 1, 2, 3, 4};
constexpr const char* kConfLabel[6] = {"", "1", "1+F", "2", "3", "4"};

void WingBody(cairo_t* cr, Rgb c) {
  Colour(cr, c);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 22, 2.5);
  cairo_line_to(cr, 38, 2.5);
  cairo_line_to(cr, 37, 5.5);
  cairo_line_to(cr, 23, 5.5);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// The reference dots of the slat (left) and flap (right) positions.
double SlatX(int i) { return 20 - 4.5 * i; }
// Y grows downwards, so higher steps lie lower and further from the wing: slat step 3 is at (6.5,
// 13), flap step 4 at (55, 14).
double SlatY(int i) { return 4 + 3 * i; }
double FlapX(int i) { return 39 + 4 * i; }
double FlapY(int i) { return 4 + 2.5 * i; }

// The value indexes the three tables unchecked, so it must be 0 to 5. Configuration 0 is the green
// wing alone, without dots or label.
void ActualConf(cairo_t* cr, int conf) {
  if (conf == 0) {
    WingBody(cr, kGreen);
    return;
  }
  WingBody(cr, kWhite);
  // Step 0 gets no dot, though a triangle can still stand there, as the flap one does in
  // configuration 1. The dots go first so that the green triangles lie over them.
  for (int i = 1; i <= 3; ++i) Disc(cr, SlatX(i), SlatY(i), 0.9, kWhite);
  for (int i = 1; i <= 4; ++i) Disc(cr, FlapX(i), FlapY(i), 0.9, kWhite);
  // Configuration 3 gives steps 2 and 2, which puts the triangles around (11, 10) and (47, 9)
  // above the label 2.
  const int s = kSlatStep[conf], f = kFlapStep[conf];
  Colour(cr, kGreen);
  cairo_move_to(cr, SlatX(s) + 2, SlatY(s) - 2);
  cairo_line_to(cr, SlatX(s) - 2.5, SlatY(s) + 0.5);
  cairo_line_to(cr, SlatX(s) - 0.5, SlatY(s) + 2.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, FlapX(f) - 2, FlapY(f) - 2);
  cairo_line_to(cr, FlapX(f) + 2.5, FlapY(f) + 0.5);
  cairo_line_to(cr, FlapX(f) + 0.5, FlapY(f) + 2.5);
  cairo_close_path(cr);
  cairo_fill(cr);
  Text(cr, kConfLabel[conf], 30, 12, 6, kGreen);
}

void SelectedConf(cairo_t* cr, int conf) {
  if (conf == 0) {
    Colour(cr, kBlue);
    cairo_set_line_width(cr, 1);
    // With a line one pixel wide, half-pixel edges fill whole pixels instead of blurring across
    // two. The frame surrounds the wing outline.
    cairo_rectangle(cr, 20.5, 0.5, 19, 7);
    cairo_stroke(cr);
    return;
  }
  const int s = kSlatStep[conf], f = kFlapStep[conf];
  // The bars begin 2.5 below the reference dot, just where the triangle of ActualConf ends, so
  // both marks stay visible when selected and actual steps agree.
  FillRect(cr, SlatX(s) - 1.5, SlatY(s) + 2.5, 3, 2, kBlue);
  FillRect(cr, FlapX(f) - 1.5, FlapY(f) + 2.5, 3, 2, kBlue);
}

// "Warnings": two square push-lights.
void MasterLight(cairo_t* cr, const char* second, Rgb legend, bool lit) {
  FillRect(cr, 0, 0, 31, 29, {0.06, 0.06, 0.06});
  // Lighting swaps the contrast: a lit face takes 35 % of the legend colour behind a full-strength
  // legend, an unlit one has the dark key body behind a legend at 35 %.
  FillRect(cr, 1.5, 1.5, 28, 26, lit ? Rgb{legend.r * 0.35, legend.g * 0.35, legend.b * 0.35} : kKeyBody);
  Text(cr, "MASTER", 15.5, 10, 6, lit ? legend : Rgb{legend.r * 0.35, legend.g * 0.35, legend.b * 0.35});
  Text(cr, second, 15.5, 19, 7, lit ? legend : Rgb{legend.r * 0.35, legend.g * 0.35, legend.b * 0.35});
}

void WarningsPanel(cairo_t* cr) {
  PanelFace(cr, 31, 65);
  MasterLight(cr, "WARN", kRed, false);
  cairo_save(cr);
  // The second light is 29 high, so shifting it by 36 ends it at the panel's lower edge, 65, and
  // leaves a gap of 7.
  cairo_translate(cr, 0, 36);
  MasterLight(cr, "CAUT", kAmber, false);
  cairo_restore(cr);
}

// "Signs": SEAT BELTS at 17,10 and NO SMOKING at 65,10.
void SignSwitch(cairo_t* cr, bool belts, bool on) {
  FillRect(cr, 0, 0, 26, 16, {0.06, 0.06, 0.06});
  FillRect(cr, 1, 1, 24, 14, on ? Rgb{0.22, 0.20, 0.18} : kKeyBody);
  const Rgb c = on ? kWhite : Rgb{0.45, 0.46, 0.48};
  if (belts) {
    // Two belt halves and a buckle.
    Line(cr, 5, 8, 11, 8, c, 2);
    Line(cr, 15, 8, 21, 8, c, 2);
    StrokeRect(cr, 10.5, 5.5, 5, 5, c, 1);
    if (on) Line(cr, 4, 13, 22, 13, kRed, 2);
  } else if (on) {
    Ring(cr, 13, 8, 6, kRed, 1.5);
    Line(cr, 8.5, 8, 16, 8, kWhite, 2);
    // Drawn last so that the red stroke crosses over the white bar.
    Line(cr, 9, 3.5, 17, 12.5, kRed, 1.5);
  } else {
    Colour(cr, c);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 8, 10);
    cairo_line_to(cr, 13, 5);
    cairo_line_to(cr, 18, 10);
    cairo_stroke(cr);
  }
}

void SignsPanel(cairo_t* cr) {
  PanelFace(cr, 106, 28);
  Text(cr, "SEAT BELTS", 30, 5, 5.5, kLegend);
  Text(cr, "NO SMOKING", 78, 5, 5.5, kLegend);
  cairo_save(cr);
  cairo_translate(cr, 17, 10);
  SignSwitch(cr, true, false);
  // Restoring drops the first shift; without it the second switch would land at x 82 instead of
  // 65.
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 65, 10);
  SignSwitch(cr, false, false);
  cairo_restore(cr);
}
}  // namespace

// Each key is a bitmap id; for pictures with states, the state is added to the base id, with 0 for
// off or clean.
void AddUpperArt(ArtBook& book) {
  book[0x5500] = EwdScreen;
  book[0x5600] = LeverMarker;
  book[0x5700] = NeedleBar;
  // State 0 of the reverser draws nothing, but its id still has an entry.
  book[0x5800] = [](cairo_t*) {};
  book[0x5801] = Reverser;
  for (int c = 0; c < 6; ++c) {
    // The configuration is captured by value because the drawing may run after the loop variable
    // is gone.
    book[0x5900 + c] = [c](cairo_t* cr) { ActualConf(cr, c); };
    book[0x5A00 + c] = [c](cairo_t* cr) { SelectedConf(cr, c); };
  }
  book[0x4C00] = WarningsPanel;
  book[0x4D00] = [](cairo_t* cr) { MasterLight(cr, "WARN", kRed, false); };
  book[0x4D01] = [](cairo_t* cr) { MasterLight(cr, "WARN", kRed, true); };
  book[0x4E00] = [](cairo_t* cr) { MasterLight(cr, "CAUT", kAmber, false); };
  book[0x4E01] = [](cairo_t* cr) { MasterLight(cr, "CAUT", kAmber, true); };
  book[0x4700] = SignsPanel;
  book[0x4800] = [](cairo_t* cr) { SignSwitch(cr, true, false); };
  book[0x4801] = [](cairo_t* cr) { SignSwitch(cr, true, true); };
  book[0x4900] = [](cairo_t* cr) { SignSwitch(cr, false, false); };
  book[0x4901] = [](cairo_t* cr) { SignSwitch(cr, false, true); };
}
