// "FD", the flight-director keys, with the "PassData" block they share with
// the companion display module.
#include <string>

#include "link_bed.h"

namespace {
constexpr const char* kFdKey = "FD key", *kLsKey = "LS key";

struct FdBed : TestBed {
  // The autopilot panel holds the module's sound table.
  FdBed() {
    Place("Autopilot2");
    Place("FD");
  }
  void PressFd() { host.Click("FD", 10, 8); }
  void PressLs() { host.Click("FD", 40, 8); }
  // "FD", "LS" or "--" for the lit key.
  std::string Lit() {
    Update();
    const bool fd = View("FD", kFdKey).picture == 1, ls = View("FD", kLsKey).picture == 1;
    return fd && ls ? "both" : fd ? "FD" : ls ? "LS" : "--";
  }
};

using FdPanel = LinkTest;

TEST_F(FdPanel, KeysToggleAndMoveTheLightBetweenThem) {
  FdBed bed;
  EXPECT_EQ(Field(kPassData, 0), "FDMode=0") << "published at install";
  EXPECT_EQ(bed.Lit(), "--");
  bed.PressFd();
  EXPECT_EQ(Field(kPassData, 0), "FDMode=1");
  EXPECT_EQ(bed.Lit(), "FD");
  bed.PressFd();
  EXPECT_EQ(Field(kPassData, 0), "FDMode=0");
  EXPECT_EQ(bed.Lit(), "--");
  bed.PressFd();
  bed.PressLs();
  EXPECT_EQ(Field(kPassData, 0), "FDMode=2");
  EXPECT_EQ(bed.Lit(), "LS");
  bed.PressLs();
  EXPECT_EQ(bed.Lit(), "--");
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 5);
  EXPECT_TRUE(bed.host.events.empty()) << "the panel sends nothing to the host";
}

TEST_F(FdPanel, FollowsWhatTheCompanionWrites) {
  Companion(kPassData, "FDMode", "2");
  FdBed bed;
  EXPECT_EQ(Field(kPassData, 0), "FDMode=0") << "install overwrites the companion's value";
  Companion(kPassData, "FDMode", "1");
  EXPECT_EQ(bed.Lit(), "FD") << "without a click";
  Companion(kPassData, "FDMode", "7");
  EXPECT_EQ(bed.Lit(), "--") << "no key for 7";
  bed.PressLs();
  EXPECT_EQ(bed.Lit(), "LS");
  CompanionBytes(kPassData, "FDMode", "FDMode=1234");  // unterminated
  EXPECT_EQ(bed.Lit(), "--");
  bed.PressFd();
  const std::string bytes = Bytes(kPassData);
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(0, 10), std::string("FDMode=1\0" "3", 10));
}

TEST_F(FdPanel, WithoutABlockTheKeysStillToggle) {
  Obstruct(kPassData);
  FdBed bed;
  bed.PressFd();
  EXPECT_EQ(bed.Lit(), "FD");
  bed.PressLs();
  EXPECT_EQ(bed.Lit(), "LS");
  EXPECT_FALSE(ReadLinkBlock(kPassData));
}

// The LS key lights itself on every update and so asks for a redraw every
// time; the FD key goes through the lighting rule, once per change.
TEST_F(FdPanel, BothKeysLightButOnlyLsAsksForARedrawEachUpdate) {
  FdBed bed;
  bed.PanelLighting(true);
  bed.Update();
  ElementHeader* fd = bed.View("FD", kFdKey).element;
  ElementHeader* ls = bed.View("FD", kLsKey).element;
  EXPECT_TRUE(fd->flags & DRAW_LIT) << "lit although its lamp is dark";
  EXPECT_TRUE(ls->flags & DRAW_LIT);
  EXPECT_FALSE(bed.View("FD", "background").element->flags & DRAW_LIT) << "the background never lights";
  fd->flags |= DRAW_DRAWN;  // the host draws them
  ls->flags |= DRAW_DRAWN;
  bed.Update();
  EXPECT_TRUE(fd->flags & DRAW_DRAWN);
  EXPECT_FALSE(ls->flags & DRAW_DRAWN);
  bed.PanelLighting(false);
  bed.Update();
  EXPECT_FALSE(fd->flags & DRAW_LIT);
  EXPECT_FALSE(ls->flags & DRAW_LIT);
}

}  // namespace
