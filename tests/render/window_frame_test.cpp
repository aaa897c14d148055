// Windows drawn as the simulator makes them: at their design size, over
// their background bitmap, each gauge at its design position and size.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bmp_writer.h"
#include "host/io/gauge_reference.h"
#include "host/render/render.h"
#include "test_bed.h"

namespace fs = std::filesystem;

namespace {
// Draws panels into cairo surfaces and checks the pictures by their size and by single pixels. A
// panel read from a file goes both to the host, which places its gauges, and to the renderer
// through SetWindows; DrawWindows then paints, and WindowPicture gives the surface to sample. Rgb
// flushes pending drawing before it reads the memory, finds a row by the stride, which can be more
// than the width's bytes, and masks off the top byte so that colours compare as 0xRRGGBB. The last
// test runs the program itself and looks at the files it leaves.
uint32_t Rgb(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

TEST(RenderWindow, AWindowIsItsDesignSizeOverItsBackgroundWithTheGaugeWhereThePanelPutsIt) {
  const fs::path folder = fs::path(testing::TempDir()) / ("varn_frame_" + std::to_string(platform::ProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // A 30 x 20 background, blue with a pure black (see-through) left column,
  // stretched over the 300 x 200 design.
  WriteBmp(folder / "bg.bmp", BmpBytes(30, 20, 24, [](int x, int) { return x == 0 ? 0u : 0x0000C0u; }));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadPanelFile opens it.
  std::ofstream(folder / "p.cfg") << "[Window Titles]\r\nWindow00=Main\r\n[Window00]\r\nsize_mm=300,200\r\n"
                                     "file=bg.bmp\r\ngauge00=VARN!Landing Gear, 150, 100, 71, 79\r\n";
  TestBed bed(false);
  const PanelConfig panel = ReadPanelFile((folder / "p.cfg").string(), PanelReadingFor(bed.host.linkage()));
  bed.host.PlacePanel(panel);
  BitmapStore bitmaps(VARN_ART_DIR);
  Renderer renderer(bitmaps);
  renderer.SetWindows(panel);
  bed.host.Run(1);
  renderer.DrawWindows(bed.host);
  cairo_surface_t* s = renderer.WindowPicture("Main");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(s), 300) << "the window's design size, not what its gauges cover";
  EXPECT_EQ(cairo_image_surface_get_height(s), 200);
  EXPECT_EQ(Rgb(s, 100, 50), 0x0000C0u) << "the background";
  // The bitmap is stretched ten times, so its black column covers x 0 to 9 of the window: x 2
  // falls in it, while x 100 above falls in the blue column 10.
  const uint32_t paint = Rgb(s, 2, 50);
  EXPECT_NEAR(static_cast<int>(paint >> 16), 43, 2) << "the panel's paint through the see-through black";
  EXPECT_NEAR(static_cast<int>(paint & 0xFF), 54, 2);
  cairo_surface_t* gauge = renderer.Picture(*bed.host.placements().at(0));
  ASSERT_NE(gauge, nullptr);
  // The gauge's own top-left pixel lands at the design position.
  EXPECT_EQ(Rgb(s, 150, 100), Rgb(gauge, 0, 0));
  // The gauge covers x 150 to 220 and y 100 to 178. This pixel is diagonally just outside its
  // first corner, and (221, 179), from 150 + 71 and 100 + 79, just outside its last.
  EXPECT_EQ(Rgb(s, 149, 99), 0x0000C0u) << "nothing of the gauge left of or above it";
  EXPECT_EQ(Rgb(s, 221, 179), 0x0000C0u) << "nor past its size";
  // The default panel's windows are their size_mm.
  TestBed again(false);
  const PanelConfig def = ParsePanel(kDefaultPanel, "default panel");
  again.host.PlacePanel(def);
  Renderer whole(bitmaps);
  whole.SetWindows(def);
  whole.DrawWindows(again.host);
  for (const PanelWindow& w : def.windows) {
    cairo_surface_t* picture = whole.WindowPicture(w.name);
    ASSERT_NE(picture, nullptr) << w.name;
    EXPECT_EQ(cairo_image_surface_get_width(picture), w.frame.w) << w.name;
    EXPECT_EQ(cairo_image_surface_get_height(picture), w.frame.h) << w.name;
    EXPECT_EQ(w.frame.size_from, DesignSize::SizeMm) << w.name;
  }
  fs::remove_all(folder);
}
}  // namespace

namespace {
// `render` without a script draws the panel once: its windows, no snapshots.
TEST(RenderCommand, WithoutAScriptDrawsThePanelOnce) {
  const fs::path dir = fs::path(testing::TempDir()) / ("varn_render_once_" + std::to_string(platform::ProcessId()));
  // Removed and not made again: the command has to create the output folder itself, and pictures
  // left by an earlier run cannot count as its own.
  fs::remove_all(dir);
  const std::string command = std::string(VARN_PANEL_PATH) + " render --panel " VARN_FIXTURES
                              "/two_windows.cfg --out " + dir.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  // A directory is listed in no set order, so the names are sorted before they are compared with
  // the list.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"glareshield.png", "pedestal.png"})) << "no snapshot, no index";
  fs::remove_all(dir);
}
}  // namespace
