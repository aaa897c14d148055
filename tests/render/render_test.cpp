// The renderer: geometry of what each element kind draws, the host's
// conventions (transparency, night, failures), incremental redrawing, and the
// pictures varn-panel writes.
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "frame/elements.h"
#include "host/errors.h"
#include "host/io/script.h"
#include "host/render/pictures.h"
#include "host/render/render.h"
#include "test_bed.h"

namespace fs = std::filesystem;

namespace {
// The process's font caches go when every test has run, so that the leak
// checker sees only what the tests themselves leave.
struct DrawingCaches : testing::Environment {
  void TearDown() override { ReleaseDrawingCaches(); }
};
// gtest takes ownership of the environment and deletes it itself. The variable exists so that the
// registration runs during static initialisation, before the tests start; nothing reads it.
testing::Environment* const kDrawingCaches = testing::AddGlobalTestEnvironment(new DrawingCaches);

// ---- pixels ------------------------------------------------------------------

struct Pixel {
  int r, g, b;
};

// Reads one pixel as red, green and blue and drops the alpha. Neither x nor y is checked, so
// callers must stay inside the surface.
Pixel At(cairo_surface_t* s, int x, int y) {
  // Cairo may still hold drawing back, so the surface has to be flushed before its memory is read
  // directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The stride counts bytes, so the row is found on the byte pointer first. Only then does x index
  // whole 32-bit pixels.
  const uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  return Pixel{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// Compares channel by channel, limits included. The default of 40 puts up with blended edges;
// tests of flat colour pass 4 or less.
bool Near(Pixel p, Pixel want, int tolerance = 40) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

// Pixels are stored row by row, so index y * w + x is the pixel at x,y. The cast widens the
// product before it is computed.
std::vector<uint32_t> Plain(int w, int h, uint32_t rgb) { return std::vector<uint32_t>(static_cast<size_t>(w) * h, rgb); }

// The same colours in two forms: packed for filling bitmaps here, split into channels below for
// comparing what was drawn.
constexpr uint32_t kGreyRgb = 0x404040, kRedRgb = 0xFF0000, kGreenRgb = 0x00FF00, kBlueRgb = 0x0000FF;
constexpr Pixel kGreyPx{0x40, 0x40, 0x40}, kRedPx{255, 0, 0}, kGreenPx{0, 255, 0}, kBluePx{0, 0, 255};

// ---- a hand-built gauge --------------------------------------------------------

// Elements drawn in the order they are added, each a child of the one before
// as far as the renderer cares (it draws the views in order).
struct HandGauge {
  Placement placement;
  // Owns the elements. The views point into them, so each sits in its own allocation, which stays
  // put when the vector grows.
  std::vector<std::unique_ptr<AnyElement>> records;

  // Copies the record byte for byte into storage of AnyElement's size, so a Record must fit in it,
  // be copyable as bytes and have a header. The returned reference stays valid as long as the bed,
  // and tests use it to change the element or read what the renderer writes back.
  template <typename Record>
  Record& Add(Record record) {
    auto any = std::make_unique<AnyElement>();
    std::memcpy(static_cast<void*>(any.get()), &record, sizeof record);
    Record& stored = *reinterpret_cast<Record*>(any.get());
    records.push_back(std::move(any));
    // The second value is the number of views before this one is added: 0 for the first element, 1
    // for the next. Tests use the same index in View().
    placement.views.push_back(ElementView{&stored.header, static_cast<int>(placement.views.size())});
    return stored;
  }
  ElementView& View(size_t i) { return placement.views.at(i); }
};

// The ids are 0x100 apart, which leaves room for id + 1 as a second picture, as kBlock + 1 and
// kMoving + 1 are used below.
constexpr uint32_t kFace = 0xF000, kBar = 0xF100, kBlock = 0xF200, kPictures = 0xF300, kMoving = 0xF400;

// The tests below use three flag values: 0x1 for a face at the bottom, 0x3 for a layer whose pure
// black lets what is beneath through, and 0x7 for a layer that keeps its brightness at night.
StaticImage Image(uint32_t id, int x = 0, int y = 0, uint32_t flags = 0x1) {
  return StaticImage{Element(ElementKind::StaticImage, id, x, y, flags, nullptr, nullptr)};
}

// A 60x60 grey face and a green 20x3 needle bar with its pivot at 0,1.
struct NeedleBed : HandGauge {
  BitmapStore store;
  // The face goes in first and takes index 0, so the needle a test adds is View(1).
  NeedleBed() {
    store.Add(kFace, 60, 60, Plain(60, 60, kGreyRgb));
    store.Add(kBar, 20, 3, Plain(20, 3, kGreenRgb));
    Add(Image(kFace));
  }
};

// N1-style calibration about the pivot 30,30: 0 lower left, 50 upper left, 100 upper right.
const NonlinearityPoint kDialTable[] = {{16, 44, 0.0}, {16, 16, 50.0}, {44, 16, 100.0}};

// The x and y of 30,30 place the pivot on the face; the closing 0, 1 is the pivot inside the bar's
// bitmap. The table is held by pointer, so it must outlive the needle.
Needle DialNeedle(const NonlinearityPoint* table, uint32_t count, uint32_t max_turn = 0) {
  Needle n{};
  n.header = Element(ElementKind::Needle, kBar, 30, 30, 0x3, nullptr, nullptr, nullptr, 0, 1);
  n.table = table;
  n.table_count = count;
  n.max_turn = max_turn;
  return n;
}

// The point 15 pixels from the pivot in the direction clockwise from 12 o'clock.
std::pair<int, int> Along(double degrees) {
  // Clockwise from 12 o'clock, x goes with the sine and y with the negative cosine, as y grows
  // downwards. 225 degrees gives 19,41, to the lower left. A radius of 15 stays inside the
  // 20-pixel bar.
  const double a = degrees * M_PI / 180.0;
  return {static_cast<int>(std::lround(30 + 15 * std::sin(a))), static_cast<int>(std::lround(30 - 15 * std::cos(a)))};
}

TEST(RenderNeedle, AtAKnownValueCrossesTheExpectedPixel) {
  struct Case {
    const char* what;
    bool table;
    double value;
    // Each segment of kDialTable spans 90 degrees in 50 units, so 1.8 degrees a unit. 75 lies
    // halfway from 315 to 45 by way of 0; 150 is 50 units past the end, 45 + 90 = 135; -25 gives
    // 225 - 45 = 180. The bar's bitmap points to 3 o'clock, so without a table the value is added
    // to 90.
    double points_at;  // degrees clockwise from 12 o'clock
  } cases[] = {
      {"first point", true, 0.0, 225},
      {"second point", true, 50.0, 315},
      {"between the points, along the shorter arc", true, 75.0, 0},
      {"last point", true, 100.0, 45},
      {"beyond the last point the last segment continues", true, 150.0, 135},
      {"before the first point the first segment continues", true, -25.0, 180},
      {"no table: degrees from the bitmap as drawn", false, 90.0, 180},
      {"no table: no turn points to 3 o'clock", false, 0.0, 90},
  };
  for (const Case& c : cases) {
    // A new bed and renderer for each case, so that no angle is carried over from the case before.
    NeedleBed bed;
    bed.Add(DialNeedle(c.table ? kDialTable : nullptr, c.table ? 3 : 0));
    bed.View(1).value = c.value;
    Renderer renderer(bed.store);
    renderer.Draw(bed.placement);
    cairo_surface_t* picture = renderer.Picture(bed.placement);
    const auto [x, y] = Along(c.points_at);
    EXPECT_TRUE(Near(At(picture, x, y), kGreenPx)) << c.what << " at " << x << "," << y;
    // The bar's pivot is at its left end, so the point opposite must still show the face. This
    // catches a needle that is centred on its pivot or drawn the wrong way round.
    const auto [ox, oy] = Along(c.points_at + 180);
    EXPECT_TRUE(Near(At(picture, ox, oy), kGreyPx)) << c.what << ": nothing behind the pivot";
  }
}

TEST(RenderNeedle, TableValuesMayDecreaseAlongTheTravel) {
  // The "Baro" knob cap: 948 pointing down, 1013 pointing right.
  const NonlinearityPoint table[] = {{31, 65, 948.0}, {43, 52, 1013.0}};
  Needle cap = DialNeedle(table, 2);
  // Moves the pivot from DialNeedle's 30,30 to 30,52, the point from which this table's positions
  // are measured.
  cap.header.x = 30;
  cap.header.y = 52;
  // From the pivot, the point for 948 lies 1 to the right and 13 below. Taking atan2(right, up)
  // gives the angle clockwise from 12 o'clock, hence the -13.
  const double down = std::atan2(1.0, -13.0) * 180 / M_PI;  // 175.6 degrees
  EXPECT_NEAR(*NeedleTurn(cap, 1013.0), 0.0, 1e-9);
  // NeedleTurn gives the turn away from the bitmap as drawn, which points to 90 degrees, so 90 is
  // taken off the direction: 175.6 - 90 = 85.6.
  EXPECT_NEAR(*NeedleTurn(cap, 948.0), down - 90, 1e-9);
  // 1078 is 65 above 1013, as far as 948 is below it, so the continued segment turns by the same
  // 85.6 degrees the other way.
  EXPECT_NEAR(*NeedleTurn(cap, 1078.0), 90 - down, 1e-9) << "the cap turns anticlockwise as the setting rises";
  EXPECT_FALSE(NeedleTurn(cap, std::nan("")).has_value());
}

// The same direction, whatever the number of whole turns.
double Direction(double degrees) { return std::remainder(degrees, 360.0); }

TEST(RenderNeedle, TurnsAtMostItsLimitPerUpdateAlongTheShorterArc) {
  NeedleBed bed;
  // The last argument limits the turn to 6 degrees per update. The renderer keeps the current
  // angle in the element's host_angle, so the test reads it through the stored record and not
  // through a copy.
  Needle& needle = bed.Add(DialNeedle(kDialTable, 3, 6));
  Renderer renderer(bed.store);
  bed.View(1).value = 0.0;
  // Track() alone moves the angle; nothing has to be drawn for the needle to advance.
  renderer.Track(bed.placement);
  EXPECT_NEAR(Direction(needle.host_angle - (225 - 90)), 0.0, 1e-9) << "the first update after placement jumps";
  bed.View(1).value = 100.0;  // 45 degrees: 180 away, so it turns clockwise
  renderer.Track(bed.placement);
  EXPECT_NEAR(Direction(needle.host_angle - (225 - 90 + 6)), 0.0, 1e-9);
  bed.View(1).value = std::nan("");
  renderer.Track(bed.placement);
  EXPECT_NEAR(Direction(needle.host_angle - (225 - 90 + 6)), 0.0, 1e-9) << "NaN keeps the previous angle";
  bed.View(1).value = 50.0;  // 315: 84 degrees on, reached in 14 updates
  // From 231 to 315 at 6 degrees an update takes exactly 14 updates; one fewer would leave the
  // needle 6 degrees short.
  for (int i = 0; i < 14; ++i) renderer.Track(bed.placement);
  EXPECT_NEAR(Direction(needle.host_angle - (315 - 90)), 0.0, 1e-9);
}

// ---- strings -------------------------------------------------------------

struct StringBed : HandGauge {
  BitmapStore store;
  char text[32] = {};
  // Init() fills this member and uses store and text while doing so. Members are initialised in
  // the order they are declared, so both must stay above it.
  StringElement& window;
  StringBed(const char* shown, uint32_t chars, uint32_t format)
      : window(Init(shown, chars, format)) {}
  StringElement& Init(const char* shown, uint32_t chars, uint32_t format) {
    store.Add(kFace, 80, 40, Plain(80, 40, kGreyRgb));
    Add(Image(kFace));
    StringElement s{};
    s.header = Element(ElementKind::StringElement, NO_BITMAP, 10, 10, 0x3, nullptr, nullptr);
    // With its corner at 10,10 the box covers x 10 to 59 and y 10 to 25, the same 10, 10, 50, 16
    // the tests hand to ColourSpread.
    s.box_w = 50;
    s.box_h = 16;
    s.colour = 0x0000FF;  // red, 0x00BBGGRR
    // Blue comes first here as well: 0x14195F is red 95, green 25, blue 20, the values the
    // background is compared with below.
    s.background = 0x14195F;
    s.highlight = 0x5A5A5A;
    std::snprintf(s.font, sizeof s.font, "Quartz");
    s.weight = 700;
    // The tests pass 0x25 for centred text and 0x24 for text that starts at the left edge.
    s.format = format;
    s.char_count = chars;
    std::snprintf(text, sizeof text, "%s", shown);
    StringElement& stored = Add(s);
    // The element points at the bed's own array, so the text lives as long as the bed, and the bed
    // must stay where it was built.
    stored.text = text;
    return stored;
  }
};

// The extremes start inverted so that the first match sets both. With no match they keep these
// values, so count has to be looked at before x0 and x1 mean anything.
struct Spread {
  int count = 0, outside = 0, x0 = 1 << 30, x1 = -1;
};

// Looks over the whole picture and not just the box, as that is how ink spilt outside it is found.
// The box's right and bottom edges are exclusive.
Spread ColourSpread(cairo_surface_t* s, Pixel colour, int bx, int by, int bw, int bh) {
  Spread sp;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
      // For red text this accepts red from 195 upwards with the other channels at 60 or less. The
      // string box's background, with red at 95, is never taken for ink.
      if (!Near(At(s, x, y), colour, 60)) continue;
      ++sp.count;
      if (x < bx || x >= bx + bw || y < by || y >= by + bh) ++sp.outside;
      sp.x0 = std::min(sp.x0, x);
      sp.x1 = std::max(sp.x1, x);
    }
  }
  return sp;
}

TEST(RenderString, TextIsDrawnInItsColourInsideItsBoxAndNowhereElse) {
  StringBed bed("1013", 5, 0x25);
  Renderer renderer(bed.store);
  renderer.Draw(bed.placement);
  const Spread red = ColourSpread(renderer.Picture(bed.placement), kRedPx, 10, 10, 50, 16);
  EXPECT_GT(red.count, 20);
  EXPECT_EQ(red.outside, 0);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 11, 11), {95, 25, 20}, 4)) << "the background fills the box";
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 5, 5), kGreyPx, 4)) << "outside the box: the face";
  // The callback changes the colour: the host draws with the colour it finds.
  bed.window.colour = 0x00FF00;
  // Only the colour differs from the draw before, with the text as it was, so Draw() has to notice
  // a changed colour by itself.
  renderer.Draw(bed.placement);
  EXPECT_EQ(ColourSpread(renderer.Picture(bed.placement), kRedPx, 10, 10, 50, 16).count, 0);
  const Spread green = ColourSpread(renderer.Picture(bed.placement), kGreenPx, 10, 10, 50, 16);
  EXPECT_GT(green.count, 20);
  EXPECT_EQ(green.outside, 0);
}

TEST(RenderString, DrawsAtMostTheCharacterCountAlignedAsItsFormatSays) {
  // The second number is the character count. The clipped window gets six characters but a count
  // of two, and must come out just like "88" in a window with room for four.
  StringBed centred("88", 4, 0x25), left("88", 4, 0x24), clipped("888888", 2, 0x24);
  Renderer a(centred.store), b(left.store), c(clipped.store);
  a.Draw(centred.placement);
  b.Draw(left.placement);
  c.Draw(clipped.placement);
  const Spread mid = ColourSpread(a.Picture(centred.placement), kRedPx, 10, 10, 50, 16);
  const Spread start = ColourSpread(b.Picture(left.placement), kRedPx, 10, 10, 50, 16);
  const Spread two = ColourSpread(c.Picture(clipped.placement), kRedPx, 10, 10, 50, 16);
  EXPECT_LE(start.x0, 13) << "left-aligned text starts at the box's left edge";
  // The box runs from 10 to 60, so its middle is 35. The tolerance of 2 allows for uneven margins
  // around the glyphs.
  EXPECT_NEAR((mid.x0 + mid.x1) / 2.0, 35.0, 2.0) << "centred text is centred in the box";
  EXPECT_EQ(two.count, start.count) << "six characters in a two-character window draw two";
  EXPECT_EQ(two.x1, start.x1);
}

// The lit pixels' bounding box and a look at a point, in the text's colour.
struct Lit {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// Like ColourSpread, but with vertical extremes too. If nothing matches, x1 - x0 is negative, so a
// size check fails before the box is used to read pixels.
Lit LitBox(cairo_surface_t* s, Pixel colour) {
  Lit b;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
      if (!Near(At(s, x, y), colour, 60)) continue;
      b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
  }
  return b;
}

TEST(RenderString, ASevenSegmentWindowDrawsAPlusAsAPlusInADigitsCell) {
  StringBed plus("+", 1, 0x24);
  Renderer renderer(plus.store);
  renderer.Draw(plus.placement);
  cairo_surface_t* picture = renderer.Picture(plus.placement);
  const Lit b = LitBox(picture, kRedPx);
  ASSERT_GT(b.x1 - b.x0, 3) << "the plus is drawn";
  ASSERT_GT(b.y1 - b.y0, 3);
  // A cross: lit through its middle, dark in its corners (the face's
  // missing-glyph box would light them).
  const int cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  EXPECT_TRUE(Near(At(picture, cx, cy), kRedPx, 60));
  EXPECT_TRUE(Near(At(picture, cx, b.y0), kRedPx, 60));
  EXPECT_TRUE(Near(At(picture, b.x0, cy), kRedPx, 60));
  // The corners of the lit box are lit in a solid or framed glyph but dark in a cross.
  for (const auto& [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}})
    EXPECT_FALSE(Near(At(picture, x, y), kRedPx, 60)) << "corner " << x << "," << y;

  // In a readout it takes a digit's cell: "+0700" is as wide as "80700".
  StringBed signed_text("+0700", 5, 0x24), digits("80700", 5, 0x24);
  Renderer a(signed_text.store), d(digits.store);
  a.Draw(signed_text.placement);
  d.Draw(digits.placement);
  // Both texts end in "0700", so their right edges agree only if the plus took as much width as
  // the 8. One pixel of rounding is allowed.
  EXPECT_NEAR(LitBox(a.Picture(signed_text.placement), kRedPx).x1, LitBox(d.Picture(digits.placement), kRedPx).x1, 1);
}

// A picture enlarged as a browser enlarges it: smoothed.
cairo_surface_t* Smoothed(cairo_surface_t* s, int scale) {
  // The caller owns the returned surface and has to destroy it.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s) * scale,
                                                    cairo_image_surface_get_height(s) * scale);
  cairo_t* cr = cairo_create(out);
  // The scale must be set before the source: cairo fixes a source to the coordinates in force when
  // it is set, and a later scale would not enlarge it.
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Repeats the outermost pixels beyond the picture, so that smoothing does not blend its border
  // with transparency. Filter and extend belong to the pattern made by setting the source, so they
  // are set after it.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  return out;
}

// The energy of the red channel's steps between neighbours in a box: the
// sharper the edges, the larger.
double StepEnergy(cairo_surface_t* s, int x0, int y0, int x1, int y1) {
  // Each pixel is compared with its right and lower neighbours, so x1 and y1 must stay at least
  // one short of the surface's width and height.
  double sum = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int here = At(s, x, y).r;
      const int right = At(s, x + 1, y).r - here, down = At(s, x, y + 1).r - here;
      // Squaring makes one hard step outweigh the same step spread out: 200 at once gives 40000,
      // two steps of 100 give 20000.
      sum += right * right + down * down;
    }
  }
  return sum;
}

// At scale 2 a text is drawn at twice its size, not enlarged: its edges are
// as sharp as at 1 in device pixels (a smoothed enlargement halves them) and
// its shapes have detail a pixel-doubled picture cannot have.
TEST(RenderString, AtScaleTwoTextIsDrawnAtTwiceItsSize) {
  for (const char* face : {"Quartz", "Lucida Console"}) {
    StringBed one("BARO 1013", 9, 0x25), two("BARO 1013", 9, 0x25);
    std::snprintf(one.window.font, sizeof one.window.font, "%s", face);
    std::snprintf(two.window.font, sizeof two.window.font, "%s", face);
    Renderer at1(one.store), at2(two.store, RenderOptions{false, 2});
    at1.Draw(one.placement);
    at2.Draw(two.placement);
    cairo_surface_t* small = at1.Picture(one.placement);
    cairo_surface_t* large = at2.Picture(two.placement);
    EXPECT_EQ(cairo_image_surface_get_width(large), 2 * cairo_image_surface_get_width(small)) << face;
    EXPECT_EQ(cairo_image_surface_get_height(large), 2 * cairo_image_surface_get_height(small)) << face;
    // GaugeSize stays the same at both scales; only the picture doubles.
    EXPECT_EQ(at2.GaugeSize(two.placement), at1.GaugeSize(one.placement)) << "the gauge's own pixels at any scale";
    // The text's box at scale 2: 10,10 50x16 doubled.
    const int x0 = 20, y0 = 20, x1 = 119, y1 = 51;
    cairo_surface_t* smoothed = Smoothed(small, 2);
    // 119 and 51 are the last column and row of the doubled box. The loops stop one before them,
    // and the neighbour reads just reach them.
    const double sharp = StepEnergy(large, x0, y0, x1, y1), soft = StepEnergy(smoothed, x0, y0, x1, y1);
    EXPECT_GT(sharp, 1.5 * soft) << face << ": edges sharper than the smoothed enlargement";
    cairo_surface_destroy(smoothed);
    int inked = 0, detailed = 0;
    // Steps of two from an even start give the 2 x 2 blocks that a pixel-doubled picture would
    // fill with one colour each.
    for (int y = y0; y < y1; y += 2) {
      for (int x = x0; x < x1; x += 2) {
        const int a = At(large, x, y).r, b = At(large, x + 1, y).r, c = At(large, x, y + 1).r,
                  d = At(large, x + 1, y + 1).r;
        // The background's red is 95, so a block that stays under 160 holds no text and would only
        // water down the ratio below.
        if (std::max({a, b, c, d}) < 160) continue;  // no ink in the block
        ++inked;
        // In a pixel-doubled picture this difference would be 0 in each block. More than 24 means
        // that the text was really drawn finer.
        if (std::max({a, b, c, d}) - std::min({a, b, c, d}) > 24) ++detailed;
      }
    }
    ASSERT_GT(inked, 20) << face;
    EXPECT_GT(detailed * 4, inked) << face << ": a quarter of the inked blocks have detail inside";
  }
}

TEST(RenderString, BaroWindowShowsItsAmberTextInsideItsBox) {
  TestBed bed;
  Placement& baro = bed.Place("Baro");
  bed.Set(tokens::kIndicatedAltitude, 1000);
  bed.Set(tokens::kBaroHpa, 1013.0);
  bed.Update(2);
  BitmapStore store(VARN_ART_DIR);
  Renderer renderer(store);
  renderer.Draw(baro);
  const Spread amber = ColourSpread(renderer.Picture(baro), {255, 135, 50}, 4, 5, 50, 16);
  EXPECT_GT(amber.count, 30) << "\" 1013\" in DSEG7";
  EXPECT_EQ(amber.outside, 0);
}

// ---- visibility, pictures, night, failures -------------------------------

struct BlocksBed : HandGauge {
  BitmapStore store;
  // The list ends at the record whose key is 0. Key 20 carries action 3, which leaves the element
  // undrawn while the failure is active.
  static constexpr FailureRecord kKey20[] = {{20, 3, 0}, {0, 0, 0}};
  BlocksBed() {
    store.Add(kFace, 60, 60, Plain(60, 60, kBlueRgb));
    store.Add(kBlock, 10, 10, Plain(10, 10, kRedRgb));
    store.Add(kBlock + 1, 10, 10, Plain(10, 10, kGreenRgb));
    Add(Image(kFace));
    StaticImage first = Image(kBlock, 10, 10, 0x3);
    first.header.failures = kKey20;
    Add(first);
    // The green block covers 30 to 39 each way, clear of the red one at 10 to 19, so a test can
    // tell whether a change to one touched the other.
    Add(Image(kBlock + 1, 30, 30, 0x7));
  }
  // Gives the header itself, so that a test can flip its flags between draws. Inside this struct
  // the name hides the free function Element.
  ElementHeader& Element(size_t i) { return *View(i).element; }
};

TEST(RenderVisibility, HiddenElementLeavesItsAreaAsDrawnBeneathAndItsChildrenDrawn) {
  BlocksBed bed;
  Renderer renderer(bed.store);
  renderer.Draw(bed.placement);
  ASSERT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kRedPx, 4));
  bed.Element(1).flags |= DRAW_HIDDEN;
  // Hiding has to count as a change: with nothing redrawn, the red block would stay in the picture
  // from the draw before.
  EXPECT_GT(renderer.Draw(bed.placement), 0);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kBluePx, 4)) << "as drawn beneath";
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 35, 35), kGreenPx, 4)) << "the next element still drawn";
  bed.Element(1).flags &= ~DRAW_HIDDEN;
  renderer.Draw(bed.placement);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kRedPx, 4));
}

TEST(RenderVisibility, FailureKeysAreInactiveUntilAScriptActivatesThem) {
  BlocksBed bed;
  Renderer renderer(bed.store);
  renderer.SetFailure(21, true);
  renderer.Draw(bed.placement);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kRedPx, 4)) << "key 21 is not on the list";
  renderer.SetFailure(20, true);
  renderer.Draw(bed.placement);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kBluePx, 4)) << "action 3: undrawn";
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 35, 35), kGreenPx, 4));
  // Clearing the key brings the block back with no change to the element itself.
  renderer.SetFailure(20, false);
  renderer.Draw(bed.placement);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 15, 15), kRedPx, 4));
}

TEST(RenderVisibility, NightDimsEveryElementThatIsNotLit) {
  BlocksBed bed;  // the face and the red block unlit, the green block lit
  Renderer day(bed.store);
  day.Draw(bed.placement);
  EXPECT_TRUE(Near(At(day.Picture(bed.placement), 5, 5), kBluePx, 4)) << "by day everything as is";
  EXPECT_TRUE(Near(At(day.Picture(bed.placement), 15, 15), kRedPx, 4));
  Renderer night(bed.store, RenderOptions{true});
  night.Draw(bed.placement);
  // Full brightness is 255, so dimming must take an unlit colour below about half of it.
  EXPECT_LT(At(night.Picture(bed.placement), 5, 5).b, 128);
  EXPECT_LT(At(night.Picture(bed.placement), 15, 15).r, 128);
  EXPECT_TRUE(Near(At(night.Picture(bed.placement), 35, 35), kGreenPx, 4)) << "lit: full brightness";
}

TEST(RenderVisibility, PureBlackIsTransparentExceptInTheBackground) {
  // A black background, a red layer, then a layer that is pure black but for
  // one near-black pixel.
  HandGauge bed;
  BitmapStore store;
  store.Add(kFace, 20, 20, Plain(20, 20, 0x000000));
  store.Add(kBlock, 20, 20, Plain(20, 20, kRedRgb));
  std::vector<uint32_t> top = Plain(20, 20, 0x000000);
  // Index 1 is the pixel at 1,0, which the last check reads.
  top[1] = 0x010101;
  store.Add(kBlock + 1, 20, 20, top);
  bed.Add(Image(kFace));
  Renderer bare(store);
  bare.Draw(bed.placement);
  EXPECT_TRUE(Near(At(bare.Picture(bed.placement), 5, 5), {0, 0, 0}, 0)) << "the background's black is drawn";
  bed.Add(Image(kBlock, 0, 0, 0x3));
  bed.Add(Image(kBlock + 1, 0, 0, 0x3));
  // A second renderer, as the two layers were added after the first one had drawn.
  Renderer renderer(store);
  renderer.Draw(bed.placement);
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 5, 5), kRedPx, 4)) << "pure black lets the red through";
  EXPECT_TRUE(Near(At(renderer.Picture(bed.placement), 1, 0), {1, 1, 1}, 1)) << "near-black is opaque";
}

TEST(RenderIcon, ShowsThePictureItsValueSelects) {
  TestBed bed;
  Placement& baro = bed.Place("Baro");
  BitmapStore store(VARN_ART_DIR);
  Renderer renderer(store);
  cairo_surface_t* hpa = store.Keyed(0x1100);
  cairo_surface_t* inhg = store.Keyed(0x1101);
  ASSERT_NE(hpa, nullptr);
  ASSERT_NE(inhg, nullptr);
  // Pixels where the two pictures differ, away from the knob cap drawn over them.
  auto shows = [&](cairo_surface_t* want) {
    int compared = 0, same = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 31; ++x) {
        // The icon's corner is at 15,37 in the gauge and the knob's centre at 30,52. Pixels within
        // 13.5 of that centre may be covered by the cap.
        if (std::hypot(15 + x - 30, 37 + y - 52) < 13.5) continue;
        const Pixel a = At(hpa, x, y), b = At(inhg, x, y);
        // A pixel that looks alike in both pictures cannot tell which one is shown.
        if (Near(a, b, 30)) continue;
        ++compared;
        same += Near(At(renderer.Picture(baro), 15 + x, 37 + y), At(want, x, y), 30);
      }
    }
    // Without the first condition the check would pass when there was nothing to compare.
    return compared > 0 && same == compared;
  };
  bed.Update();
  renderer.Draw(baro);
  EXPECT_TRUE(shows(hpa)) << "BaroUnit 0: picture 0";
  bed.host.Click("Baro", 5, 30);  // the inHg legend
  // The click changes the unit, but the view's value follows at the next update, so the update
  // must come before the draw.
  bed.Update();
  renderer.Draw(baro);
  EXPECT_TRUE(shows(inhg)) << "BaroUnit 1: picture 1";
}

// ---- sliders and moving images -----------------------------------------------

TEST(RenderMotion, SlidersAndMovingImagesFollowTheirValues) {
  HandGauge bed;
  BitmapStore store;
  store.Add(kFace, 60, 100, Plain(60, 100, kGreyRgb));
  store.Add(kBlock, 10, 10, Plain(10, 10, kRedRgb));
  std::vector<uint32_t> strip = Plain(10, 30, kRedRgb);
  // Rows are 10 pixels wide, so index 200 is the start of row 20. The strip is red above and blue
  // in its last ten rows.
  for (size_t i = 200; i < strip.size(); ++i) strip[i] = kBlueRgb;  // rows 20 to 29
  store.Add(kMoving, 10, 30, strip);
  store.Add(kMoving + 1, 10, 10, Plain(10, 10, 0x010101));
  bed.Add(Image(kFace));
  Slider slider{};
  slider.header = Element(ElementKind::Slider, kBlock, 5, 80, 0x3, nullptr, nullptr);
  // The handle's top is 80 - 80 x value: 0.5 puts it at 40, 0.9 at 8, and -0.1 at 88, as the
  // slider is not held to the range 0 to 1.
  slider.y_scale = -80;
  bed.Add(slider);
  MovingImage moving{};
  moving.header = Element(ElementKind::MovingImage, kMoving, 40, 10, 0x3, nullptr, nullptr);
  moving.y_var = Var(tokens::kPitchTrim);
  moving.y_min = -13.1;
  // The strip's travel is held to this range. -13.1 shows its top rows, 13.1 its last ten; 50 and
  // -99 look just like the nearer end.
  moving.y_max = 13.1;
  bed.Add(moving);
  Renderer renderer(store);
  struct Case {
    double lever, trim;
    int handle_y;  // top of the handle
    Pixel window;
  } cases[] = {
      {0.0, -13.1, 80, kRedPx}, {0.5, 13.1, 40, kBluePx}, {0.9, 50.0, 8, kBluePx}, {-0.1, -99.0, 88, kRedPx}};
  for (const Case& c : cases) {
    bed.View(1).value_y = c.lever;
    bed.View(2).value_y = c.trim;
    renderer.Draw(bed.placement);
    cairo_surface_t* p = renderer.Picture(bed.placement);
    EXPECT_TRUE(Near(At(p, 10, c.handle_y + 5), kRedPx, 4)) << "lever " << c.lever;
    // Two pixels above the handle's top the face must show, which also proves that the handle's
    // previous position was wiped.
    EXPECT_TRUE(Near(At(p, 10, c.handle_y - 2), kGreyPx, 4)) << "lever " << c.lever;
    // The window starts at 40,10 and is 10 pixels high, so 45,15 is inside it and 45,25, checked
    // next, is below it.
    EXPECT_TRUE(Near(At(p, 45, 15), c.window, 4)) << "trim " << c.trim;
    EXPECT_TRUE(Near(At(p, 45, 25), kGreyPx, 4)) << "the strip is seen through its window only";
  }
}

// ---- the attitude ball -------------------------------------------------------

constexpr uint32_t kBall = 0x3F20;  // texture, and the mask after it

Sprite AttitudeSprite() {
  Sprite s{};
  // The closing 41, 41 is the middle pixel of the 83 x 83 picture, the point about which the ball
  // turns.
  s.header = Element(ElementKind::Sprite, kBall, 0, 0, 0x1, nullptr, nullptr, nullptr, 41, 41);
  s.v_var = Var(tokens::kPitch);
  s.v_scale = 1.0;
  s.r_var = Var(tokens::kBank);
  // The minus sign turns the ball anticlockwise as the right wing goes down.
  s.r_scale = -1.0;
  s.texture_scale_x = 1.0f;
  s.texture_scale_y = 1.0f;
  return s;
}

bool IsFace(Pixel p) { return Near(p, kGreyPx, 2); }
// Marks rows 37 to 45 across the whole width and a short column above the middle. The coverage
// check leaves these pixels out.
bool NearSymbol(int x, int y) { return std::abs(y - 41) <= 4 || (std::abs(x - 41) <= 5 && y >= 32 && y <= 41); }

// Every ball pixel inside the mask's disc, and the disc covered.
void ExpectBallInsideDisc(cairo_surface_t* p, double bank, const std::function<bool(Pixel)>& face) {
  for (int y = 0; y < 83; ++y) {
    for (int x = 0; x < 83; ++x) {
      const double r = std::hypot(x - 41.5, y - 41.5);
      // The ring between radius 32 and 35 is not checked, as the disc's edge may be blended there.
      if (r > 35) {
        // A failed ASSERT leaves this function only, and gtest allows it only in functions that
        // return void. The calling test goes on with its next case.
        ASSERT_TRUE(face(At(p, x, y))) << "ball outside the disc at " << x << "," << y << " bank " << bank;
      }
      if (r < 32 && !NearSymbol(x, y)) {
        ASSERT_FALSE(face(At(p, x, y))) << "disc not covered at " << x << "," << y << " bank " << bank;
      }
    }
  }
}

TEST(RenderSprite, BallStaysInsideTheMasksDiscAtFullPitchAndAnyBank) {
  for (double pitch : {43.0, -43.0}) {
    for (double bank : {0.0, 30.0, 90.0, 135.0, 180.0, -60.0}) {
      HandGauge bed;
      BitmapStore store(VARN_ART_DIR);
      store.Add(kFace, 83, 83, Plain(83, 83, kGreyRgb));
      bed.Add(Image(kFace));
      bed.Add(AttitudeSprite());
      bed.View(1).value_y = pitch;
      bed.View(1).value_r = bank;
      Renderer renderer(store);
      renderer.Draw(bed.placement);
      ExpectBallInsideDisc(renderer.Picture(bed.placement), bank, IsFace);
    }
  }
}

// Sky and ground are told apart by which channel leads, with a margin. A blended pixel on the
// horizon may be neither.
bool Sky(Pixel p) { return p.b > p.r + 60; }
bool Ground(Pixel p) { return p.r > p.b + 40; }

TEST(RenderSprite, PitchMovesTheHorizonOnePixelPerDegreeAndBankTurnsItAnticlockwise) {
  HandGauge bed;
  BitmapStore store(VARN_ART_DIR);
  store.Add(kFace, 83, 83, Plain(83, 83, kGreyRgb));
  bed.Add(Image(kFace));
  bed.Add(AttitudeSprite());
  Renderer renderer(store);
  // Nose up 10: the horizon (texture row 127, one above the centre) 10 pixels lower.
  bed.View(1).value_y = 10;
  renderer.Draw(bed.placement);
  // Level, the horizon is at row 40; ten degrees at one pixel each bring it to 50. Row 48 is then
  // still sky and row 51 already ground.
  EXPECT_TRUE(Sky(At(renderer.Picture(bed.placement), 20, 48)));
  EXPECT_TRUE(Ground(At(renderer.Picture(bed.placement), 20, 51)));
  // Right wing down 20 degrees: the horizon rises on the right.
  bed.View(1).value_y = 0;
  bed.View(1).value_r = 20;
  renderer.Draw(bed.placement);
  // Columns 66 and 16 are 25 pixels either side of the centre, and 25 x tan 20 is 9.1, so 9. The
  // horizon is at row 31 on the right and 49 on the left, and each side is checked 4 pixels above
  // and below it.
  const int rise = static_cast<int>(std::lround(25 * std::tan(20 * M_PI / 180)));
  EXPECT_TRUE(Ground(At(renderer.Picture(bed.placement), 66, 40 - rise + 4)));
  EXPECT_TRUE(Sky(At(renderer.Picture(bed.placement), 66, 40 - rise - 4)));
  EXPECT_TRUE(Sky(At(renderer.Picture(bed.placement), 16, 40 + rise - 4)));
  EXPECT_TRUE(Ground(At(renderer.Picture(bed.placement), 16, 40 + rise + 4)));
}

TEST(RenderSprite, StandbyAttitudeBallStaysInsideItsWindow) {
  TestBed bed;
  Placement& attitude = bed.Place("Standby Attitude");
  BitmapStore store(VARN_ART_DIR);
  cairo_surface_t* face = store.Plain(0x3F10);
  ASSERT_NE(face, nullptr);
  for (double bank : {0.0, 45.0, 100.0, -170.0}) {
    // The real gauge limits the pitch itself, unlike the hand-built sprite above, whose values are
    // set directly.
    bed.Set(tokens::kPitch, 60.0);  // beyond the clamp of 43
    bed.Set(tokens::kBank, bank);
    bed.Update();
    Renderer renderer(store);
    renderer.Draw(attitude);
    cairo_surface_t* p = renderer.Picture(attitude);
    for (int y = 0; y < 83; ++y) {
      for (int x = 0; x < 83; ++x) {
        if (std::hypot(x - 41.5, y - 41.5) > 35) {
          // The gauge's own face picture is the reference: outside the window the drawn gauge must
          // match it whatever the bank.
          ASSERT_TRUE(Near(At(p, x, y), At(face, x, y), 2)) << x << "," << y << " bank " << bank;
        }
      }
    }
  }
}

// ---- incremental redraw ----------------------------------------------------------

std::vector<uint32_t> Pixels(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha is left out, so two pictures count as equal when their colours are.
      const Pixel p = At(s, x, y);
      out.push_back(static_cast<uint32_t>(p.r << 16 | p.g << 8 | p.b));
    }
  return out;
}

TEST(RenderIncremental, RedrawsOnlyWhatChangedAndMatchesAFullRedraw) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    TestBed bed;
    Placement& baro = bed.Place("Baro");
    BitmapStore store(VARN_ART_DIR);
    Renderer renderer(store, RenderOptions{false, scale});
    renderer.Attach(bed.host);
    bed.Set(tokens::kIndicatedAltitude, 17990);
    bed.Set(tokens::kBaroHpa, 1013.0);
    bed.Update();
    EXPECT_GT(renderer.Draw(baro), 0);
    EXPECT_TRUE((baro.views[1].element->flags & DRAW_DRAWN) != 0) << "the host sets the drawn marker";
    EXPECT_EQ(renderer.Draw(baro), 0) << "nothing changed: nothing drawn";
    bed.Update();
    // The update before this runs the gauge's callbacks again, but as their results are the same,
    // Draw() must still return 0.
    EXPECT_EQ(renderer.Draw(baro), 0) << "an update that changes nothing costs nothing";
    // Climbing through 18000 ft the window flashes; the knob turns with a lower setting.
    bed.Set(tokens::kIndicatedAltitude, 18500);
    bed.Set(tokens::kBaroHpa, 990.0);
    for (int step = 0; step < 30; ++step) {
      bed.Update();
      renderer.Draw(baro);
      // A renderer that has drawn nothing yet has to draw everything, which makes its picture the
      // reference. Comparing at each update pins a stale area to the update that left it.
      Renderer full(store, RenderOptions{false, scale});
      full.Draw(baro);
      ASSERT_EQ(Pixels(renderer.Picture(baro)), Pixels(full.Picture(baro))) << "update " << step;
    }
  }
}

// Passing over a gauge none of whose elements changed since the last draw
// (the host's marks) draws what drawing every gauge at every update draws:
// the default flight's first 5000 updates flown twice, by day and by night,
// with a failure set and cleared, each gauge's picture compared as it goes;
// at scale 1 and at 2, and at 2 beside a renderer at 1 drawn after it that
// sets the drawn markers (as the browser cockpit draws for pages at two
// scales).
TEST(RenderIncremental, PassingOverUnchangedGaugesDrawsWhatDrawingEveryGaugeDraws) {
  BitmapStore store(VARN_ART_DIR);
  // Runs the flight on a test bed of its own and returns samples of the gauges' pictures in a
  // fixed order, so two runs can be compared index by index. every_gauge chooses between drawing
  // each placement and DrawWindows(), which may pass gauges over.
  auto fly = [&](bool every_gauge, int scale, bool beside = false) {
    TestBed bed;
    bed.host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
    // The third option is off when at1 draws too, which leaves setting the drawn markers to at1.
    Renderer renderer(store, RenderOptions{false, scale, !beside});
    Renderer at1(store);
    renderer.Attach(bed.host);
    // Takes the first key with action 3, as that visibly removes an element. It stays 0 if no
    // gauge has one, and then no failure is set.
    uint32_t failure = 0;
    for (auto& p : bed.host.placements()) {
      for (const ElementView& view : p->views) {
        for (const FailureRecord* f = view.element->failures; failure == 0 && f != nullptr && f->key != 0; ++f) {
          if (f->action == 3) failure = f->key;
        }
      }
    }
    std::vector<std::vector<uint32_t>> pictures;
    // The subscription is kept in a variable that lives until RunScript() has returned, as the
    // drawing happens inside that call.
    const CycleSubscription drawing = bed.host.SubscribeCycleEnd([&](Host& h) {
      const int64_t cycle = h.cycle();
      if (cycle > (scale == 1 ? 5000 : 2000)) return;  // the climb and the cruise's first minutes
      // Both renderers get the same night setting and failure, so that they differ only in scale
      // and markers.
      for (Renderer* r : {&renderer, &at1}) {
        // 300 cycles of day, then 300 of night. The failure below switches every 250, so the first
        // 600 cycles already hold all four combinations.
        r->options().night = cycle % 600 >= 300;
        if (failure != 0) r->SetFailure(failure, cycle / 250 % 2 == 1);
      }
      if (every_gauge) {
        for (auto& p : h.placements()) renderer.Draw(*p);
      } else {
        renderer.DrawWindows(h);
      }
      // Comes after the first renderer's draw in the same cycle. The other way round, at1 would
      // set the markers before that renderer had looked at the gauges.
      if (beside) at1.DrawWindows(h);
      // Drawing happens in each cycle but pictures are kept only every 37th. As 37 shares no
      // factor with 600 or 500, the samples fall at shifting points of the night and failure
      // periods.
      if (cycle % 37 != 0) return;
      for (auto& p : h.placements()) pictures.push_back(Pixels(renderer.Picture(*p)));
    });
    std::ostringstream out;
    RunScript(bed.host, ParseScript(kDefaultFlight, "default flight"), out, nullptr);
    return pictures;
  };
  struct Case {
    int scale;
    bool beside;
  } cases[] = {{1, false}, {2, false}, {2, true}};
  std::map<int, std::vector<std::vector<uint32_t>>> every_gauge;
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.beside ? " beside a renderer at 1" : ""));
    // The reference flight is flown once per scale. Both cases at scale 2 are compared with the
    // same run, in which at1 draws nothing.
    if (every_gauge.count(c.scale) == 0) every_gauge[c.scale] = fly(true, c.scale);
    const std::vector<std::vector<uint32_t>> passing_over = fly(false, c.scale, c.beside);
    const std::vector<std::vector<uint32_t>>& each = every_gauge[c.scale];
    ASSERT_EQ(passing_over.size(), each.size());
    // Guards against a comparison that passes because hardly any pictures were taken.
    ASSERT_GT(passing_over.size(), 100u);
    for (size_t i = 0; i < passing_over.size(); ++i) ASSERT_EQ(passing_over[i], each[i]) << "picture " << i;
  }
}

// ---- placement size ----------------------------------------------------------

// A gauge killed while the panel runs takes what was drawn for it along: a
// copy of another gauge placed after it (which may take its memory, and has
// as many elements) is drawn at its own size, as a fresh renderer draws it.
TEST(RenderPlacement, AGaugePlacedAfterOneKilledIsDrawnAsItself) {
  TestBed bed;
  bed.host.Place("Lights switches", 20, 20, std::nullopt, "Main", 150, 41);
  bed.host.Place("Radio", 20, 80, std::nullopt, "Main", 222, 103);
  // Counted before the script runs, because the gauge is gone afterwards.
  const size_t killed_elements = bed.host.Find("Lights switches")->views.size();
  BitmapStore store(VARN_ART_DIR);
  Renderer renderer(store);
  renderer.Attach(bed.host);
  bed.Update();
  // Draws both gauges first, so that the renderer holds a picture for the one about to be killed.
  renderer.DrawWindows(bed.host);
  std::ostringstream out;
  RunScript(bed.host, ParseScript("kill \"Lights switches\" 0\nplace XPNDR 132 183\nupdate 1\n", "s"), out, nullptr);
  renderer.DrawWindows(bed.host);
  Placement& xpndr = *bed.host.Find("XPNDR");
  // The case needs equal counts: with a different number of elements, the count alone would give
  // the new gauge away.
  ASSERT_EQ(xpndr.views.size(), killed_elements) << "as many elements as the gauge killed";
  Renderer fresh(store);
  fresh.Draw(xpndr);
  ASSERT_NE(renderer.Picture(xpndr), nullptr);
  EXPECT_EQ(renderer.GaugeSize(xpndr), fresh.GaugeSize(xpndr));
  EXPECT_EQ(Pixels(renderer.Picture(xpndr)), Pixels(fresh.Picture(xpndr)));
}

TEST(RenderPlacement, WithoutAHeightAPlacementKeepsItsPicturesProportions) {
  TestBed bed;
  Placement& given = bed.host.Place("Baro", 0, 0, std::nullopt, "Main", 92, 107);
  Placement& own = bed.host.Place("Baro", 0, 0);
  // 67 x 116 / 58 is exactly 134. The placement before it has to round 106.3 down.
  Placement& wide = bed.host.Place("Baro", 0, 0, std::nullopt, "Main", 116);
  EXPECT_EQ(given.h, 107);
  EXPECT_EQ(own.w, 92) << "the gauge's own width";
  EXPECT_EQ(own.h, 106) << "67 x 92 / 58";
  EXPECT_EQ(wide.h, 134);
}

// ---- varn-panel render --------------------------------------------------------

TEST(RenderCommand, WritesEachSnapshotAnIndexAndEveryWindow) {
  const fs::path dir = fs::path(testing::TempDir()) / "varn_render_test";
  // Files left from an earlier run would otherwise satisfy the checks for existence.
  fs::remove_all(dir);
  const fs::path script = fs::path(testing::TempDir()) / "snapshots.vps";
  // The stream is a temporary and closes at the end of the statement, so the script is complete on
  // disk before the command reads it.
  std::ofstream(script) << "set 74 19000\nupdate 3\nsnapshot \"Above <FL180>\"\nfailure 21 on\n"
                           "update 2\nsnapshot \"Window failed\"\n";
  const std::string command = std::string(VARN_PANEL_PATH) + " render --panel " VARN_FIXTURES
                              "/two_windows.cfg --script " + script.string() + " --out " + dir.string() +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Names beginning with a number belong to a snapshot and combine its number, its caption and the
  // window. Those without one are the windows as they stand at the end of the script.
  for (const char* file : {"01-above-fl180-glareshield.png", "01-above-fl180-pedestal.png",
                           "02-window-failed-glareshield.png", "glareshield.png", "pedestal.png", "index.html"}) {
    EXPECT_TRUE(fs::exists(dir / file)) << file << " in " << dir;
  }
  std::ifstream index(dir / "index.html");
  std::stringstream html;
  html << index.rdbuf();
  EXPECT_NE(html.str().find("1. Above &lt;FL180&gt;"), std::string::npos) << html.str();
  EXPECT_LT(html.str().find("Above"), html.str().find("Window failed")) << "in order";
}

TEST(RenderCommand, EveryWindowGetsAFileOfItsOwn) {
  const fs::path dir = fs::path(testing::TempDir()) / "varn_render_titles";
  fs::remove_all(dir);
  const fs::path script = fs::path(testing::TempDir()) / "titles.vps";
  std::ofstream(script) << "update 1\nsnapshot \"Now\"\ndump\n";
  const std::string command = std::string(VARN_PANEL_PATH) + " render --panel " VARN_FIXTURES
                              "/window_titles.cfg --script " + script.string() + " --out " + dir.string() +
                              " 2>/dev/null";
  // The dump goes to standard output, so it is read through a pipe here, where the test before
  // threw the output away.
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string dump;
  char chunk[4096];
  // Reads until the command closes its output. Closing the pipe earlier could stop the command
  // while it is still writing.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) dump.append(chunk, n);
  ASSERT_EQ(pclose(out), 0);
  for (const char* file : {"radio-window00.png", "radio.png", "\u043F\u044C\u0435\u0434\u0435\u0441\u0442\u0430\u043B.png",
                           "\u043F\u0443\u043B\u044C\u0442.png", "radio-window04.png", "pi\u00E9destal.png",
                           "01-now-radio-window00.png", "01-now-radio.png", "01-now-pi\u00E9destal.png"}) {
    EXPECT_TRUE(fs::exists(dir / file)) << file;
  }
  size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(dir)) pictures += entry.path().extension() == ".png";
  EXPECT_EQ(pictures, 12u) << "six windows, at the snapshot and at the end";
  // The file name has the title in lower case, the dump has it as written.
  EXPECT_NE(dump.find("\"window\":\"Pi\u00E9destal\""), std::string::npos) << "the dump keeps the title's characters";
}

// Pictures that cannot be written are refused with the file's name: a
// folder that cannot be made, a folder where a picture or the index goes.
// The captions and the title are HTML-escaped in the index.
TEST(RenderCommand, PicturesThatCannotBeWrittenAreRefusedByName) {
  const fs::path dir = platform::MakePrivateDir("varn-pictures");
  ASSERT_FALSE(dir.empty());
  TestBed bed(false);
  bed.Place("Baro");
  BitmapStore store(VARN_ART_DIR);
  Renderer renderer(store);
  renderer.Attach(bed.host);
  bed.Update();
  // Gives the refusal's message, or an empty string if nothing was refused, which then fails the
  // checks on its text. Exceptions other than UserError pass through and fail the test.
  auto refusal = [](const std::function<void()>& act) -> std::string {
    try {
      act();
    } catch (const UserError& e) {
      return e.what();
    }
    return "";
  };
  std::ofstream(dir / "file") << "x";
  // Building the object succeeds even though a plain file stands where a folder is needed; the
  // refusal comes with the first write.
  FlightPictures under_a_file(renderer, dir / "file" / "pictures");
  EXPECT_EQ(refusal([&] { under_a_file.WriteWindows(bed.host); }).rfind((dir / "file" / "pictures").string() +
                                                                         ": cannot create the picture folder: ", 0),
            0u);

  FlightPictures pictures(renderer, dir / "out");
  EXPECT_FALSE(pictures.WriteIndex("none")) << "no snapshot, no index";
  // A folder with something in it takes the picture's name, so no file can be written there or
  // moved over it.
  fs::create_directories(dir / "out" / "01-first.png" / "kept");
  fs::create_directories(dir / "out" / "main.png" / "kept");
  const std::string snapshot = refusal([&] { pictures.Snapshot(bed.host, "First"); });
  EXPECT_EQ(snapshot.rfind("varn-panel: ", 0), 0u) << snapshot;
  EXPECT_NE(snapshot.find("01-first.png"), std::string::npos) << snapshot;
  const std::string windows = refusal([&] { pictures.WriteWindows(bed.host); });
  EXPECT_NE(windows.find("main.png"), std::string::npos) << windows;
  // A refused snapshot is not counted, so the next one is number 1 again, as its caption in the
  // index shows.
  EXPECT_EQ(pictures.count(), 0u);

  pictures.Snapshot(bed.host, "Tom & \"Jerry\"");
  ASSERT_TRUE(pictures.WriteIndex("A & \"B\""));
  std::ifstream index(dir / "out" / "index.html");
  std::stringstream html;
  html << index.rdbuf();
  EXPECT_NE(html.str().find("<title>A &amp; &quot;B&quot;</title>"), std::string::npos) << html.str();
  EXPECT_NE(html.str().find("1. Tom &amp; &quot;Jerry&quot; &mdash;"), std::string::npos) << html.str();
  // The index just written has to go before a folder can take its name.
  fs::remove(dir / "out" / "index.html");
  fs::create_directories(dir / "out" / "index.html" / "kept");
  const std::string again = refusal([&] { pictures.WriteIndex("A"); });
  EXPECT_EQ(again.rfind("varn-panel: ", 0), 0u) << again;
  EXPECT_NE(again.find("index.html"), std::string::npos) << again;
  EXPECT_TRUE(fs::exists(dir / "out" / "index.html" / "kept"));
  fs::remove_all(dir);
}

TEST(RenderCommand, FileNamesComeFromTheTitlesAndNeverRepeat) {
  EXPECT_EQ(FileSlug("Climb through 18000 ft"), "climb-through-18000-ft");
  // Letters outside ASCII are kept and put in lower case, while the run of spaces and dash between
  // the words becomes one hyphen.
  EXPECT_EQ(FileSlug("\u041F\u0443\u043B\u044C\u0442 \u2014 \u00C9tat"), "\u043F\u0443\u043B\u044C\u0442-\u00E9tat");
  EXPECT_EQ(FileSlug("!!"), "panel");
  // Titles are numbered in order once their slugs collide, starting at 2 for the second. "!" and
  // "?" leave no characters, so both fall back to "panel" and are numbered in the same way.
  EXPECT_EQ(WindowFileSlugs({"Radio", "Radio!", "radio", "!", "?"}),
            (std::vector<std::string>{"radio", "radio-2", "radio-3", "panel", "panel-2"}));
}
}  // namespace
