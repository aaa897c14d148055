/*
 * Draws the gauges from their elements' current values and composes them into window pictures,
 * repainting just the areas that changed. BitmapStore supplies each bitmap plain and with black
 * made transparent. Draw measures a placement's elements, compares them with what was last drawn
 * and repaints the differing boxes on the gauge's own canvas; DrawWindows then copies the changed
 * gauges into their windows and records the areas under a rising paint count, which
 * WindowPaintedSince answers from. Needle angles advance separately, in Track, normally at each
 * cycle end once Attach was called. SetWindows or ShareWindows gives the windows their frames and
 * backgrounds.
 */
#include "host/render/render.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <tuple>

#include "host/errors.h"
#include "host/host.h"
#include "host/io/bmp.h"
#include "host/io/panel.h"
#include "host/io/whole_file.h"
#include "resources/bitmap_list.h"

namespace fs = std::filesystem;

namespace {
constexpr double kPi = 3.14159265358979323846;
// How much of an unlit element's colour is left at night.
constexpr double kNightDim = 0.72;
// The panel paint around the gauges of a window, and the margin.
constexpr double kWindowPaint[3] = {0.17, 0.19, 0.21};
constexpr int kWindowMargin = 12;
// Offsets beyond this many pixels are out of every picture anyway.
constexpr double kFarAway = 100000.0;

// A finite offset within reach of every picture: not-a-number and the
// infinities give 0.
double Drawable(double v) {
  // Callers cast the result to int, which is undefined for values out of range; the clamp keeps
  // the cast valid.
  if (!std::isfinite(v)) return 0.0;
  return std::clamp(v, -kFarAway, kFarAway);
}

// Normalised to (-180, 180]: exactly half a turn goes clockwise.
double ShorterArc(double degrees) {
  // From 10 to 350 degrees the difference 340 becomes -20; -180 becomes 180.
  double d = std::fmod(degrees, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Boxes are in the gauge's own pixels, before the render scale.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  // With exclusive ends, boxes that merely touch do not meet: one ending at 10 and one starting at
  // 10 share no pixel.
  bool Meets(const Box& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Rounds outward and adds one pixel on each side, since filtered edges reach past the exact
// rectangle: 10.2 to 19.5 becomes 9 to 21.
Box BoxOf(double x0, double y0, double x1, double y1) {
  return Box{static_cast<int>(std::floor(Drawable(x0))) - 1, static_cast<int>(std::floor(Drawable(y0))) - 1,
             static_cast<int>(std::ceil(Drawable(x1))) + 1, static_cast<int>(std::ceil(Drawable(y1))) + 1};
}

// Makes a new surface that the caller must destroy. The top byte of each pixel is ignored; `keyed`
// turns pure black wholly transparent, and all other pixels are opaque.
cairo_surface_t* RgbSurface(int w, int h, const std::function<uint32_t(int, int)>& pixel, bool keyed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    // The stride is in bytes and chosen by cairo, so rows are found through it and not through the
    // width.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t rgb = pixel(x, y) & 0xFFFFFF;
      row[x] = keyed && rgb == 0 ? 0u : 0xFF000000u | rgb;
    }
  }
  // Cairo must be told that the pixels were written behind its back, or it may go on using older
  // contents.
  cairo_surface_mark_dirty(s);
  return s;
}

// "Quartz" and "Lucida Console" are the simulator's faces; these are the
// faces this host draws them in.
const char* DrawnFace(const char* face) {
  if (std::strcmp(face, "Quartz") == 0) return "DSEG7 Classic";
  if (std::strcmp(face, "Lucida Console") == 0) return "DejaVu Sans Mono";
  return face;
}
}  // namespace

// ---- bitmaps -------------------------------------------------------------

BitmapStore::BitmapStore(fs::path folder) : folder_(std::move(folder)) {}

// Failed loads leave entries with null surfaces, hence the tests.
BitmapStore::~BitmapStore() {
  for (auto& [id, e] : entries_) {
    if (e.plain != nullptr) cairo_surface_destroy(e.plain);
    if (e.keyed != nullptr) cairo_surface_destroy(e.keyed);
  }
}

// Puts a picture under the id in place of a file, replacing whatever was there, a failed load
// included. Surfaces handed out earlier for this id are released here, so they must not be kept
// across the call. `rgb` holds the rows one after another, `width` values each.
void BitmapStore::Add(uint32_t id, int width, int height, const std::vector<uint32_t>& rgb) {
  Entry& e = entries_[id];
  if (e.plain != nullptr) cairo_surface_destroy(e.plain);
  if (e.keyed != nullptr) cairo_surface_destroy(e.keyed);
  auto pixel = [&](int x, int y) { return rgb.at(static_cast<size_t>(y) * width + x); };
  e.plain = RgbSurface(width, height, pixel, false);
  e.keyed = RgbSurface(width, height, pixel, true);
}

// Gives the entry with both surfaces made, or null when there is no picture for the id.
BitmapStore::Entry* BitmapStore::Load(uint32_t id) {
  auto it = entries_.find(id);
  if (it != entries_.end()) return it->second.plain != nullptr ? &it->second : nullptr;
  // The entry is made before the file is tried, so a failure is remembered and the disk is not
  // asked again at each draw.
  Entry& e = entries_[id];
  if (folder_.empty()) return nullptr;
  char stem[9];
  BitmapFileStem(id, stem);
  const fs::path path = folder_ / "png" / (std::string(stem) + ".png");
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(png);
  const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  };
  e.plain = RgbSurface(w, h, pixel, false);
  e.keyed = RgbSurface(w, h, pixel, true);
  // RgbSurface copied the pixels, so the decoded file is no longer needed.
  cairo_surface_destroy(png);
  return &e;
}

// The surface stays the store's: callers must not destroy it.
cairo_surface_t* BitmapStore::Keyed(uint32_t id) {
  Entry* e = Load(id);
  return e != nullptr ? e->keyed : nullptr;
}

cairo_surface_t* BitmapStore::Plain(uint32_t id) {
  Entry* e = Load(id);
  return e != nullptr ? e->plain : nullptr;
}

// Asking for the size loads the picture if it is not loaded yet.
std::optional<std::pair<int, int>> BitmapStore::Size(uint32_t id) {
  cairo_surface_t* s = Plain(id);
  if (s == nullptr) return std::nullopt;
  return std::make_pair(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
}

// The folder beside the program wins when it holds a png folder. The fallback is returned without
// a test that it exists; bitmaps not found there simply load as null.
fs::path DefaultArtFolder(const fs::path& program_dir) {
  std::error_code ec;
  if (fs::exists(program_dir / "art" / "png", ec)) return program_dir / "art";
#ifdef VARN_DEFAULT_ART_DIR
  return VARN_DEFAULT_ART_DIR;
#else
  return program_dir / "art";
#endif
}

// Returns an empty string on success and the message otherwise. A null surface is an accepted
// input and gives a message.
std::string WritePng(cairo_surface_t* surface, const fs::path& path) {
  if (surface == nullptr) return "cannot write " + path.string() + ": nothing was drawn";
  WholeFile file(path);
  if (!file.ok()) return file.error();
  // Cairo calls this with successive pieces of the encoded file; reporting a write error makes it
  // stop.
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    std::ostream& out = *static_cast<std::ostream*>(closure);
    out.write(reinterpret_cast<const char*>(data), length);
    return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  };
  if (cairo_surface_write_to_png_stream(surface, write, &file.out()) != CAIRO_STATUS_SUCCESS) {
    // Not committed: nothing is left under the name.
    const int err = errno;
    // A stream still good means that cairo itself failed, so the system's error text would say
    // nothing about the cause.
    return "cannot write " + path.string() + ": " + (file.out() ? "the picture cannot be encoded" : std::strerror(err));
  }
  return file.Commit() ? "" : file.error();
}

// Fontconfig answers with the nearest face it has even when the one asked for is absent, so the
// family name of the match is compared with the request.
std::vector<std::string> MissingFaces() {
  std::vector<std::string> missing;
  for (const char* face : {"DSEG7 Classic", "DejaVu Sans Mono"}) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    // The family text belongs to `match`, so it is compared before the pattern is destroyed.
    const bool found = match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                       std::strcmp(reinterpret_cast<const char*>(family), face) == 0;
    if (!found) missing.push_back(face);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  return missing;
}

// For the very end: no cairo object may be alive any more. Cairo goes first because its font
// caches hold fontconfig's objects.
void ReleaseDrawingCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

// ---- needles -------------------------------------------------------------

namespace {
// A null table counts as empty, whatever its count says.
size_t TableCount(const Needle& needle) { return needle.table != nullptr ? needle.table_count : 0; }
}  // namespace

// Tells whether the stored angles still belong to this needle, by its pivot and each point. A
// point whose value is not a number never compares equal, so such a table is worked out again each
// time.
bool NeedleAngles::Fits(const Needle& needle) const {
  if (needle.header.x != x || needle.header.y != y || TableCount(needle) != points.size()) return false;
  for (size_t i = 0; i < points.size(); ++i) {
    const NonlinearityPoint& p = needle.table[i];
    if (p.x != points[i].x || p.y != points[i].y || !(p.value == points[i].value)) return false;
  }
  return true;
}

// Copies the table, so later changes in the needle's own memory can be noticed by Fits.
void NeedleAngles::Take(const Needle& needle) {
  const size_t n = TableCount(needle);
  x = needle.header.x;
  y = needle.header.y;
  points.assign(needle.table, needle.table + n);
  angles.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double dx = needle.table[i].x - needle.header.x;
    const double dy = needle.table[i].y - needle.header.y;
    // Degrees clockwise from 12 o'clock, with y growing downwards: a point straight above the
    // pivot gives 0, one to its right 90.
    const double a = std::atan2(dx, -dy) * 180.0 / kPi;
    // Each angle continues from the one before by the shorter way instead of wrapping: 170
    // followed by -170 is stored as 190, so a value halfway between points to 180 and not to 0.
    angles[i] = i == 0 ? a : angles[i - 1] + ShorterArc(a - angles[i - 1]);
  }
}

// Without a table the value is the angle itself. With points at values 0 and 100 and angles 0 and
// 90, the value 50 gives 45, less 90 is -45. Not-a-number gives no angle, and the caller keeps the
// old one.
std::optional<double> NeedleTurn(const NeedleAngles& table, double value) {
  if (std::isnan(value)) return std::nullopt;
  const size_t n = table.angles.size();
  if (n == 0) return Drawable(value);
  const std::vector<double>& angle = table.angles;
  const std::vector<NonlinearityPoint>& point = table.points;
  auto along = [&](size_t i, double v) {
    const double v0 = point[i].value, v1 = point[i + 1].value;
    // Two points of equal value would divide by zero; the first one's angle is taken.
    if (v1 == v0) return angle[i];
    return angle[i] + (v - v0) / (v1 - v0) * (angle[i + 1] - angle[i]);
  };
  // A table with one point holds the needle at that angle for all values.
  double a = angle[0];
  if (n >= 2) {
    const double first = point[0].value, second = point[1].value;
    bool found = false;
    // A negative product means that the value lies on the far side of the first point, for rising
    // and falling tables alike: with 100 then 50, the value 120 gives 20 * -50. The first
    // segment's line is carried on outward.
    if ((value - first) * (second - first) < 0) {
      a = along(0, value);  // before the first point
      found = true;
    }
    // The first segment that holds the value wins, which settles tables whose values rise and fall
    // again.
    for (size_t i = 0; !found && i + 1 < n; ++i) {
      const double lo = std::min(point[i].value, point[i + 1].value);
      const double hi = std::max(point[i].value, point[i + 1].value);
      if (value >= lo && value <= hi) {
        a = along(i, value);
        found = true;
      }
    }
    if (!found) a = along(n - 2, value);  // beyond the last point
  }
  // The bitmap as drawn points to 3 o'clock, 90 degrees from 12.
  return Drawable(a - 90.0);
}

// Works the angles out anew at each call; repeated draws go through NeedleTableOf instead.
std::optional<double> NeedleTurn(const Needle& needle, double value) {
  NeedleAngles table;
  table.Take(needle);
  return NeedleTurn(table, value);
}

// ---- the renderer ----------------------------------------------------------

// What an element looked like when it was last drawn.
struct Renderer::ElementState {
  // False until the element is first measured; then NoteDirty treats it as changed.
  bool valid = false;
  bool shown = false;  // neither hidden nor failed
  bool dim = false;
  // Slider: offsets in pixels. Needle: a is the angle. Moving image: places from 0 to 1. Sprite: a
  // and b shift, c is the turn.
  double a = 0, b = 0, c = 0;  // value(s) or angle, by kind
  int picture = 0;
  uint32_t colour = 0;
  std::string text;
  Box box;

  bool operator==(const ElementState& o) const {
    // Not-a-number counts as equal to itself here; otherwise one such value would repaint its
    // element at every draw.
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return shown == o.shown && dim == o.dim && same(a, o.a) && same(b, o.b) && same(c, o.c) &&
           picture == o.picture && colour == o.colour && text == o.text && box.x0 == o.box.x0 &&
           box.y0 == o.box.y0 && box.x1 == o.box.x1 && box.y1 == o.box.y1;
  }
};

struct Renderer::GaugeState {
  // Owned; w * scale by h * scale device pixels, while w and h are the gauge's own size.
  cairo_surface_t* canvas = nullptr;
  int w = 0, h = 0;
  // One state per view, in the same order, as of the last repaint.
  std::vector<ElementState> drawn;
  std::vector<Box> dirty;  // the areas the draw under way repaints
  bool changed = false;    // since the window last took the picture
  // The host's look it was last brought up to date at, by which night and
  // failures.
  bool looked = false;
  uint64_t look = 0;
  bool look_night = false;
  uint64_t look_failures = 0;
  ~GaugeState() {
    if (canvas != nullptr) cairo_surface_destroy(canvas);
  }
};

struct Renderer::WindowState {
  cairo_surface_t* surface = nullptr;
  int w = 0, h = 0;
  uint64_t painted = 0;  // the renderer's paint count when its picture was last painted
  // The areas painted, each with the paint count that painted it: all of
  // those after the count `known_after`, the newest last.
  static constexpr size_t kMostAreas = 512;
  std::deque<std::pair<uint64_t, PictureArea>> areas;
  uint64_t known_after = 0;
  // Counts must not go down from call to call. When the list is full and its oldest count is 7,
  // all areas of paint 7 go and known_after becomes 7, so a question about the time before it can
  // no longer be answered from the list.
  void Painted(uint64_t count, const PictureArea& area) {
    if (areas.size() == kMostAreas) {
      known_after = areas.front().first;
      // The rest of that paint's areas go with it.
      while (!areas.empty() && areas.front().first == known_after) areas.pop_front();
    }
    areas.emplace_back(count, area);
  }
  ~WindowState() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

// A window the panel file describes: its frame and its background picture.
struct Renderer::WindowLook {
  WindowFrame frame;
  // Holds one reference of its own, which the destructor gives back; ShareWindows adds a reference
  // for each further holder.
  cairo_surface_t* background = nullptr;
  ~WindowLook() {
    if (background != nullptr) cairo_surface_destroy(background);
  }
};

// The scale is brought into range once, and the options are made to agree with it, so canvases and
// windows use one value.
Renderer::Renderer(BitmapStore& store, RenderOptions options)
    : store_(store), options_(options), scale_(std::clamp(options.scale, 1, kMostRenderScale)) {
  options_.scale = scale_;
}
// Defined here, where the state types held by unique_ptr are complete.
Renderer::~Renderer() = default;

void Renderer::SetFailure(uint32_t key, bool active) {
  const bool changed = active ? failures_.insert(key).second : failures_.erase(key) != 0;
  // Counts real changes and not calls; DrawWindows measures a gauge again when this number differs
  // from the one it saw.
  if (changed) ++failures_changed_;
}

bool Renderer::Failed(const ElementHeader* e) const {
  // The list ends at a null pointer or at key 0. Just the records with action 3 take the element
  // out of the picture.
  for (const FailureRecord* f = e->failures; f != nullptr && f->key != 0; ++f) {
    if (f->action == 3 && failures_.count(f->key) != 0) return true;
  }
  return false;
}

// Moves each needle of the placement one step towards its value and returns whether one of them
// turned. The angle reached is kept in the element, so each call advances a limited needle
// further; calling it more often makes such needles faster.
bool Renderer::Track(Placement& p) {
  bool turned = false;
  for (ElementView& view : p.views) {
    if (view.element->kind != ElementKind::Needle) continue;
    auto* needle = reinterpret_cast<Needle*>(view.element);
    NeedleAngles& table = NeedleTableOf(*needle);
    const std::optional<double> target = NeedleTurn(table, view.value);
    if (!target) continue;  // NaN keeps the previous angle
    // Before its first placing a needle has no angle to start from, so it jumps straight to the
    // target.
    const bool placed = needle->host_work[0] != 0;
    double turn = *target;
    if (placed && needle->max_turn != 0) {
      // The step takes the shorter way round: from 170 to a target of -170 it is 20, and with
      // max_turn 6 the needle goes to 176.
      const double step = ShorterArc(*target - needle->host_angle);
      const double limit = needle->max_turn;
      if (std::fabs(step) > limit) turn = needle->host_angle + (step > 0 ? limit : -limit);
    }
    turned = turned || !placed || turn != needle->host_angle;
    needle->host_angle = turn;
    needle->host_work[0] = 1;
  }
  return turned;
}

NeedleAngles& Renderer::NeedleTableOf(const Needle& needle) {
  // Needles of placements long gone leave entries behind; a panel has far
  // fewer than this.
  if (needle_tables_.size() > kMostNeedleTables) needle_tables_.clear();
  // The key is an address, which another needle may come to use later; Fits compares the contents,
  // so a stale entry is replaced and not used.
  NeedleAngles& table = needle_tables_[&needle];
  if (!table.Fits(needle)) table.Take(needle);
  return table;
}

void Renderer::Track(Host& host) {
  bool turned = false;
  // Track stands on the left of the || so that it runs for each placement even after one has
  // turned.
  for (auto& p : host.placements()) turned = Track(*p) || turned;
  if (turned) host.Touch();  // the angles are the elements' own fields
}

void Renderer::Attach(Host& host) {
  // The callback holds this renderer's address, so the renderer must stay where it is while
  // subscribed.
  tracking_ = host.SubscribeCycleEnd([this](Host& h) { Track(h); });
}

// Drops all canvases and window surfaces, so pointers from Picture and WindowPicture end here. The
// next DrawWindows builds everything anew.
void Renderer::Invalidate() {
  gauges_.clear();
  windows_.clear();
}

// A gauge is drawn at the size of its first element's bitmap and scaled to its place later.
// Without that bitmap the placed size serves, at least 1 by 1 so that the later division by it is
// valid.
std::pair<int, int> Renderer::OwnSize(const Placement& p) {
  const uint32_t root = p.views.empty() ? NO_BITMAP : p.views[0].element->bitmap;
  const auto size = store_.Size(root);
  return size ? *size : std::make_pair(std::max(p.w, 1), std::max(p.h, 1));
}

Renderer::GaugeState& Renderer::StateOf(Placement& p) {
  // The address is part of the key beside the id, so placements sharing an id keep separate
  // canvases.
  std::unique_ptr<GaugeState>& g = gauges_[GaugeKey{p.id, &p}];
  if (!g) {
    g = std::make_unique<GaugeState>();
    std::tie(g->w, g->h) = OwnSize(p);
    g->canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, g->w * scale_, g->h * scale_);
    // Sized once: Draw indexes this by view, so a placement must not gain views while its state is
    // kept.
    g->drawn.resize(p.views.size());
  }
  return *g;
}

// Null until the placement was first drawn; the surface remains the renderer's.
cairo_surface_t* Renderer::Picture(const Placement& p) {
  auto it = gauges_.find(GaugeKey{p.id, &p});
  return it != gauges_.end() ? it->second->canvas : nullptr;
}

std::pair<int, int> Renderer::GaugeSize(const Placement& p) {
  auto it = gauges_.find(GaugeKey{p.id, &p});
  if (it == gauges_.end()) return {p.w, p.h};
  return {it->second->w, it->second->h};
}

namespace {
// A string's box, text and font size.
struct FontFit {
  // The size to set on the context, and the height of an "8" at that size.
  double size;
  double digit_height;
};

// Measures an "8" at size 100 and scales it to fit. With an advance of 80 and a height of 100,
// five characters in a 42 by 20 box allow 40 / 400 * 100 = 10 by width and 14.4 by height, so 10
// is taken. The context is left at size 100: the caller sets the result.
FontFit FitFont(cairo_t* cr, const StringElement& s, const char* face) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                         s.weight >= 700 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 100.0);
  cairo_text_extents_t digit;
  cairo_text_extents(cr, "8", &digit);
  const double count = std::max<uint32_t>(s.char_count, 1);
  const double per_char = std::max(digit.x_advance, 1.0);
  const double by_width = (static_cast<double>(s.box_w) - 2.0) / (count * per_char) * 100.0;
  const double by_height = (static_cast<double>(s.box_h) * 0.72) / std::max(digit.height, 1.0) * 100.0;
  const double size = std::max(1.0, std::min(by_width, by_height));
  return FontFit{size, digit.height * size / 100.0};
}

void SetRgb(cairo_t* cr, uint32_t colour, double factor) {
  // Red is in the lowest byte: 0x0000FF is pure red.
  const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = ((colour >> 16) & 0xFF) / 255.0;
  cairo_set_source_rgb(cr, r * factor, g * factor, b * factor);
}
}  // namespace

namespace {
// The picture, drawn with its top left corner at x, y. Enlarged (a scale
// above 1) its edge pixels reach its edges: it is filled over its own
// rectangle, its border padded rather than faded into nothing.
void PaintImage(cairo_t* cr, cairo_surface_t* img, double x, double y, bool enlarged) {
  if (img == nullptr) return;
  cairo_set_source_surface(cr, img, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  if (!enlarged) {
    cairo_paint(cr);
    return;
  }
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(img), cairo_image_surface_get_height(img));
  cairo_fill(cr);
}

// A position on whole device pixels: at scale 1 whole pixels.
double Snapped(double v, int scale) { return std::round(v * scale) / scale; }

void PaintNeedle(cairo_t* cr, const ElementHeader* e, cairo_surface_t* img, double angle) {
  if (img == nullptr) return;
  // The order matters: the origin goes to the pivot, the turn is made about it, and the picture is
  // then placed so that its own pivot pixel lies there.
  cairo_translate(cr, e->x, e->y);
  cairo_rotate(cr, angle * kPi / 180.0);
  cairo_set_source_surface(cr, img, -e->offset_x, -e->offset_y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
}

// Whether the current face draws the character itself (rather than its
// empty-box glyph).
bool FaceHas(cairo_t* cr, const std::string& ch) {
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, ch.data(),
                                                                 static_cast<int>(ch.size()), &glyphs, &count,
                                                                 nullptr, nullptr, nullptr);
  // Glyph 0 is a font's sign for a missing character.
  const bool has = status == CAIRO_STATUS_SUCCESS && count > 0 && glyphs[0].index != 0;
  cairo_glyph_free(glyphs);
  return has;
}

// One byte of a text as UTF-8 (the module's texts are single bytes; above
// 0x7F Latin-1).
std::string Utf8Of(unsigned char b) {
  if (b < 0x80) return std::string(1, static_cast<char>(b));
  return std::string{static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
}

// A seven-segment window's text: DSEG draws what it has; what it lacks is
// drawn here as such a display shows it, in a digit's cell: a plus as a
// middle bar crossed by two short upright segments, anything else in the
// monospaced face at the digit's height. Returns the width drawn (or, with
// `paint` false, measured).
double SegmentText(cairo_t* cr, const std::string& text, double x, double baseline, const FontFit& fit, bool paint,
                   int scale) {
  cairo_text_extents_t eight;
  cairo_text_extents(cr, "8", &eight);
  // A character that the face lacks takes the advance of an "8", so it keeps the digits' spacing.
  const double cell = eight.x_advance, height = fit.digit_height;
  double at = x;
  for (const char c : text) {
    // A blank is a dark digit: DSEG's '!'.
    const std::string ch = c == ' ' ? std::string("!") : Utf8Of(static_cast<unsigned char>(c));
    if (FaceHas(cr, ch)) {
      cairo_text_extents_t ext;
      cairo_text_extents(cr, ch.c_str(), &ext);
      if (paint) {
        cairo_move_to(cr, at, Snapped(baseline, scale));
        cairo_show_text(cr, ch.c_str());
      }
      at += ext.x_advance;
      continue;
    }
    if (paint && c == '+') {
      // The segments' own thickness and the digit's inner width.
      const double bar = std::max(1.0, height * 0.11);
      const double left = at + eight.x_bearing + bar * 0.5, right = at + eight.x_bearing + eight.width - bar * 0.5;
      const double mid_y = baseline - height / 2.0, half = std::min(right - left, height) / 2.0;
      const double mid_x = (left + right) / 2.0;
      cairo_save(cr);
      cairo_set_line_width(cr, bar);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_move_to(cr, left, mid_y);
      cairo_line_to(cr, right, mid_y);
      cairo_move_to(cr, mid_x, mid_y - half);
      cairo_line_to(cr, mid_x, mid_y + half);
      cairo_stroke(cr);
      cairo_restore(cr);
    } else if (paint) {
      // The other face is set inside a save and restore, because the next character must be tested
      // and drawn in the segment face again.
      cairo_save(cr);
      cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      cairo_set_font_size(cr, 100.0);
      cairo_text_extents_t ext;
      cairo_text_extents(cr, "8", &ext);
      // Scales the other face until its "8" is as high as the segment digit.
      const double size = std::max(1.0, height / std::max(ext.height, 1.0) * 100.0);
      cairo_set_font_size(cr, size);
      cairo_text_extents(cr, ch.c_str(), &ext);
      cairo_move_to(cr, Snapped(at + (cell - ext.x_advance) / 2.0, scale), Snapped(baseline, scale));
      cairo_show_text(cr, ch.c_str());
      cairo_restore(cr);
    }
    // Advanced whether painted or not, so the measuring pass and the painting pass give the same
    // width.
    at += cell;
  }
  return at - x;
}

void PaintString(cairo_t* cr, const ElementHeader* e, const StringElement& str, const std::string& text,
                 uint32_t colour, int scale) {
  // The clip keeps overlong text inside the box. It stays in force until DrawElement restores the
  // context.
  cairo_rectangle(cr, e->x, e->y, str.box_w, str.box_h);
  cairo_clip(cr);
  SetRgb(cr, str.background, 1.0);
  cairo_paint(cr);
  if (text.empty()) return;
  const char* face = DrawnFace(str.font);
  const FontFit fit = FitFont(cr, str, face);
  cairo_set_font_size(cr, fit.size);
  const bool segments = std::strcmp(face, "DSEG7 Classic") == 0;
  const bool centred = (str.format & 0x1) != 0;
  // Centres a digit's height in the box: a box 20 high with digits of 10 puts the baseline at 15,
  // and the digits fill 5 to 15.
  const double baseline = e->y + (str.box_h + fit.digit_height) / 2.0;
  SetRgb(cr, colour, 1.0);
  if (segments) {
    // Measured from 0 first, since centring needs the width before the start is known.
    const double width = SegmentText(cr, text, 0, baseline, fit, false, scale);
    const double x = centred ? e->x + (str.box_w - width) / 2.0 : e->x + 1.0;
    SegmentText(cr, text, Snapped(x, scale), baseline, fit, true, scale);
    return;
  }
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  const double x = centred ? e->x + (str.box_w - ext.x_advance) / 2.0 : e->x + 1.0;
  cairo_move_to(cr, Snapped(x, scale), Snapped(baseline, scale));
  cairo_show_text(cr, text.c_str());
}

// The moving picture seen through the window picture's rectangle; u and v
// place it from top/left-aligned (0) to bottom/right-aligned (1).
void PaintMovingImage(cairo_t* cr, const ElementHeader* e, cairo_surface_t* moving, cairo_surface_t* window, double u,
                      double v, bool enlarged) {
  if (moving == nullptr || window == nullptr) return;
  const int ww = cairo_image_surface_get_width(window), wh = cairo_image_surface_get_height(window);
  PaintImage(cr, window, e->x, e->y, enlarged);
  cairo_rectangle(cr, e->x, e->y, ww, wh);
  cairo_clip(cr);
  const int mw = cairo_image_surface_get_width(moving), mh = cairo_image_surface_get_height(moving);
  // A moving picture larger than the window gives a negative offset: 300 wide behind 100, u = 1
  // places it at -200 and shows its right end.
  PaintImage(cr, moving, e->x + u * (ww - mw), e->y + v * (wh - mh), enlarged);
}

// The texture shifted by dx, dy and turned by angle degrees about its centre,
// seen through the mask's non-black pixels (everywhere without a mask).
void PaintSprite(cairo_t* cr, const ElementHeader* e, const Sprite& sp, cairo_surface_t* texture, cairo_surface_t* mask,
                 double dx, double dy, double angle) {
  if (texture == nullptr) return;
  // The gauge's own pixels to the picture's, whatever the scale.
  cairo_matrix_t gauge;
  // Kept because the mask must lie in the gauge's pixels, without the shift, turn and scale about
  // to be set for the texture.
  cairo_get_matrix(cr, &gauge);
  cairo_push_group(cr);
  // The turn is about the texture's centre, so the centre is made the origin and the texture is
  // set half its size back from it.
  const double cx = e->x + e->offset_x + dx, cy = e->y + e->offset_y + dy;
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle * kPi / 180.0);
  // A scale that is not finite would put the context into an error state; 1 is used instead.
  cairo_scale(cr, std::isfinite(sp.texture_scale_x) ? sp.texture_scale_x : 1.0,
              std::isfinite(sp.texture_scale_y) ? sp.texture_scale_y : 1.0);
  const double tw = cairo_image_surface_get_width(texture), th = cairo_image_surface_get_height(texture);
  cairo_set_source_surface(cr, texture, -tw / 2.0, -th / 2.0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_pattern_t* ball = cairo_pop_group(cr);
  cairo_set_matrix(cr, &gauge);
  cairo_set_source(cr, ball);
  if (mask != nullptr) cairo_mask_surface(cr, mask, e->x, e->y);
  else cairo_paint(cr);
  cairo_pattern_destroy(ball);
}

// What was drawn since the group was pushed, darkened to the night's light.
void PopDimmed(cairo_t* cr, double light) {
  // Black is laid over the group through the group's own shape, so transparent parts stay
  // transparent. With a light of 0.25 the black has an alpha of 0.75, and a channel of 200 becomes
  // 50.
  cairo_pattern_t* drawn = cairo_pop_group(cr);
  cairo_set_source(cr, drawn);
  cairo_paint(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1.0 - light);
  cairo_mask(cr, drawn);
  cairo_pattern_destroy(drawn);
}

// The value of a moving image's axis as a place from 0 to 1; 0 for an axis
// nothing drives.
double MovingAxis(double v, double lo, double hi, bool driven) {
  if (!driven || !(hi != lo) || std::isnan(v)) return 0.0;
  const double a = std::min(lo, hi), b = std::max(lo, hi);
  // Works for reversed ranges too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. Values
  // outside the range stop at its ends.
  return (std::clamp(v, a, b) - lo) / (hi - lo);
}
}  // namespace

// Draws from the state that Measure filled and not from the view, so what is painted is exactly
// what the next draw compares with.
void Renderer::DrawElement(cairo_t* cr, Placement& p, size_t index, const ElementState& s) {
  ElementHeader* e = p.views[index].element;
  auto* any = reinterpret_cast<AnyElement*>(e);
  // A gauge's background is drawn as is, black and all.
  const bool root = index == 0;
  auto picture = [&](uint32_t id) { return root ? store_.Plain(id) : store_.Keyed(id); };
  const bool enlarged = scale_ != 1;
  cairo_save(cr);
  // The group holds this one element, so dimming leaves what lies beneath it alone.
  if (s.dim) cairo_push_group(cr);
  switch (e->kind) {
    case ElementKind::StaticImage: PaintImage(cr, picture(e->bitmap), e->x, e->y, enlarged); break;
    case ElementKind::Icon:
      PaintImage(cr, picture(e->bitmap + static_cast<uint32_t>(s.picture)), e->x, e->y, enlarged);
      break;
    case ElementKind::Slider: PaintImage(cr, picture(e->bitmap), e->x + s.a, e->y + s.b, enlarged); break;
    case ElementKind::Needle: PaintNeedle(cr, e, store_.Keyed(e->bitmap), s.a); break;
    case ElementKind::StringElement: PaintString(cr, e, any->string, s.text, s.colour, scale_); break;
    case ElementKind::MovingImage:
      PaintMovingImage(cr, e, store_.Keyed(e->bitmap), store_.Keyed(e->bitmap + 1), s.a, s.b, enlarged);
      break;
    case ElementKind::Sprite:
      PaintSprite(cr, e, any->sprite, store_.Keyed(e->bitmap), store_.Keyed(e->bitmap + 1), s.a, s.b, s.c);
      break;
  }
  if (s.dim) PopDimmed(cr, 1.0 - kNightDim);
  cairo_restore(cr);
}

// Fills a fresh state with all that decides how the element looks, and with a box that must cover
// every pixel it can touch: a box too small would leave old pixels behind.
void Renderer::Measure(Placement& p, size_t index, const GaugeState& g, ElementState& s) {
  ElementView& view = p.views[index];
  ElementHeader* e = view.element;
  auto* any = reinterpret_cast<AnyElement*>(e);
  s.valid = true;
  s.shown = (e->flags & DRAW_HIDDEN) == 0 && !Failed(e);
  s.dim = options_.night && (e->flags & DRAW_LIT) == 0;
  // A picture that cannot be loaded counts as 0 by 0.
  auto size = [&](uint32_t id) { return store_.Size(id).value_or(std::make_pair(0, 0)); };
  switch (e->kind) {
    case ElementKind::StaticImage: {
      const auto [w, h] = size(e->bitmap);
      s.box = BoxOf(e->x, e->y, e->x + w, e->y + h);
      break;
    }
    case ElementKind::Icon: {
      s.picture = view.picture;
      const auto [w, h] = size(e->bitmap + static_cast<uint32_t>(view.picture));
      s.box = BoxOf(e->x, e->y, e->x + w, e->y + h);
      break;
    }
    case ElementKind::Slider: {
      s.a = Drawable(view.value * any->slider.x_scale);
      s.b = Drawable(view.value_y * any->slider.y_scale);
      const auto [w, h] = size(e->bitmap);
      s.box = BoxOf(e->x + s.a, e->y + s.b, e->x + s.a + w, e->y + s.b + h);
      break;
    }
    case ElementKind::Needle: {
      Needle& needle = any->needle;
      // Track moves the needles of the whole placement, but each needle not yet placed just jumps
      // to its value.
      if (needle.host_work[0] == 0) Track(p);  // drawn before any update: jump
      s.a = needle.host_angle;
      const auto [w, h] = size(e->bitmap);
      // Any turn stays inside the circle through the bitmap's farthest corner.
      const double r = std::hypot(std::max(e->offset_x, w - e->offset_x), std::max(e->offset_y, h - e->offset_y));
      s.box = BoxOf(e->x - r, e->y - r, e->x + r, e->y + r);
      break;
    }
    case ElementKind::StringElement: {
      StringElement& str = any->string;
      s.colour = str.colour;
      // The text need not end in a zero byte: at most char_count bytes are looked at. A null text
      // is drawn as an empty box.
      if (str.text != nullptr) s.text.assign(str.text, strnlen(str.text, str.char_count));
      s.box = BoxOf(e->x, e->y, e->x + str.box_w, e->y + str.box_h);
      break;
    }
    case ElementKind::MovingImage: {
      const MovingImage& m = any->moving_image;
      const ElementChannel* axes = KindRow(e->kind).channels;
      s.a = MovingAxis(view.value, m.x_min, m.x_max, Driven(e, axes[0]));
      s.b = MovingAxis(view.value_y, m.y_min, m.y_max, Driven(e, axes[1]));
      // The window picture's size, because the moving picture is clipped to it.
      const auto [w, h] = size(e->bitmap + 1);
      s.box = BoxOf(e->x, e->y, e->x + w, e->y + h);
      break;
    }
    case ElementKind::Sprite: {
      const Sprite& sp = any->sprite;
      s.a = Drawable(view.value * sp.h_scale);
      s.b = Drawable(view.value_y * sp.v_scale);
      s.c = Drawable(view.value_r * sp.r_scale);
      auto mask = store_.Size(e->bitmap + 1);
      // Without a mask a shifted texture may appear anywhere, so the whole gauge counts as its
      // box.
      s.box = mask ? BoxOf(e->x, e->y, e->x + mask->first, e->y + mask->second) : BoxOf(0, 0, g.w, g.h);
      break;
    }
  }
}

namespace {
// The areas to redraw for one element: where it was and where it is, once it
// changed or the module cleared its drawn marker.
template <typename State>
void NoteDirty(const State& before, const State& now, uint32_t flags, std::vector<Box>& dirty) {
  const bool changed = !before.valid || (flags & DRAW_DRAWN) == 0 || !(before == now);
  if (!changed) return;
  // The old place has to be cleared even when the element has moved away or is now hidden.
  if (before.valid && before.shown) dirty.push_back(before.box);
  if (now.shown) dirty.push_back(now.box);
  // An element hidden from the start still marks its box. Otherwise a gauge with nothing shown
  // would have no dirty area, and Draw would return before storing its states.
  if (!before.valid && !now.shown) dirty.push_back(now.box);
}
}  // namespace

// Clears the dirty areas to black and draws again what overlaps them; returns how many elements
// that was.
int Renderer::Repaint(Placement& p, GaugeState& g, const std::vector<ElementState>& now) {
  const std::vector<Box>& dirty = g.dirty;
  cairo_t* cr = cairo_create(g.canvas);
  if (scale_ != 1) cairo_scale(cr, scale_, scale_);
  for (const Box& b : dirty) cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
  // One clip of all the dirty boxes: an element drawn again may be larger than the area, and the
  // pixels outside must stay as they are.
  cairo_clip(cr);
  // Replaces the old pixels with opaque black instead of blending with them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  int redrawn = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    const ElementState& s = now[i];
    // Unchanged elements that meet a dirty box are drawn too, in view order, so what lies above
    // and below stays right.
    if (s.shown && std::any_of(dirty.begin(), dirty.end(), [&](const Box& b) { return b.Meets(s.box); })) {
      DrawElement(cr, p, i, s);
      ++redrawn;
    }
    // Set on hidden and untouched elements as well; a marker left clear would make NoteDirty call
    // the element changed again.
    if (options_.marks_drawn) p.views[i].element->flags |= DRAW_DRAWN;
  }
  cairo_destroy(cr);
  return redrawn;
}

int Renderer::Draw(Placement& p) {
  GaugeState& g = StateOf(p);
  const size_t n = p.views.size();
  std::vector<ElementState> now(n);
  g.dirty.clear();
  for (size_t i = 0; i < n; ++i) {
    Measure(p, i, g, now[i]);
    NoteDirty(g.drawn[i], now[i], p.views[i].element->flags, g.dirty);
  }
  // Nothing differs, so the stored states are still right and the canvas is left alone.
  if (g.dirty.empty()) return 0;
  const int redrawn = Repaint(p, g, now);
  g.drawn = std::move(now);
  // Stays set until DrawWindows has taken the canvas into the window.
  g.changed = true;
  return redrawn;
}

// Each window once, in the order of its first placement.
std::vector<std::string> Renderer::WindowTitles(Host& host) const {
  std::vector<std::string> names;
  for (auto& p : host.placements()) {
    if (std::find(names.begin(), names.end(), p->window_id) == names.end()) names.push_back(p->window_id);
  }
  return names;
}

void Renderer::SetWindows(const PanelConfig& panel) {
  looks_.clear();
  // Forgetting the window surfaces makes the next DrawWindows paint them whole with the new looks;
  // the gauges' canvases are kept.
  windows_.clear();
  for (const PanelWindow& w : panel.windows) {
    auto look = std::make_unique<WindowLook>();
    look->frame = w.frame;
    if (!w.frame.background_file.empty()) {
      const BmpImage image = ReadBmp(w.frame.background_file);
      // A background that cannot be read leaves the window with its plain paint.
      if (image) {
        look->background = RgbSurface(
            image.width, image.height,
            [&](int x, int y) { return image.rgb[static_cast<size_t>(y) * image.width + x]; }, true);
      }
    }
    looks_[w.name] = std::move(look);
  }
}

// Takes over another renderer's frames and the same background surfaces, without reading the files
// again.
void Renderer::ShareWindows(const Renderer& other) {
  looks_.clear();
  windows_.clear();
  for (const auto& [name, theirs] : other.looks_) {
    auto look = std::make_unique<WindowLook>();
    look->frame = theirs->frame;
    if (theirs->background != nullptr) look->background = cairo_surface_reference(theirs->background);
    looks_[name] = std::move(look);
  }
}

// The pointer is good until SetWindows or ShareWindows replaces the looks.
const WindowFrame* Renderer::FrameOf(const std::string& name) const {
  auto it = looks_.find(name);
  return it != looks_.end() ? &it->second->frame : nullptr;
}

namespace {
// The window's paint and, scaled to its design size, its background.
void PaintWindow(cairo_t* cr, cairo_surface_t* background, int w, int h, bool enlarged) {
  cairo_set_source_rgb(cr, kWindowPaint[0], kWindowPaint[1], kWindowPaint[2]);
  cairo_paint(cr);
  if (background == nullptr) return;
  cairo_save(cr);
  // A background 400 wide in a window of 800 is stretched by 2; each axis has its own factor.
  cairo_scale(cr, static_cast<double>(w) / cairo_image_surface_get_width(background),
              static_cast<double>(h) / cairo_image_surface_get_height(background));
  PaintImage(cr, background, 0, 0, enlarged);
  cairo_restore(cr);
}
}  // namespace

// Memory grows with the square of the scale. If scale 1 takes a tenth of the bound, 4 would need
// 16 tenths and is refused, while 3 needs 9 tenths and fits. The answer is at least 1, even when
// that is over the bound.
int LargestScaleWithin(uint64_t bytes_at_1, int asked) {
  for (int scale = std::clamp(asked, 1, kMostRenderScale); scale > 1; --scale) {
    const uint64_t square = static_cast<uint64_t>(scale) * static_cast<uint64_t>(scale);
    // Dividing the bound instead of multiplying the bytes cannot overflow.
    if (bytes_at_1 <= kPictureMemoryBound / square) return scale;
  }
  return 1;
}

// Adds the gauges one by one and throws at the first that takes the total over the bound, so the
// message can name that gauge and its line.
void CheckPictureMemory(const PanelConfig& panel, int scale) {
  scale = std::clamp(scale, 1, kMostRenderScale);
  const int64_t square = int64_t{scale} * scale;
  static constexpr int64_t kSide = 8192;
  // Window sides get the same limits as in ShapeOf; the clamp also keeps the products below within
  // 64 bits.
  auto side = [](int64_t v) { return std::clamp<int64_t>(v, 1, kSide); };
  std::vector<std::pair<int64_t, int64_t>> extents(panel.windows.size());  // without the margin
  int64_t gauges = 0;                                                       // bytes
  for (size_t i = 0; i < panel.windows.size(); ++i) {
    for (const PanelGauge& g : panel.windows[i].gauges) {
      const int64_t w = g.w.value_or(0), h = g.h.value_or(0);
      // A window at its design size; only one drawn around its gauges grows with them.
      const bool framed = panel.windows[i].frame.size_from != DesignSize::Gauges;
      // The margin is taken off because the total adds it to every window: a frame 800 wide is
      // kept as 788 and counted as 800.
      extents[i].first = framed ? panel.windows[i].frame.w - kWindowMargin
                                : std::max<int64_t>(extents[i].first, int64_t{g.x} + w);
      extents[i].second = framed ? panel.windows[i].frame.h - kWindowMargin
                                 : std::max<int64_t>(extents[i].second, int64_t{g.y} + h);
      gauges += side(w) * side(h) * 4;
      int64_t total = gauges;
      // Windows whose gauges are not reached yet count with their margin alone, 12 * 12 * 4 = 576
      // bytes.
      for (const auto& [ew, eh] : extents) total += side(ew + kWindowMargin) * side(eh + kWindowMargin) * 4;
      total *= square;
      if (static_cast<uint64_t>(total) > kPictureMemoryBound) {
        throw UserError(panel.file, g.line,
                        "expected the panel's pictures to fit in " + std::to_string(kPictureMemoryBound >> 20) +
                            " MB" + (scale != 1 ? " drawn at scale " + std::to_string(scale) : std::string()) +
                            "; with " + g.name + " (" + std::to_string(w) + " x " + std::to_string(h) +
                            " at " + std::to_string(g.x) + "," + std::to_string(g.y) + " in " +
                            panel.windows[i].title + ") its windows and gauges need " +
                            std::to_string((total + (1 << 20) - 1) >> 20) + " MB");
      }
    }
  }
}

struct Renderer::WindowShape {
  int w = 1, h = 1;  // window pixels
  const WindowLook* look = nullptr;
  // Borrowed from the host, in its order, which is also the order of painting.
  std::vector<Placement*> placed;
};

// A window with a look has its frame's size. Otherwise the gauges decide: one at x 100 and 200
// wide gives 312 with the margin.
Renderer::WindowShape Renderer::ShapeOf(Host& host, const std::string& title) {
  WindowShape shape;
  int w = 0, h = 0;
  for (auto& p : host.placements()) {
    if (p->window_id != title) continue;
    shape.placed.push_back(p.get());
    w = std::max(w, p->x + p->w);
    h = std::max(h, p->y + p->h);
  }
  auto look = looks_.find(title);
  shape.look = look != looks_.end() ? look->second.get() : nullptr;
  shape.w = std::clamp(shape.look != nullptr ? shape.look->frame.w : w + kWindowMargin, 1, 8192);
  shape.h = std::clamp(shape.look != nullptr ? shape.look->frame.h : h + kWindowMargin, 1, 8192);
  return shape;
}

// Four bytes a pixel for each window and each gauge canvas, the latter at its own size and not its
// placed one. A 400 by 300 window with a 200 by 200 gauge takes 640,000 bytes at scale 1 and four
// times that at 2.
uint64_t Renderer::PictureMemory(Host& host, int scale) {
  uint64_t pixels = 0;
  for (const std::string& title : WindowTitles(host)) {
    const WindowShape shape = ShapeOf(host, title);
    pixels += static_cast<uint64_t>(shape.w) * static_cast<uint64_t>(shape.h);
    for (const Placement* p : shape.placed) {
      const auto [w, h] = OwnSize(*p);
      pixels += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    }
  }
  const uint64_t s = static_cast<uint64_t>(std::clamp(scale, 1, kMostRenderScale));
  return pixels * 4 * s * s;
}

void Renderer::DrawWindows(Host& host) {
  // A gauge none of whose elements changed since the last draw (the host's
  // marks), by the same night and failures, is not even measured.
  const uint64_t seen = host.Look();
  bool drew = false;
  // What was drawn for placements killed since goes with them.
  std::erase_if(gauges_, [&](const auto& g) { return g.first.first != 0 && host.FindPlaced(g.first.first) == nullptr; });
  const bool enlarged = scale_ != 1;
  for (const std::string& title : WindowTitles(host)) {
    const WindowShape shape = ShapeOf(host, title);
    const std::vector<Placement*>& placed = shape.placed;
    cairo_surface_t* background = shape.look != nullptr ? shape.look->background : nullptr;
    const int w = shape.w, h = shape.h;
    std::unique_ptr<WindowState>& win = windows_[title];
    // A new or resized window has no usable picture, so all its gauges are composed and not just
    // the changed ones.
    const bool fresh = !win || win->w != w || win->h != h;
    if (fresh) {
      win = std::make_unique<WindowState>();
      win->w = w;
      win->h = h;
      win->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * scale_, h * scale_);
      win->painted = ++paints_;
      // A fresh picture has no list of areas before it: a caller who knows an older count is told
      // to take the whole.
      win->known_after = win->painted;
      cairo_t* paint = cairo_create(win->surface);
      if (enlarged) cairo_scale(paint, scale_, scale_);
      PaintWindow(paint, background, w, h, enlarged);
      cairo_destroy(paint);
    }
    std::vector<Placement*> changed;
    for (Placement* p : placed) {
      GaugeState& g = StateOf(*p);
      if (!g.looked || g.look_night != options_.night || g.look_failures != failures_changed_ ||
          AnyChangedSince(*p, g.look)) {
        Draw(*p);
        drew = true;
      }
      g.looked = true;
      g.look = seen;
      g.look_night = options_.night;
      g.look_failures = failures_changed_;
      // The mark may also come from an earlier call of Draw, so it is tested apart from whether
      // this pass drew the gauge.
      if (g.changed || fresh) changed.push_back(p);
      g.changed = false;
    }
    // Nothing new: the window keeps its paint count, which tells callers that the picture is the
    // same.
    if (changed.empty()) continue;
    win->painted = ++paints_;
    cairo_t* cr = cairo_create(win->surface);
    if (enlarged) cairo_scale(cr, scale_, scale_);
    for (Placement* p : changed) {
      cairo_rectangle(cr, p->x, p->y, p->w, p->h);
      // What the clip lets through, in the picture's pixels.
      const int64_t x0 = std::clamp<int64_t>(int64_t{p->x} * scale_, 0, int64_t{w} * scale_);
      const int64_t y0 = std::clamp<int64_t>(int64_t{p->y} * scale_, 0, int64_t{h} * scale_);
      const int64_t x1 = std::clamp<int64_t>((int64_t{p->x} + p->w) * scale_, 0, int64_t{w} * scale_);
      const int64_t y1 = std::clamp<int64_t>((int64_t{p->y} + p->h) * scale_, 0, int64_t{h} * scale_);
      if (x1 > x0 && y1 > y0)
        win->Painted(win->painted, PictureArea{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                               static_cast<int>(y1 - y0)});
    }
    cairo_clip(cr);
    PaintWindow(cr, background, w, h, enlarged);
    // All gauges are composed again within the clip, since an unchanged one may overlap a changed
    // one.
    for (Placement* p : placed) {
      GaugeState& g = StateOf(*p);
      cairo_save(cr);
      cairo_translate(cr, p->x, p->y);
      // Fits the gauge's own size to its place: 200 pixels placed 100 wide give 0.5.
      cairo_scale(cr, static_cast<double>(p->w) / g.w, static_cast<double>(p->h) / g.h);
      // The gauge's picture is drawn at the scale too.
      if (enlarged) cairo_scale(cr, 1.0 / scale_, 1.0 / scale_);
      cairo_set_source_surface(cr, g.canvas, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
  }
  if (drew) host.Touch();  // the drawn markers it set are the elements' own flags
}

// Null until DrawWindows has made the window. The surface is the renderer's and goes when the
// window is resized or the looks are set anew.
cairo_surface_t* Renderer::WindowPicture(const std::string& title) {
  auto it = windows_.find(title);
  return it != windows_.end() ? it->second->surface : nullptr;
}

uint64_t Renderer::WindowPainted(const std::string& title) const {
  const auto it = windows_.find(title);
  return it != windows_.end() && it->second ? it->second->painted : 0;
}

// No value means that the changes since then are not known and the whole picture must be taken; an
// empty list means nothing was painted. With areas of paints 5 and 7, asking since 5 gives those
// of 7.
std::optional<std::vector<PictureArea>> Renderer::WindowPaintedSince(const std::string& title, uint64_t since) const {
  const auto it = windows_.find(title);
  if (it == windows_.end() || !it->second || since < it->second->known_after) return std::nullopt;
  std::vector<PictureArea> areas;
  for (const auto& [count, area] : it->second->areas) {
    if (count > since) areas.push_back(area);
  }
  return areas;
}
