// The pictures of a panel have a total bound: a panel of huge placements is
// refused with one message naming the gauge that takes it past the bound,
// before anything is drawn.
#include <gtest/gtest.h>

#include <string>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/render/render.h"

namespace {
// `windows` windows, each with one gauge of side x side pixels.
std::string HugePanel(int windows, int side) {
  std::string text = "[Window Titles]\n";
  for (int i = 0; i < windows; ++i) text += "Window" + std::to_string(i) + "=W" + std::to_string(i) + "\n";
  for (int i = 0; i < windows; ++i) {
    text += "[Window" + std::to_string(i) + "]\ngauge00=VARN!Baro, 0, 0, " + std::to_string(side) + ", " +
            std::to_string(side) + "\n";
  }
  return text;
}
}  // namespace

TEST(PictureMemory, PanelsWithinTheBoundPass) {
  EXPECT_NO_THROW(CheckPictureMemory(ParsePanel(kDefaultPanel, "default panel")));
  // One window as large as a window gets, with its gauge as large.
  EXPECT_NO_THROW(CheckPictureMemory(ParsePanel(HugePanel(1, 8192), "one.cfg")));
  // Sides beyond 8192 pixels are drawn at 8192.
  EXPECT_NO_THROW(CheckPictureMemory(ParsePanel(HugePanel(1, 1000000), "far.cfg")));
}

TEST(PictureMemory, HugePlacementsAreRefusedAtTheGaugeThatPassesTheBound) {
  // 30 windows of 8192 x 8192 would need 7.7 GB; each window with its gauge
  // takes 512 MB (its picture and the gauge's canvas), so the second window's
  // gauge is the first past 1 GB.
  const std::string text = HugePanel(30, 8192);
  try {
    CheckPictureMemory(ParsePanel(text, "huge.cfg"));
    FAIL() << "expected the panel to be refused";
  } catch (const UserError& e) {
    const std::string message = e.what();
    // Window1's gauge line: the titles, two lines for Window0, its section.
    const int line = 1 + 30 + 2 + 2;
    EXPECT_EQ(message.rfind("huge.cfg:" + std::to_string(line) + ": expected the panel's pictures to fit in 1024 MB", 0), 0u)
        << message;
    EXPECT_NE(message.find("Baro (8192 x 8192 at 0,0 in W1) its windows and gauges need 1025 MB"), std::string::npos) << message;
  }
}

// Drawn at a scale the pictures take its square: a panel within the bound at
// 1 may pass it at 2, and the largest scale within it is the one drawn.
TEST(PictureMemory, TheBoundHoldsAtTheScaleDrawn) {
  // One window of 4096 x 4096 with its gauge: 128 MB at 1, 512 MB at 2,
  // 1152 MB at 3.
  const PanelConfig panel = ParsePanel(HugePanel(1, 4096 - 12), "big.cfg");
  EXPECT_NO_THROW(CheckPictureMemory(panel, 2));
  try {
    CheckPictureMemory(panel, 3);
    FAIL() << "expected the panel to be refused at scale 3";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("fit in 1024 MB drawn at scale 3"), std::string::npos) << e.what();
  }
  struct Case {
    uint64_t bytes;
    int asked, drawn;
  } cases[] = {
      {kPictureMemoryBound / 4, 3, 2},     {kPictureMemoryBound / 4 + 1, 3, 1}, {kPictureMemoryBound / 9, 3, 3},
      {kPictureMemoryBound / 9, 2, 2},     {kPictureMemoryBound, 2, 1},         {kPictureMemoryBound * 2, 3, 1},
      {1 << 20, 9, kMostRenderScale},       {1 << 20, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LargestScaleWithin(c.bytes, c.asked), c.drawn) << c.bytes << " bytes, " << c.asked << " asked";
}
