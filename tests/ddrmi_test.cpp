// "DDRMI" driven as the simulator drives it: the card, the two bearing
// needles and their sources, the distance windows.
#include <cmath>
#include <limits>
#include <string>

#include "instruments_bed.h"

namespace {
// Drives the DDRMI gauge with bearings, heading and distances, and checks its compass card, two
// needles and two distance windows. The left knob switches the single needle between VOR1 and ADF,
// the right knob the double needle between VOR2 and ADF. The choice is kept in the gauge and sends
// no host event, so it shows only in the pictures and needle angles after an update.
constexpr const char* kDme2 = "DME2 window", *kDme1 = "DME1 window", *kRightKnob = "right knob",
                      *kLeftKnob = "left knob", *kCard = "card", *kDoubleNeedle = "double needle",
                      *kSingleNeedle = "single needle";

struct DdrmiBed : InstrumentsBed {
  // The three bearings differ, so a needle's angle tells its source: less 90, they give -60 for
  // VOR1, 10 for VOR2 and 110 for ADF.
  DdrmiBed() {
    Place("DDRMI");
    Set(tokens::kVor1Bearing, 30);   // VOR1
    Set(tokens::kVor2Bearing, 100);   // VOR2
    Set(tokens::kAdfBearing, 200);   // ADF
    Set(tokens::kHeading, 90);
    Update();
  }
  void LeftKnob() { host.Click("DDRMI", 10, 100); }
  void RightKnob() { host.Click("DDRMI", 80, 100); }
  double Needle(std::string_view name) { return View("DDRMI", name).value; }
};

TEST(Ddrmi, NeedlesStartOnVor1AndAdfAndPointUpForAStationAhead) {
  DdrmiBed bed;
  EXPECT_DOUBLE_EQ(bed.Needle(kSingleNeedle), 30 - 90.0) << "VOR1, drawn at 3 o'clock";
  EXPECT_DOUBLE_EQ(bed.Needle(kDoubleNeedle), 200 - 90.0) << "ADF";
  EXPECT_EQ(bed.View("DDRMI", kLeftKnob).picture, 0);
  // Picture 1 stands for ADF on both knobs, and the right one starts there.
  EXPECT_EQ(bed.View("DDRMI", kRightKnob).picture, 1);
  EXPECT_DOUBLE_EQ(bed.Needle(kCard), -90.0) << "the 9 mark under the index";
  bed.Set(tokens::kVor1Bearing, 0);
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.Needle(kSingleNeedle), -90.0) << "a quarter turn back: straight up";
}

TEST(Ddrmi, KnobsSwitchEachNeedleBetweenItsVorAndTheAdf) {
  DdrmiBed bed;
  // Taken before the click, as the log may already hold events.
  const size_t events = bed.host.events.size();
  bed.LeftKnob();
  EXPECT_EQ(bed.host.events.size(), events) << "the knobs send no host event";
  bed.Update();
  EXPECT_EQ(bed.View("DDRMI", kLeftKnob).picture, 1);
  EXPECT_DOUBLE_EQ(bed.Needle(kSingleNeedle), bed.Needle(kDoubleNeedle)) << "both on the ADF: one over the other";
  bed.RightKnob();
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.Needle(kDoubleNeedle), 100 - 90.0) << "VOR2";
  bed.LeftKnob();
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.Needle(kSingleNeedle), 30 - 90.0);
  bed.ExpectSounds("SND_CLICK", 3);
}

TEST(Ddrmi, DistanceWindowsShowTenthsOfAMileOrDashes) {
  // A distance below zero means dashes, and the sign is judged before rounding: -0.01 gives
  // dashes, while 0 is a real distance. Longer text loses its end, so 123456.0 shows as 12345.
  const struct {
    double distance;
    const char* shown;
  } cases[] = {
      {-1, " --.-"}, {0, "  0.0"}, {250.0, "250.0"}, {12.34, " 12.3"}, {-0.01, " --.-"},
      {std::nan(""), " --.-"}, {123456.0, "12345"}, {std::numeric_limits<double>::infinity(), "  inf"},
  };
  for (const auto& c : cases) {
    DdrmiBed bed;
    bed.Set(tokens::kDme1, c.distance);
    // Both windows get the same distance, so they must format alike.
    bed.Set(tokens::kDme2, c.distance);
    bed.Update();
    EXPECT_EQ(bed.Text("DDRMI", kDme1), c.shown) << c.distance;
    EXPECT_EQ(bed.Text("DDRMI", kDme2), c.shown) << c.distance;
  }
}
}  // namespace
