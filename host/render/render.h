// Room host/render/ (native only): the renderer and the pictures of a run
// (pictures.h).
//
// The panel renderer: draws what the module's element records say, the way
// the simulator's panel system draws them, into pictures of each gauge and of
// each panel window.
//
// Host conventions where the gauge model leaves the drawing to the host:
// - Pure black (0,0,0) is transparent in every picture except a gauge's
//   background (its root element); near-black (1,1,1) is opaque black.
// - Needles: bitmaps point to 3 o'clock, the element's offset is the pivot in
//   the bitmap and the element position the pivot on the gauge. With a table,
//   each point's angle is taken from the pivot (clockwise from 12 o'clock) and
//   the value maps piecewise linearly in table order, each segment along the
//   shorter arc (exactly 180 degrees clockwise); before the first or beyond
//   the last point the end segment's degrees per unit continue. Without a
//   table the value is degrees clockwise from the bitmap as drawn. NaN keeps
//   the previous angle. The maximum turn per update limits the change along
//   the shorter arc (0: none); the first update after placement jumps.
// - Strings: the background colour fills the box; at most the character
//   count is drawn, in the colour found in the record at draw time, centred
//   (format 0x25) or left-aligned (0x24), vertically centred, clipped to the
//   box. "Quartz" is drawn in DSEG7 Classic (a blank as an unlit digit of full
//   width), "Lucida Console" in DejaVu Sans Mono. The highlight colour is not
//   drawn.
// - Sliders: offset value x scale per axis from the element position.
// - Moving images: the window picture (id+1) is drawn at the element position
//   and the moving picture (id) is seen through the window's rectangle; per
//   driven axis u = (clamp(v, min, max) - min) / (max - min) slides it from
//   top/left-aligned (u = 0) to bottom/right-aligned (u = 1).
// - The sprite: the texture's centre at the element position plus its offset
//   plus the shifts (value x scale, downwards positive), turned by the rotation
//   value x scale in degrees clockwise, scaled by the texture scale, seen
//   through the non-black pixels of the mask (id+1) placed at the element
//   position.
// - Icons: picture trunc(value) clamped to 0..n-1 over consecutive ids;
//   switch type 3 is drawn like 0.
// - Draw flags: bit 30 hides the element alone (its children are drawn);
//   bit 2 is the lit appearance: in night mode every element without it is
//   dimmed, by day everything is drawn as is. Bits 0, 1, 4 and 14 change
//   nothing.
// - Failures: keys are inactive until SetFailure activates them; action 3
//   leaves the element undrawn (its callback still runs, its children are
//   drawn).
// - Only what changed is redrawn: an element whose drawn marker (bit 31) the
//   module cleared, or whose value, picture, text, colour, flags or angle
//   changed; its old and new areas are redrawn with everything in them, and
//   the renderer sets bit 31 again. A gauge none of whose elements the
//   host's marks show changed (host.h, ElementMark), by the same night and
//   failures, is not even measured; one where nothing changed costs no
//   drawing at all.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/gauge_model.h"
#include "host/host.h"
#include "host/io/panel.h"

struct Placement;

// The module's pictures by bitmap id, read from png/XXXX.png under a folder
// (make_art's output) or added directly (tests).
class BitmapStore {
 public:
  BitmapStore() = default;
  explicit BitmapStore(std::filesystem::path folder);
  ~BitmapStore();
  BitmapStore(const BitmapStore&) = delete;
  BitmapStore& operator=(const BitmapStore&) = delete;

  // Pixels as 0xRRGGBB, row by row.
  void Add(uint32_t id, int width, int height, const std::vector<uint32_t>& rgb);
  // Pure black transparent; null when the picture is missing.
  cairo_surface_t* Keyed(uint32_t id);
  // As drawn, black opaque: a gauge's background.
  cairo_surface_t* Plain(uint32_t id);
  std::optional<std::pair<int, int>> Size(uint32_t id);

 private:
  struct Entry {
    cairo_surface_t* plain = nullptr;
    cairo_surface_t* keyed = nullptr;
  };
  Entry* Load(uint32_t id);
  std::filesystem::path folder_;
  std::map<uint32_t, Entry> entries_;
};

// The folder make_art wrote at build time, beside the program or in the build.
std::filesystem::path DefaultArtFolder(const std::filesystem::path& program_dir);

// A needle's table points as angles from its pivot (clockwise from 12
// o'clock, unwound along the shorter arcs), taken once and kept while the
// points and the pivot stay as they were.
struct NeedleAngles {
  int32_t x = 0, y = 0;                   // the pivot they were taken from
  std::vector<NonlinearityPoint> points;  // the table they were taken from
  std::vector<double> angles;
  bool Fits(const Needle& needle) const;
  void Take(const Needle& needle);
};

// The needle's turn from its bitmap as drawn, in degrees clockwise, for a
// value; nothing for NaN.
std::optional<double> NeedleTurn(const Needle& needle, double value);
std::optional<double> NeedleTurn(const NeedleAngles& table, double value);

// A rectangle of a picture, in its pixels.
struct PictureArea {
  int x = 0, y = 0, w = 0, h = 0;
};

struct RenderOptions {
  bool night = false;
  // Device pixels per gauge pixel, 1 to 4, fixed when the renderer is made:
  // every picture is this many times the size in each direction and drawn
  // at it (positions, texts at this many times their size, needles and
  // sprites turned at it), the artwork's bitmaps enlarged with a good
  // filter. At 1 the pictures are the gauges' own pixels.
  int scale = 1;
  // Whether drawing sets the elements' drawn marker (bit 31). A renderer
  // beside another that draws the same host leaves it to that one, drawn
  // first, so that a marker the module cleared is seen by both.
  bool marks_drawn = true;
};

constexpr int kMostRenderScale = 4;

class Renderer {
 public:
  explicit Renderer(BitmapStore& store, RenderOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // After every update cycle: the needles turn towards their values
  // (whether one turned).
  bool Track(Placement& p);
  void Track(Host& host);
  // Tracks after every update cycle of the host from now on, until the
  // renderer goes (or is attached to another host).
  void Attach(Host& host);

  // Brings the gauge's picture up to date; the number of elements redrawn.
  int Draw(Placement& p);
  // Brings every window's picture up to date.
  void DrawWindows(Host& host);
  // Forgets what was drawn: the next draw is a full one.
  void Invalidate();

  // The gauge's picture in its own pixels (its background's size) times the
  // scale, or null before the first draw.
  cairo_surface_t* Picture(const Placement& p);
  // The gauge's own pixels, at any scale: its background's size, or the
  // placement's before the first draw.
  std::pair<int, int> GaugeSize(const Placement& p);
  // Panel windows in panel order by their names (the title; for windows that
  // share a title, title and section) and their pictures: every placement at
  // its position and size, on the panel, with a margin; in window pixels
  // times the scale.
  std::vector<std::string> WindowTitles(Host& host) const;
  cairo_surface_t* WindowPicture(const std::string& title);
  // When the window's picture was last painted or made, by a count of the
  // renderer's own that never repeats (0 before its first draw): a reader
  // that kept it knows the picture unchanged while it stays.
  uint64_t WindowPainted(const std::string& title) const;
  // The areas of the window's picture painted after the count `since` (a
  // WindowPainted), in the picture's pixels: outside them the picture is as
  // it was then. Nothing when they are not known (the picture made anew
  // after `since`, or more painted since than a window keeps): all of it
  // may differ.
  std::optional<std::vector<PictureArea>> WindowPaintedSince(const std::string& title, uint64_t since) const;
  // The windows as the panel file makes them: each drawn at its design
  // size, over its background bitmap where the panel's folder has it (pure
  // black is see-through). A window the panel does not describe covers its
  // placements with a margin.
  void SetWindows(const PanelConfig& panel);
  // A window's frame by its name; null when SetWindows did not describe it.
  const WindowFrame* FrameOf(const std::string& name) const;
  // The windows as another renderer was told of them (SetWindows), for a
  // renderer beside it at another scale.
  void ShareWindows(const Renderer& other);
  BitmapStore& store() { return store_; }

  // The bytes the pictures of the host's panel take drawn at `scale`: every
  // window's picture and every gauge's, 4 a pixel (what DrawWindows would
  // make, without drawing).
  uint64_t PictureMemory(Host& host, int scale);

  void SetFailure(uint32_t key, bool active);
  // The night may change (then Invalidate); the scale stays as made.
  RenderOptions& options() { return options_; }
  int scale() const { return scale_; }

 private:
  struct ElementState;
  struct GaugeState;
  struct WindowState;
  GaugeState& StateOf(Placement& p);
  // The gauge's own pixels: its background's size, else the placement's.
  std::pair<int, int> OwnSize(const Placement& p);
  // What the element looks like now, and where.
  void Measure(Placement& p, size_t index, const GaugeState& g, ElementState& s);
  // Clears the gauge's dirty areas and draws every shown element that meets
  // them; the number drawn.
  int Repaint(Placement& p, GaugeState& g, const std::vector<ElementState>& now);
  void DrawElement(cairo_t* cr, Placement& p, size_t index, const ElementState& s);
  bool Failed(const ElementHeader* e) const;
  NeedleAngles& NeedleTableOf(const Needle& needle);
  static constexpr size_t kMostNeedleTables = 4096;

  // The window's size in window pixels, its look (null when the panel does
  // not describe it) and its placements.
  struct WindowShape;
  WindowShape ShapeOf(Host& host, const std::string& title);

  BitmapStore& store_;
  RenderOptions options_;
  int scale_ = 1;
  std::set<uint32_t> failures_;
  uint64_t failures_changed_ = 0;  // failures set or cleared so far
  // By the placement's id and address: a placement placed after one killed
  // may take its address, never its id (hand-made placements have id 0).
  using GaugeKey = std::pair<uint64_t, const Placement*>;
  std::map<GaugeKey, std::unique_ptr<GaugeState>> gauges_;
  std::unordered_map<const Needle*, NeedleAngles> needle_tables_;
  std::map<std::string, std::unique_ptr<WindowState>> windows_;
  struct WindowLook;
  std::map<std::string, std::unique_ptr<WindowLook>> looks_;
  CycleSubscription tracking_;
  uint64_t paints_ = 0;  // windows painted or made so far
};

// Writes the picture whole (host/io/whole_file.h); "" or what went wrong.
std::string WritePng(cairo_surface_t* surface, const std::filesystem::path& path);

// The most memory a panel's pictures may take at the scale they are drawn:
// every window's picture and every gauge's canvas, at 4 bytes a pixel, each
// side at most 8192 window pixels, times the scale squared.
constexpr uint64_t kPictureMemoryBound = uint64_t{1} << 30;
struct PanelConfig;
// Throws UserError naming the panel file and the line of the gauge that takes
// its pictures past the bound at `scale`.
void CheckPictureMemory(const PanelConfig& panel, int scale = 1);
// The largest scale from 1 to `asked` at which pictures that take `bytes` at
// scale 1 stay within the bound (1 when even that does not).
int LargestScaleWithin(uint64_t bytes_at_1, int asked);

// The faces the pictures need that fontconfig would replace by another.
std::vector<std::string> MissingFaces();

// Frees the font and surface caches Cairo and fontconfig keep for the life of
// the process; call it once at the end, when no picture is left.
void ReleaseDrawingCaches();
