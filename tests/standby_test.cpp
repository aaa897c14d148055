// The standby instruments driven as the simulator drives them: "Airspeed",
// "Stdby Altimeter" and "Standby Attitude".
#include <cmath>
#include <string>

#include "instruments_bed.h"

namespace {
// ---- airspeed --------------------------------------------------------------

constexpr const char* kMaxSpeedPointer = "maximum speed pointer", *kAirspeedPointer = "airspeed pointer";

// Both pointers are held between 60 and 400. The maximum speed arrives in units of 1/128, so 44800
// shows 350, while 60000 would be 468.75 and stops at 400. In each row the two pointers get their
// own values, so one limited by the other's input would show.
TEST(Airspeed, PointersStopAtTheEndsOfTheScale) {
  const struct {
    double ias, max128;
    double shown_ias, shown_max;
  } cases[] = {
      {45, 44800, 60, 350},     {420, 60000, 400, 400}, {250, 128 * 59.0, 250, 60},
      {60, 128 * 400.0, 60, 400}, {400, 128 * 200.5, 400, 200.5},
  };
  for (const auto& c : cases) {
    InstrumentsBed bed;
    bed.Place("Airspeed");
    bed.Set(tokens::kIndicatedAirspeed, c.ias);
    bed.Set(tokens::kMaxAirspeed, c.max128);
    bed.Update();
    EXPECT_DOUBLE_EQ(bed.View("Airspeed", kAirspeedPointer).value, c.shown_ias) << c.ias;
    EXPECT_DOUBLE_EQ(bed.View("Airspeed", kMaxSpeedPointer).value, c.shown_max) << c.max128;
  }
}

// ---- standby altimeter --------------------------------------------------------

constexpr const char* kBaroWindow = "setting window", *kCounter = "counter", *kPointer = "pointer",
                      *kUnitIcon = "unit selector";
// PastReset runs one update more than this, because the synchronisation happens in the 56th update
// and not at the end of the 55th.
constexpr int kResetUpdates = 55;

// The starting values agree with each other: 1000 m x 3.2808 is exactly the 3280.8 ft indicated,
// so the synchronisation finds a correction of 0 and later counter changes come from the knob
// alone. Tests that need another correction overwrite the values before the first update.
struct AltimeterBed : InstrumentsBed {
  // The main altimeter at 1013 hPa and 3280.8 ft indicated (1000 m).
  AltimeterBed(double hpa = 1013.0) {
    Set(tokens::kAltitudeMetres, 1000.0);
    Set(tokens::kBaroHpa, hpa);
    Set(tokens::kBaroInHg, hpa / 33.864);
    Set(tokens::kIndicatedAltitude, 3280.8);
    Place("Stdby Altimeter");
  }
  void PastReset() { Update(kResetUpdates + 1); }
  void Decrease() { host.Click("Stdby Altimeter", 6, 58); }
  void Increase() { host.Click("Stdby Altimeter", 12, 58); }
  void ToggleUnit() { host.Click("Stdby Altimeter", 58, 60); }
  void Sync() { host.Click("Stdby Altimeter", 5, 5); }
  std::string Counter() { return Text("Stdby Altimeter", kCounter); }
  std::string Baro() { return Text("Stdby Altimeter", kBaroWindow); }
};

// The correction is the indicated altitude less the true one at the moment of synchronisation,
// here 3500 - 3280.8 = 219.2 ft.
TEST(StdbyAltimeter, ShowsResetFor55UpdatesThenSynchronisesOnce) {
  AltimeterBed bed;
  bed.Set(tokens::kIndicatedAltitude, 3500.0);  // the main altimeter reads 219.2 ft above the true altitude
  for (int i = 0; i < kResetUpdates; ++i) {
    bed.Update();
    ASSERT_EQ(bed.Counter(), "RESET") << "update " << i + 1;
    EXPECT_EQ(bed.View("Stdby Altimeter", kCounter).value, 88888.0);
  }
  EXPECT_EQ(bed.Baro(), "   0") << "no setting before the synchronisation";
  bed.Update();
  EXPECT_EQ(bed.Counter(), "03500") << "the 56th update synchronises with the main altimeter";
  bed.ExpectSounds("SND_BUTTON", 1, "with its sound");
  bed.Update();
  EXPECT_EQ(bed.Baro(), "1013");
  // Afterwards it follows the true altitude with the correction held.
  bed.Set(tokens::kIndicatedAltitude, 9999.0);
  bed.Set(tokens::kAltitudeMetres, 2000.0);
  bed.Update();
  EXPECT_EQ(bed.Counter(), "06780") << "2000 m x 3.2808 + 219.2";
  EXPECT_DOUBLE_EQ(bed.View("Stdby Altimeter", kPointer).value, 2000.0 * 3.2808 + (3500.0 - 3280.8));
  bed.Update(100);
  bed.ExpectSounds("SND_BUTTON", 1, "once per module load");
}

// The reset phase belongs to the module and not to the placement, so the second copy shows an
// altitude at its first update.
TEST(StdbyAltimeter, ANewPlacementDoesNotRepeatTheResetPhase) {
  AltimeterBed bed;
  bed.PastReset();
  bed.Place("Stdby Altimeter");
  bed.Update();
  EXPECT_EQ(bed.Text("Stdby Altimeter", kCounter, 1), "03280");
}

// One step is 1 hPa and 29.5 ft, or 0.01 inHg and 9.22 ft once the unit is changed. The correction
// keeps its fraction between steps and only the shown text is cut: 3310.3 less 59 gives 3251.3.
TEST(StdbyAltimeter, EachKnobStepMovesTheCounterByItsFeet) {
  AltimeterBed bed;
  bed.PastReset();
  EXPECT_EQ(bed.Counter(), "03280");
  bed.Increase();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "1014");
  EXPECT_EQ(bed.Counter(), "03310") << "3280.8 + 29.5, truncated";
  bed.Decrease();
  bed.Decrease();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "1012");
  EXPECT_EQ(bed.Counter(), "03251");
  bed.ToggleUnit();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "2988") << "1012 / 33.864 x 100";
  EXPECT_EQ(bed.View("Stdby Altimeter", kUnitIcon).picture, 1);
  EXPECT_EQ(bed.Counter(), "03251") << "the unit toggle keeps the correction";
  bed.Increase();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "2989");
  EXPECT_EQ(bed.Counter(), "03260") << "3251.3 + 9.22";
  // Three steps in one hold take 2989 to 2992.
  bed.host.Hold("Stdby Altimeter", 12, 58, 6);  // the press and cycles 3 and 6
  EXPECT_EQ(bed.Baro(), "2992");
  EXPECT_EQ(bed.Get(tokens::kBaroHpa), 1013.0) << "the host's altimeter is never touched";
  // Only the unit toggle makes this sound; the knob steps use SND_BUTTON.
  bed.ExpectSounds("SND_CLICK", 1);
}

TEST(StdbyAltimeter, UnitToggleRoundTripsTheSetting) {
  AltimeterBed bed;
  bed.PastReset();
  bed.ToggleUnit();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "2991") << "1013 / 33.864 x 100 = 2991.4";
  bed.ToggleUnit();
  bed.Update();
  EXPECT_EQ(bed.Baro(), "1013");
  EXPECT_EQ(bed.View("Stdby Altimeter", kUnitIcon).picture, 0);
}

// Rows start either on a limit or just inside it. From 1083 the first click reaches 1084 and the
// second is stopped there; from 28.02 inHg two clicks land exactly on 28.00. The inHg rows are
// multiplied by 33.864 because the bed takes its setting in hPa, and ToggleUnit converts it back.
TEST(StdbyAltimeter, KnobStopsAtTheLimitsButStillSounds) {
  const struct {
    double hpa;
    bool inhg, up;
    const char* shown;
  } cases[] = {
      {1084, false, true, "1084"}, {948, false, false, " 948"},
      {1083, false, true, "1084"}, {949, false, false, " 948"},
      {32.0 * 33.864, true, true, "3200"}, {28.0 * 33.864, true, false, "2800"},
      {28.02 * 33.864, true, false, "2800"},
  };
  for (const auto& c : cases) {
    AltimeterBed bed(c.hpa);
    bed.PastReset();
    if (c.inhg) bed.ToggleUnit();
    c.up ? bed.Increase() : bed.Decrease();
    c.up ? bed.Increase() : bed.Decrease();
    bed.Update();
    EXPECT_EQ(bed.Baro(), c.shown) << c.hpa;
    bed.ExpectSounds("SND_BUTTON", 3, "the synchronisation and both clicks");
  }
}

// The synchronisation replaces the correction and does not add to it. Had the knob step's 29.5 ft
// survived, the counter would read about -20 and not -50.
TEST(StdbyAltimeter, SyncButtonTakesTheMainAltimeterAgain) {
  AltimeterBed bed;
  bed.PastReset();
  bed.Increase();
  bed.Set(tokens::kIndicatedAltitude, -50.0);
  bed.Set(tokens::kAltitudeMetres, 0.0);
  bed.Set(tokens::kBaroHpa, 1020.0);
  bed.Sync();
  bed.Update();
  EXPECT_EQ(bed.Counter(), "-0050") << "a negative altitude keeps its sign";
  EXPECT_EQ(bed.Baro(), "1020");
  bed.Set(tokens::kAltitudeMetres, std::nan(""));
  bed.Update();
  EXPECT_EQ(bed.Counter(), "00000") << "no number: nothing overruns";
  // Only the length is checked, since no five characters can show this altitude; what matters is
  // that the text keeps to its five places.
  bed.Set(tokens::kAltitudeMetres, 1e300);
  bed.Update();
  EXPECT_EQ(bed.Counter().size(), 5u);
}

// ---- standby attitude ---------------------------------------------------------

constexpr const char* kBall = "ball";

// Pitch stops at 43 either way, so 50 gives 43 and -60 gives -43, while banks of -170 and 360 pass
// through unwrapped. The vertical shift and the turn are separate values of the same element, and
// a limit applied to one must not reach the other.
TEST(StandbyAttitude, PitchIsLimitedAndBankIsNot) {
  const struct {
    double pitch, bank;
    double shift;
  } cases[] = {{50, 0, 43}, {-60, 10, -43}, {43, -170, 43}, {-43, 360, -43}, {12.5, 25, 12.5}, {0, 0, 0}};
  for (const auto& c : cases) {
    InstrumentsBed bed;
    bed.Place("Standby Attitude");
    bed.Set(tokens::kPitch, c.pitch);
    bed.Set(tokens::kBank, c.bank);
    bed.Update();
    const ElementView& ball = bed.View("Standby Attitude", kBall);
    EXPECT_DOUBLE_EQ(ball.value_y, c.shift) << c.pitch;
    EXPECT_DOUBLE_EQ(ball.value_r, c.bank) << "the host turns the ball by the bank as it is";
    EXPECT_DOUBLE_EQ(ball.value, 0.0) << "never sideways";
    EXPECT_EQ(ball.element->kind, ElementKind::Sprite);
  }
}
}  // namespace
