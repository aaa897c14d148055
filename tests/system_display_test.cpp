// "SD" driven as the simulator drives it; its pages are chosen on "Page Keys".
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "pedestal_bed.h"

namespace {
// The page an element belongs to, by the page its name begins with; 0 for
// the screen, which every page shows.
int PageOf(std::string_view name) {
  // The colon and space are part of the prefix. An element whose name matches none of these counts
  // as page 0, and ExpectOnlyPage then skips it, so a new page needs its row here.
  const std::pair<std::string_view, int> pages[] = {
      {"brakes: ", 1}, {"flight controls: ", 2}, {"electrical: ", 3}, {"engines: ", 4}, {"fuel: ", 5}};
  for (const auto& [prefix, page] : pages) {
    if (name.substr(0, prefix.size()) == prefix) return page;
  }
  return 0;
}

// Clicks on the page keys, by page number.
struct PageKey {
  int page;
  int x, y;
};
// The page numbers are those PageOf returns. A page without a row makes SelectPage click nothing,
// and the page shown before stays.
const PageKey kPageKeys[] = {{1, 170, 36}, {2, 170, 56}, {3, 140, 36}, {4, 60, 36}, {5, 195, 36}};

struct SdBed : TestBed {
  SdBed() {
    Place("Page Keys");
    Place("SD");
  }
  void SelectPage(int page) {
    for (const PageKey& k : kPageKeys) {
      if (k.page == page) host.Click("Page Keys", k.x, k.y);
    }
  }
  // The pages whose elements are all shown, as a string of page numbers,
  // after checking that no element of another page shows.
  void ExpectOnlyPage(int page) {
    // The screen is checked by itself because the loop below passes over page 0.
    EXPECT_FALSE(Hidden("SD", "screen")) << "the black screen always shows";
    for (const ElementView& view : host.Find("SD")->views) {
      const ElementName* name = ElementNameOf("SD", *view.element);
      // Each element needs a name, or its page can't be told. A failure here leaves only this
      // helper; the calling test goes on.
      ASSERT_NE(name, nullptr);
      if (PageOf(name->name) == 0) continue;
      // The comparison works both ways: an element of the chosen page that is hidden fails just
      // like one of another page that is shown.
      EXPECT_EQ((view.element->flags & DRAW_HIDDEN) != 0, PageOf(name->name) != page) << name->name << " on page " << page;
    }
  }
};

TEST(SystemDisplay, ComesUpOnTheFlightControlsPage) {
  SdBed bed;
  bed.Update();
  bed.ExpectOnlyPage(2);
}

TEST(SystemDisplay, APageKeyShowsItsPageOnTheNextUpdate) {
  for (const PageKey& k : kPageKeys) {
    SdBed bed;
    bed.Update();
    bed.SelectPage(k.page);
    // Page 2 is already up before its key is pressed, so only the other keys can show that the old
    // page stays until the update.
    if (k.page != 2) {
      EXPECT_FALSE(bed.Hidden("SD", "flight controls: spoiler arrows")) << "nothing changes before the update";
    }
    bed.Update();
    bed.ExpectOnlyPage(k.page);
  }
}

struct ValueCase {
  const char* element;
  uint32_t token;
  double value;
  const char* text;  // nullptr: no text to check
  double shown;      // the value the element returns
};

// No page is selected, so the brakes, electrical and engines rows also prove that elements keep
// their values and texts current while their page is hidden. The elevators stop at 0.45 and the
// left one has the opposite sign: 1 gives -0.45. Trim is multiplied by 50, and both zeros read UP.
// The battery legend changes just below -15.
TEST(SystemDisplay, ShowsEachValueInItsFormat) {
  const ValueCase cases[] = {
      {"brakes: left text", tokens::kLeftBrake, 16383, "049", 16383 / 32767.0 * 100},  // 49.998 truncated
      {"brakes: right text", tokens::kRightBrake, 32767, "100", 100},
      {"brakes: left needle", tokens::kLeftBrake, 16383, nullptr, 16383 / 32767.0 * 100},
      {"brakes: ground speed", tokens::kGroundSpeed, 10, "019", 19.43844},
      {"flight controls: pitch trim", tokens::kPitchTrim, 0, "0.0UP", 0},
      {"flight controls: pitch trim", tokens::kPitchTrim, -0.05, "2.5DN", -2.5},
      {"flight controls: pitch trim", tokens::kPitchTrim, -0.0, "0.0UP", -0.0},
      {"flight controls: pitch trim", tokens::kPitchTrim, 0.05, "2.5UP", 2.5},
      {"flight controls: right elevator", tokens::kElevator, -1, nullptr, 0.45},
      {"flight controls: left elevator", tokens::kElevator, 1, nullptr, -0.45},
      {"flight controls: left elevator", tokens::kElevator, 0.2, nullptr, -0.2},
      {"flight controls: rudder", tokens::kRudder, 0.1, nullptr, 10},
      {"flight controls: spoiler arrows", tokens::kSpoilerLeft, 8192, nullptr, 0.5},
      {"electrical: battery legend", tokens::kBatteryCurrent, -15, nullptr, 1},     // LOAD
      {"electrical: battery legend", tokens::kBatteryCurrent, -15.1, nullptr, 0},   // DISCH
      {"electrical: battery volts", tokens::kBatteryVoltage, 28.0, "28.0", 28.0},
      {"electrical: hot battery bus amps", tokens::kHotBatteryBusCurrent, -5.25, "-5.2", -5.25},
      {"engines: oil pressure 1", tokens::kOilPressure, 40000, "060", 60},
      {"engines: oil needle 1", tokens::kOilPressure, 20000, nullptr, 30},
      {"engines: vibration 1", tokens::kVibration, 0.5, "0.50", 0.5},
  };
  for (const ValueCase& c : cases) {
    SdBed bed;
    bed.Set(c.token, c.value);
    bed.Update();
    const ElementView& v = bed.View("SD", c.element);
    // Sliders and moving images carry their result in value_y; the other kinds tested here carry
    // it in value.
    const double got = v.element->kind == ElementKind::Slider || v.element->kind == ElementKind::MovingImage
                           ? v.value_y
                           : v.value;
    EXPECT_NEAR(got, c.shown, 1e-9) << c.element << " from " << c.value;
    if (c.text != nullptr) {
      EXPECT_EQ(bed.Text("SD", c.element), c.text) << c.element;
    }
  }
}

// A tank's weight is level / 8388607 x capacity x 3.04: a full 1000 gallons and half of 2000 both
// give 3040 kg. The fuel on board comes from the three separate quantities and not from the tank
// levels: 600.5 x 3.04 = 1825.52, cut to 001825.
TEST(SystemDisplay, FuelPageShowsKilogramsOrCrossesWithoutCapacity) {
  SdBed bed;
  bed.Set(tokens::kFuelCentre, 100);
  bed.Set(tokens::kFuelLeft, 200);
  bed.Set(tokens::kFuelRight, 300.5);
  bed.Set(tokens::kCentreTankLevel, 8388607);  // centre: full of 1000 gallons
  bed.Set(tokens::kCentreTankCapacity, 1000);
  bed.Set(tokens::kLeftInnerTankLevel, 8388607 / 2.0);  // left inner: half of 2000
  bed.Set(tokens::kLeftInnerTankCapacity, 2000);
  bed.Set(tokens::kLeftOuterTankLevel, 8388607);  // left outer: no capacity
  bed.Set(tokens::kLeftOuterTankCapacity, 0);
  bed.Update();
  EXPECT_EQ(bed.Text("SD", "fuel: centre tank"), "03040");
  EXPECT_EQ(bed.Text("SD", "fuel: left inner tank"), "03040");
  EXPECT_EQ(bed.Text("SD", "fuel: left outer tank"), "XXXXX");
  EXPECT_DOUBLE_EQ(bed.View("SD", "fuel: left outer tank").value, 8388607) << "the level is returned all the same";
  EXPECT_EQ(bed.Text("SD", "fuel: on board"), "001825") << "600.5 gallons";
  EXPECT_NEAR(bed.View("SD", "fuel: on board").value, 600.5 * 3.04, 1e-9);
}

// A quarter and three quarters differ, so swapped sides would fail, and text and needle are
// checked separately because each works out its own value.
TEST(SystemDisplay, EachBrakeDialShowsItsOwnSide) {
  SdBed bed;
  bed.Set(tokens::kLeftBrake, 32767 * 0.25);
  bed.Set(tokens::kRightBrake, 32767 * 0.75);
  bed.Update();
  EXPECT_EQ(bed.Text("SD", "brakes: left text"), "025");
  EXPECT_EQ(bed.Text("SD", "brakes: right text"), "075");
  EXPECT_NEAR(bed.View("SD", "brakes: left needle").value, 25, 1e-9);
  EXPECT_NEAR(bed.View("SD", "brakes: right needle").value, 75, 1e-9);
}

// All the inputs turn odd together, so sums and quotients such as level over capacity meet two bad
// operands at once.
TEST(SystemDisplay, OddHostValuesStayInsideTheirWindows) {
  const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300};
  for (double v : odd) {
    SdBed bed;
    for (uint32_t token : {tokens::kLeftBrake, tokens::kRightBrake, tokens::kGroundSpeed, tokens::kPitchTrim, tokens::kBatteryVoltage, tokens::kOilPressure, tokens::kVibration, tokens::kCentreTankLevel, tokens::kCentreTankCapacity, tokens::kFuelCentre, tokens::kFuelLeft, tokens::kFuelRight})
      bed.Set(token, v);
    for (int page = 1; page <= 5; ++page) {
      bed.SelectPage(page);
      bed.Update();
      // The texts of hidden pages are measured too, after each page change.
      for (const ElementView& view : bed.host.Find("SD")->views) {
        if (view.element->kind != ElementKind::StringElement) continue;
        const auto* s = reinterpret_cast<const StringElement*>(view.element);
        EXPECT_LE(std::string(s->text).size(), s->char_count) << "element " << view.order << " from " << v;
      }
    }
  }
}

// The lit bit must hold with the panel lighting on and again after the second click on the same
// spot switches it off.
TEST(SystemDisplay, ElementsKeepTheirLitBitAndHaveNoControls) {
  SdBed bed;
  bed.host.Click("Page Keys", 30, 30);  // panel lighting on
  bed.Update(2);
  for (const ElementView& v : bed.host.Find("SD")->views)
    EXPECT_TRUE(v.element->flags & DRAW_LIT) << "element " << v.order << " is drawn bright at all times";
  bed.host.Click("Page Keys", 30, 30);
  bed.Update(2);
  for (const ElementView& v : bed.host.Find("SD")->views) EXPECT_TRUE(v.element->flags & DRAW_LIT);
  // A click that meets no control returns false.
  EXPECT_FALSE(bed.host.Click("SD", 100, 40));
}
}  // namespace
