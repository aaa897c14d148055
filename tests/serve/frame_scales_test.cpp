// Pages at the scale they ask for: a page that says "scale S" is sent every
// window drawn at S device pixels per window pixel, then what changed at S;
// pages at other scales each get their own frames; the API draws a window
// at the scale its query asks; a scale out of bounds is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "plain_page.h"
#include "serving.h"

namespace {
using nlohmann::json;

// The next frame the predicate accepts, each frame said drawn as a page
// does (else the server holds the next ones back); a null json at the end.
json NextFrame(PlainPage& page, const std::function<bool(const json&)>& wanted) {
  for (PlainPage::Message m; page.Next(m);) {
    if (!m.binary) continue;
    page.Line("drawn " + std::to_string(m.json["seq"].get<uint64_t>()));
    if (wanted(m.json)) return m.json;
  }
  ADD_FAILURE() << "the connection ended before the frame";
  return {};
}

int ScaleOf(const json& frame) { return frame.value("scale", 1); }

struct Bounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  size_t bytes = 0;
};
// The box around a frame's patches of one window, and their pixels' bytes.
Bounds PatchBounds(const json& frame, int window) {
  Bounds b;
  for (const json& p : frame["patches"]) {
    if (p[0] != window) continue;
    b.x0 = std::min(b.x0, p[1].get<int>());
    b.y0 = std::min(b.y0, p[2].get<int>());
    b.x1 = std::max(b.x1, p[1].get<int>() + p[3].get<int>());
    b.y1 = std::max(b.y1, p[2].get<int>() + p[4].get<int>());
    b.bytes += p[5].get<size_t>();
  }
  return b;
}

// A PNG's width and height from its header.
std::pair<int, int> PngSize(const std::string& png) {
  if (png.size() < 24) return {0, 0};
  auto word = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
                            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
  };
  return {word(16), word(20)};
}

TEST(FrameScales, EachPageGetsItsWindowsAtItsOwnScale) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  PlainPage one(s.port()), two(s.port());
  ASSERT_TRUE(one.upgraded());
  ASSERT_TRUE(two.upgraded());
  const json hello = one.NextOf("hello");
  const json windows = hello["windows"];
  ASSERT_GE(windows.size(), 2u);
  NextFrame(one, [](const json& f) { return f["full"].get<bool>(); });
  NextFrame(two, [](const json& f) { return f["full"].get<bool>(); });

  // Every window whole at twice its size, then the changes at 2.
  two.Line("scale 2");
  const json whole = NextFrame(two, [](const json& f) { return f["full"].get<bool>(); });
  ASSERT_EQ(ScaleOf(whole), 2);
  ASSERT_EQ(whole["patches"].size(), windows.size());
  for (const json& p : whole["patches"]) {
    const json& w = windows[p[0].get<size_t>()];
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 2 * w["w"].get<int>()) << w["title"];
    EXPECT_EQ(p[4], 2 * w["h"].get<int>()) << w["title"];
  }

  // One change: each page gets it at its own scale, the same place.
  ASSERT_EQ(s.Command("set 75 990").status, 200);
  ASSERT_EQ(s.Control("step").status, 200);
  auto changed = [](const json& f) { return !f["full"].get<bool>() && !f["patches"].empty(); };
  const json at1 = NextFrame(one, changed), at2 = NextFrame(two, changed);
  EXPECT_EQ(ScaleOf(at1), 1);
  EXPECT_EQ(ScaleOf(at2), 2);
  EXPECT_NE(at1["seq"], at2["seq"]) << "two frames, one for each scale";
  const Bounds b1 = PatchBounds(at1, 0), b2 = PatchBounds(at2, 0);
  ASSERT_GT(b1.bytes, 0u) << "the Baro's window changed";
  // The same region drawn at twice the pixels (a tile's trimming may differ
  // by a pixel or two at the edges).
  EXPECT_NEAR(b2.x0, 2 * b1.x0, 3);
  EXPECT_NEAR(b2.y0, 2 * b1.y0, 3);
  EXPECT_NEAR(b2.x1, 2 * b1.x1, 3);
  EXPECT_NEAR(b2.y1, 2 * b1.y1, 3);
  EXPECT_GT(b2.bytes, 3 * b1.bytes) << "about four times the pixels";

  // Back at 1: every window whole at 1 again, and the frames of page one.
  two.Line("scale 1");
  const json back = NextFrame(two, [](const json& f) { return f["full"].get<bool>(); });
  EXPECT_EQ(ScaleOf(back), 1);
  EXPECT_EQ(back["patches"][0][3], windows[0]["w"]);
  ASSERT_EQ(s.Command("set 75 1013").status, 200);
  ASSERT_EQ(s.Control("step").status, 200);
  const json again1 = NextFrame(one, changed), again2 = NextFrame(two, changed);
  EXPECT_EQ(again1["seq"], again2["seq"]) << "one frame for every page at 1";
}

TEST(FrameScales, TheApiDrawsAWindowAtTheScaleAsked) {
  Serving s;
  const Answer at1 = s.Request("GET", "/api/window/0.png");
  ASSERT_EQ(at1.status, 200);
  const auto [w, h] = PngSize(at1.body);
  ASSERT_GT(w, 0);
  for (const int scale : {1, 2, 3}) {
    const Answer a = s.Request("GET", "/api/window/0.png?scale=" + std::to_string(scale));
    ASSERT_EQ(a.status, 200) << scale;
    EXPECT_EQ(PngSize(a.body), std::make_pair(scale * w, scale * h)) << scale;
  }
}

// Out of bounds or not a number: refused, with what is expected; the page
// stays at the scale it was at. Only a page has a scale.
TEST(FrameScales, AScaleOutOfBoundsIsRefused) {
  Serving s;
  for (const char* query : {"0", "4", "5", "-1", "2x", "", "two"}) {
    const Answer a = s.Request("GET", std::string("/api/window/0.png?scale=") + query);
    EXPECT_EQ(a.status, 400) << query;
    EXPECT_NE(a.body.find("expected ?scale=1, 2 or 3"), std::string::npos) << a.body;
  }
  const Answer api = s.Control("scale 2");
  EXPECT_EQ(api.status, 400);
  EXPECT_NE(api.body.find("a page's own"), std::string::npos) << api.body;

  ASSERT_EQ(s.Control("pause").status, 200);
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  NextFrame(page, [](const json& f) { return f["full"].get<bool>(); });
  page.Line("scale 2");
  ASSERT_EQ(ScaleOf(NextFrame(page, [](const json& f) { return f["full"].get<bool>(); })), 2);
  for (const char* line : {"scale 0", "scale 4", "scale 5", "scale x", "scale 2 3", "scale"}) {
    page.Line(line);
    const std::string error = page.NextOf("error")["message"];
    EXPECT_NE(error.find("expected scale 1, 2 or 3"), std::string::npos) << line << ": " << error;
  }
  ASSERT_EQ(s.Command("set 75 990").status, 200);
  ASSERT_EQ(s.Control("step").status, 200);
  const json after = NextFrame(page, [](const json& f) { return !f["patches"].empty(); });
  EXPECT_FALSE(after["full"].get<bool>()) << "no scale changed";
  EXPECT_EQ(ScaleOf(after), 2);
}
}  // namespace
