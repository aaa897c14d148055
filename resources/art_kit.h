// Drawing kit of the artwork generator: cockpit colours and the parts that
// recur on every panel (legends, push keys, knobs, windows, dials), drawn with
// Cairo in the pixels of one bitmap.
#pragma once

#include <cairo.h>

#include <string>

struct Rgb {
  double r, g, b;
};

namespace art {
// Panel paint and markings.
inline constexpr Rgb kPanel{0.36, 0.40, 0.45};
inline constexpr Rgb kPanelLight{0.50, 0.54, 0.59};
inline constexpr Rgb kPanelShade{0.22, 0.25, 0.28};
inline constexpr Rgb kLegend{0.96, 0.96, 0.94};
inline constexpr Rgb kOpaqueBlack{1 / 255.0, 1 / 255.0, 1 / 255.0};
inline constexpr Rgb kWindowRed{95 / 255.0, 25 / 255.0, 20 / 255.0};
inline constexpr Rgb kWindowDark{8 / 255.0, 8 / 255.0, 8 / 255.0};
// Lamps and screen colours.
inline constexpr Rgb kGreen{64 / 255.0, 1.0, 64 / 255.0};
inline constexpr Rgb kGreenDark{0.10, 0.22, 0.12};
inline constexpr Rgb kAmber{1.0, 135 / 255.0, 50 / 255.0};
inline constexpr Rgb kAmberDark{0.30, 0.18, 0.06};
inline constexpr Rgb kRed{1.0, 30 / 255.0, 30 / 255.0};
inline constexpr Rgb kRedDark{0.32, 0.06, 0.05};
inline constexpr Rgb kBlue{18 / 255.0, 120 / 255.0, 209 / 255.0};
inline constexpr Rgb kCyan{0.2, 0.9, 1.0};
inline constexpr Rgb kBlueDark{0.06, 0.10, 0.30};
inline constexpr Rgb kYellow{1.0, 1.0, 0.0};
inline constexpr Rgb kWhite{1.0, 1.0, 1.0};
inline constexpr Rgb kGrey{0.55, 0.57, 0.60};
inline constexpr Rgb kKeyBody{0.15, 0.16, 0.17};
inline constexpr Rgb kSky{0.16, 0.45, 0.85};
inline constexpr Rgb kGround{0.52, 0.32, 0.14};

enum class Align { Left, Centre, Right };

void Colour(cairo_t* cr, Rgb c);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c);
void StrokeRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double line = 1.0);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c, double width = 1.0);
void Disc(cairo_t* cr, double cx, double cy, double r, Rgb c);
void Ring(cairo_t* cr, double cx, double cy, double r, Rgb c, double width = 1.0);
// Text in the legend face, vertically centred on cy.
void Text(cairo_t* cr, const std::string& text, double x, double cy, double size, Rgb c,
          Align align = Align::Centre, bool bold = true, const char* face = "DejaVu Sans");
// Text turned by `degrees` clockwise about its centre.
void TurnedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c,
                double degrees);

// The painted metal of a panel with its bevelled edge.
void PanelFace(cairo_t* cr, int w, int h);
void Screw(cairo_t* cr, double cx, double cy);
// A push key: dark body, lamp bars (green when lit) over the legend.
void PushKey(cairo_t* cr, double x, double y, double w, double h, const std::string& legend, bool lit,
             Rgb lamp = kGreen);
// A round knob with a white pointer `degrees` clockwise from 12 o'clock.
void Knob(cairo_t* cr, double cx, double cy, double r, double degrees, bool skirt = true);
// A display window sunk into the panel.
void Window(cairo_t* cr, double x, double y, double w, double h, Rgb glass);
// Point at radius r and angle (clockwise from 12 o'clock) about cx, cy.
void Polar(double cx, double cy, double r, double degrees, double& x, double& y);
void Tick(cairo_t* cr, double cx, double cy, double r0, double r1, double degrees, Rgb c,
          double width = 1.0);
// Arc between two angles clockwise from 12 o'clock.
void Arc(cairo_t* cr, double cx, double cy, double r, double from, double to, Rgb c, double width = 1.0);
// A two-position toggle lever seen from the front, on at the top.
void Toggle(cairo_t* cr, double cx, double cy, double len, bool up);
}  // namespace art

#include <cstdint>
#include <functional>
#include <map>

// What draws each bitmap, by id; every painter draws into a surface of the
// bitmap's listed size, cleared to transparent.
using Painter = std::function<void(cairo_t*)>;
using ArtBook = std::map<uint32_t, Painter>;

void AddFcuArt(ArtBook& book);
void AddUpperArt(ArtBook& book);
void AddPedestalArt(ArtBook& book);
void AddInstrumentArt(ArtBook& book);
