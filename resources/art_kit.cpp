/*
 * Paints the recurring parts of the artwork with Cairo: fills, strokes, discs and text at the
 * bottom, then keys, knobs, windows and toggles built from them. Later calls cover earlier ones,
 * so the composite parts are drawn from back to front. Source colour, line width and font stay
 * changed on the shared context afterwards, while the path is used up by the fill or stroke.
 * Angles run clockwise from 12 o'clock, and Polar and Arc convert them to Cairo's terms.
 */
#include "resources/art_kit.h"

#include <cmath>

namespace art {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  Colour(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void StrokeRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double line) {
  Colour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_rectangle(cr, x + line / 2, y + line / 2, w - line, h - line);
  cairo_stroke(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double width) {
  Colour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void Disc(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  Colour(cr, c);
  // Starting a fresh subpath keeps cairo_arc from joining the arc to a leftover current point with
  // a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
}

void Ring(cairo_t* cr, double cx, double cy, double r, Rgb c, double width) {
  Colour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_stroke(cr);
}

void Text(cairo_t* cr, const std::string& text, double x, double cy, double size, Rgb c, Align align,
          bool bold, const char* face) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  double left = x;
  if (align == Align::Centre) left = x - e.x_advance / 2;
  if (align == Align::Right) left = x - e.x_advance;
  // Cap height of the legend face is about 0.73 em.
  Colour(cr, c);
  // Half the cap height below cy gives the baseline, rounded to whole units: size 6 at cy 35 gives
  // 37.19, so 37.
  cairo_move_to(cr, std::round(left), std::round(cy + size * 0.365));
  cairo_show_text(cr, text.c_str());
  // Showing text leaves a current point at its end; dropping it keeps that point out of the next
  // shape.
  cairo_new_path(cr);
}

void TurnedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c,
                double degrees) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * kPi / 180);
  Text(cr, text, 0, 0, size, c);
  cairo_restore(cr);
}

void PanelFace(cairo_t* cr, int w, int h) {
  FillRect(cr, 0, 0, w, h, kPanel);
  Line(cr, 0, 0.5, w, 0.5, kPanelLight);
  Line(cr, 0.5, 0, 0.5, h, kPanelLight);
  Line(cr, 0, h - 0.5, w, h - 0.5, kPanelShade);
  Line(cr, w - 0.5, 0, w - 0.5, h, kPanelShade);
}

void Screw(cairo_t* cr, double cx, double cy) {
  Disc(cr, cx, cy, 2.2, kPanelShade);
  Disc(cr, cx, cy, 1.6, kGrey);
  Line(cr, cx - 1.2, cy - 1.2, cx + 1.2, cy + 1.2, kPanelShade, 0.8);
}

void PushKey(cairo_t* cr, double x, double y, double w, double h, const std::string& legend, bool lit,
             Rgb lamp) {
  FillRect(cr, x, y, w, h, {0.08, 0.08, 0.09});
  FillRect(cr, x + 1, y + 1, w - 2, h - 2, kKeyBody);
  Line(cr, x + 1, y + 1.5, x + w - 1, y + 1.5, {0.32, 0.33, 0.35});
  // Lamp bars in the upper half, the legend below.
  const double bar_h = h >= 20 ? 3 : 2;
  const double bar_y = y + (h >= 20 ? 4 : 3);
  const Rgb bar = lit ? lamp : Rgb{0.20, 0.23, 0.21};
  // Four pixels stay free at either side: a 26 wide key gives segments of 6, each holding a 5
  // pixel bar.
  const double seg = (w - 8) / 3;
  for (int i = 0; i < 3; ++i) FillRect(cr, x + 4 + i * seg + 0.5, bar_y, seg - 1, bar_h, bar);
  if (lit) {
    cairo_set_source_rgba(cr, lamp.r, lamp.g, lamp.b, 0.18);
    cairo_rectangle(cr, x + 2, bar_y - 1, w - 4, bar_h + 2);
    cairo_fill(cr);
  }
  // A legend too long for the key in the plain face is set condensed, as
  // small as it must be to fit between the key's edges.
  double size = legend.size() > 4 ? 5.5 : 6.5;
  const char* face = "DejaVu Sans";
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, legend.c_str(), &e);
  if (e.x_advance > w - 4) {
    face = "DejaVu Sans Condensed";
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Small sizes are hinted to whole pixels: step down until it fits.
    for (cairo_text_extents(cr, legend.c_str(), &e); e.x_advance > w - 4 && size > 4.0;
         cairo_text_extents(cr, legend.c_str(), &e)) {
      size -= 0.25;
      cairo_set_font_size(cr, size);
    }
  }
  Text(cr, legend, x + w / 2, y + h - (h >= 20 ? 6.5 : 4.8), size, kLegend, Align::Centre, true, face);
}

void Polar(double cx, double cy, double r, double degrees, double& x, double& y) {
  const double a = degrees * kPi / 180;
  x = cx + r * std::sin(a);
  // Rows grow downwards, hence the minus: 0 degrees lies above the centre and 90 to its right.
  y = cy - r * std::cos(a);
}

void Tick(cairo_t* cr, double cx, double cy, double r0, double r1, double degrees, Rgb c, double width) {
  double x0, y0, x1, y1;
  Polar(cx, cy, r0, degrees, x0, y0);
  Polar(cx, cy, r1, degrees, x1, y1);
  Line(cr, x0, y0, x1, y1, c, width);
}

void Arc(cairo_t* cr, double cx, double cy, double r, double from, double to, Rgb c, double width) {
  Colour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_new_sub_path(cr);
  // Cairo counts from 3 o'clock, so 90 is taken off. An end above 360 carries the arc past the
  // top: 225 to 403 sweeps 178 degrees.
  cairo_arc(cr, cx, cy, r, (from - 90) * kPi / 180, (to - 90) * kPi / 180);
  cairo_stroke(cr);
}

void Knob(cairo_t* cr, double cx, double cy, double r, double degrees, bool skirt) {
  if (skirt) {
    Disc(cr, cx, cy, r, {0.10, 0.10, 0.11});
    for (int i = 0; i < 24; ++i) Tick(cr, cx, cy, r - 1.5, r, i * 15.0, {0.30, 0.31, 0.33}, 0.8);
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.43, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.16, 0.17);
  cairo_set_source(cr, p);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, skirt ? r - 2 : r, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so releasing this one here leaks nothing.
  cairo_pattern_destroy(p);
  Tick(cr, cx, cy, r * 0.25, (skirt ? r - 2 : r) - 0.5, degrees, kWhite, r > 8 ? 2.0 : 1.4);
}

void Window(cairo_t* cr, double x, double y, double w, double h, Rgb glass) {
  FillRect(cr, x - 1, y - 1, w + 2, h + 2, kPanelShade);
  FillRect(cr, x, y, w, h, glass);
}

void Toggle(cairo_t* cr, double cx, double cy, double len, bool up) {
  Disc(cr, cx, cy, 4, {0.12, 0.12, 0.13});
  Ring(cr, cx, cy, 4, kGrey, 1.0);
  // A lowered lever is foreshortened: length 13 reaches 13 above the pivot but only 7.15 below it.
  const double tip = up ? cy - len : cy + len * 0.55;
  Line(cr, cx, cy, cx, tip, {0.78, 0.79, 0.80}, 3.0);
  Disc(cr, cx, tip, 2.2, kWhite);
}
}  // namespace art
