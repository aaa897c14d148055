// What a page is sent keeps its windows what the renderer drew: each read's
// changes, applied to the windows as the page holds them, give the window
// pictures. Through the default flight's climb, by day and by night (every
// window drawn anew at the change), at scale 1 and 2, read after every
// cycle and every 20 cycles, and read rarely by day (more painted between
// two reads than a window keeps the areas of, so that all of it is
// compared).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/io/script.h"
#include "host/render/render.h"
#include "host/serve/frames.h"
#include "test_bed.h"

namespace {
// A patch's pixels: deflated ones end their stream with an empty last block.
std::string PixelsOf(const FramePatch& p) {
  if (!p.deflated) return p.pixels;
  const std::string stream = p.pixels + std::string("\x03\x00", 2);
  std::string out(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4, '\0');
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.avail_out, 0u) << "as many pixels as the patch has";
  inflateEnd(&z);
  return out;
}

TEST(FrameChanges, AppliedToWhatThePageHoldsTheyGiveTheWindowsDrawn) {
  BitmapStore store(VARN_ART_DIR);
  struct Case {
    int scale, every, until;
  } cases[] = {{1, 1, 1200}, {2, 1, 600}, {1, 20, 1200}, {1, 600, 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", read every " + std::to_string(c.every) + " cycles");
    TestBed bed;
    bed.host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
    Renderer renderer(store, RenderOptions{false, c.scale});
    renderer.Attach(bed.host);
    const std::vector<std::string> titles = renderer.WindowTitles(bed.host);
    WindowFrames frames;
    std::map<int, std::string> held;  // by window: its picture as RGBA, as the page holds it
    std::vector<uint64_t> read_at(titles.size(), 0);
    int reads = 0, patches = 0, unknown = 0;
    const CycleSubscription reading = bed.host.SubscribeCycleEnd([&](Host& h) {
      const int64_t cycle = h.cycle();
      if (cycle > c.until) return;
      // Read rarely, by day only: what was painted is then not known only
      // where the window kept too little.
      const bool night = c.every <= 20 && cycle % 500 >= 250;
      if (renderer.options().night != night) {
        renderer.options().night = night;
        renderer.Invalidate();
      }
      renderer.DrawWindows(h);
      if (cycle % c.every != 0) return;
      for (size_t i = 0; i < titles.size(); ++i) {
        if (!renderer.WindowPaintedSince(titles[i], read_at[i])) ++unknown;
        read_at[i] = renderer.WindowPainted(titles[i]);
      }
      for (const FramePatch& p : frames.Changes(renderer, titles)) {
        ++patches;
        std::string& window = held[p.window];
        cairo_surface_t* picture = renderer.WindowPicture(titles[static_cast<size_t>(p.window)]);
        const int w = cairo_image_surface_get_width(picture);
        if (window.empty()) window.assign(static_cast<size_t>(w) * cairo_image_surface_get_height(picture) * 4, '\0');
        const std::string pixels = PixelsOf(p);
        for (int y = 0; y < p.h; ++y)
          window.replace((static_cast<size_t>(p.y + y) * w + p.x) * 4, static_cast<size_t>(p.w) * 4, pixels,
                         static_cast<size_t>(y) * p.w * 4, static_cast<size_t>(p.w) * 4);
      }
      ++reads;
      for (size_t i = 0; i < titles.size(); ++i) {
        cairo_surface_t* picture = renderer.WindowPicture(titles[i]);
        const int w = cairo_image_surface_get_width(picture), ht = cairo_image_surface_get_height(picture);
        const std::string& page = held[static_cast<int>(i)];
        const std::string drawn = PatchPixels(picture, 0, 0, w, ht);
        ASSERT_EQ(page.size(), drawn.size()) << "window " << titles[i];
        if (page == drawn) continue;
        const size_t at = static_cast<size_t>(std::mismatch(page.begin(), page.end(), drawn.begin()).first - page.begin());
        FAIL() << "window " << titles[i] << " after cycle " << cycle << " differs at pixel "
               << at / 4 % static_cast<size_t>(w) << "," << at / 4 / static_cast<size_t>(w);
      }
    });
    std::ostringstream out;
    RunScript(bed.host, ParseScript(kDefaultFlight, "default flight"), out, nullptr);
    EXPECT_GE(reads, 4);
    EXPECT_GT(patches, reads) << "the windows changed as the flight went";
    // Read often, what was painted is known but for the first read and the
    // windows drawn anew at night and at day; read rarely, some of it is
    // not kept.
    const int windows = static_cast<int>(titles.size());
    if (c.every <= 20) EXPECT_LT(unknown, reads * windows / 4);
    else EXPECT_GT(unknown, windows);
  }
}
}  // namespace
