// Frame services that no gauge of the module reaches from the host alone yet:
// the lighting rule, the sound table with a working and a failing library,
// and the two helpers every gauge formats and converts with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/numeric.h"
#include "frame/sound.h"

namespace {
// ---- lighting ------------------------------------------------------------

Icon LampWithFlags(uint32_t flags) {
  // Value initialisation zeroes the remaining fields, so the flags are the only state a lighting
  // test starts from.
  Icon icon{};
  icon.header.flags = flags;
  return icon;
}

// The cell carries the last applied switch state between updates, so each call is given the value
// the previous one returned. The low bits 0x3 stand for unrelated flags that must survive every
// write.
TEST(ApplyBright, WritesEachChangeOnceAndNothingBetween) {
  PanelBright = 0;
  Icon lamp = LampWithFlags(0x3 | DRAW_DRAWN);
  int32_t cell = 0;
  cell = ApplyBright(&lamp, cell);
  EXPECT_EQ(lamp.header.flags, 0x3u | DRAW_DRAWN) << "dark from load: never written";

  PanelBright = 1;
  cell = ApplyBright(&lamp, cell);
  EXPECT_EQ(cell, 1);
  EXPECT_EQ(lamp.header.flags, 0x3u | DRAW_LIT) << "lit, and the drawn marker cleared";
  lamp.header.flags |= DRAW_DRAWN;  // the host draws it
  // The drawn marker set just above is the probe: a write would clear it, as the write that lit
  // the lamp did, so its survival proves this call left the flags alone.
  cell = ApplyBright(&lamp, cell);
  EXPECT_EQ(lamp.header.flags, 0x3u | DRAW_LIT | DRAW_DRAWN) << "unchanged switch writes nothing";

  PanelBright = 0;
  cell = ApplyBright(&lamp, cell);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(lamp.header.flags, 0x3u);
  // PanelBright is shared by all these tests, so each one that raises it puts it back to 0.
  PanelBright = 0;
}

// Only the switch state at the time of the call counts. A change that is undone before the next
// update leaves no trace, so the drawn marker stays.
TEST(ApplyBright, OnAndOffBetweenTwoUpdatesLeavesTheElementAlone) {
  Icon lamp = LampWithFlags(0x3 | DRAW_DRAWN);
  int32_t cell = 0;
  PanelBright = 1;
  PanelBright = 0;
  cell = ApplyBright(&lamp, cell);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(lamp.header.flags, 0x3u | DRAW_DRAWN);
}

TEST(ApplyBright, BothCopiesOfATwicePlacedGaugeLight) {
  PanelBright = 1;
  StringElement first{}, second{};
  int32_t cell = 0;  // one cell for the gauge's element, two copies of it
  cell = ApplyBright(&first, cell);
  // The first call has already moved the cell to 1, which equals the switch. The second copy must
  // light all the same, so the cell alone cannot decide whether an element needs writing.
  cell = ApplyBright(&second, cell);
  EXPECT_TRUE(first.header.flags & DRAW_LIT);
  EXPECT_TRUE(second.header.flags & DRAW_LIT);
  EXPECT_EQ(cell, 1);
  PanelBright = 0;
}

TEST(ApplyBright, GaugeFormActsOnTheRootAndKeepsTheHiddenBit) {
  PanelBright = 1;
  StaticImage root{};
  root.header.flags = 0x1 | DRAW_HIDDEN;
  // The root list ends with a null pointer, which is how its length is known.
  ElementHeader* roots[] = {&root.header, nullptr};
  GaugeHeader gauge{};
  gauge.elements = roots;
  EXPECT_EQ(ApplyBright(&gauge, 0), 1);
  EXPECT_EQ(root.header.flags, 0x1u | DRAW_HIDDEN | DRAW_LIT);
  PanelBright = 0;
}

// ---- sound ---------------------------------------------------------------

struct FakeLibrary {
  // Calls are logged in order, with paths and handle numbers, so a test can compare a whole
  // sequence at once.
  static inline std::vector<std::string> calls;
  // The two fail counters hold how many upcoming calls will fail. Each failing call uses one up,
  // so 1 means that the next call fails and the one after it works.
  static inline int fail_plays = 0;
  static inline int fail_loads = 0;
  // Successful loads minus releases: above 0 a handle is still held, below 0 something was
  // released that was never loaded.
  static inline int open = 0;
  // Handles are not reused until Reset, so a number identifies one particular load. A full table
  // takes 100 to 106 and the next reload gets 107.
  static inline uintptr_t next = 100;

  static int32_t Load(uintptr_t* handle, const char* path) {
    // The attempt is logged before the failure check, so failed loads show up too. A failed load
    // leaves the handle untouched and does not count as open.
    calls.push_back(std::string("load ") + path);
    if (fail_loads > 0) {
      --fail_loads;
      return 0;
    }
    *handle = next++;
    ++open;
    return 1;
  }
  static int32_t Play(uintptr_t handle, int32_t) {
    calls.push_back("play " + std::to_string(handle));
    if (fail_plays > 0) {
      --fail_plays;
      return 0;
    }
    return 1;
  }
  static void Release(uintptr_t* handle) {
    calls.push_back("release " + std::to_string(*handle));
    --open;
    *handle = 0;
  }
  static void Reset() {
    calls.clear();
    fail_plays = fail_loads = open = 0;
    next = 100;
  }
};

const SoundLibrary kFake = {FakeLibrary::Load, FakeLibrary::Play, FakeLibrary::Release};

class SoundTableTest : public ::testing::Test {
 protected:
  // The fake's statics outlive a test, so they are reset before the table is pointed at it.
  void SetUp() override {
    FakeLibrary::Reset();
    UseSoundLibrary(&kFake);
  }
  // The table is released while the fake is still installed, so its handles go back to the library
  // that issued them. This also leaves each slot silent for the next test.
  void TearDown() override {
    ReleaseSoundTable();
    UseSoundLibrary(nullptr);
  }
};

TEST_F(SoundTableTest, LoadsAllSevenInSlotOrder) {
  LoadSoundTable();
  ASSERT_EQ(FakeLibrary::calls.size(), 7u);
  EXPECT_EQ(FakeLibrary::calls[0], "load Sound\\TOLV_ORSA_CLICK.wav");
  EXPECT_EQ(FakeLibrary::calls[1], "load Sound\\Button_Press.wav");
  EXPECT_EQ(FakeLibrary::calls[6], "load Sound\\TOLV_ORSA_CHIME.wav");
  for (const SoundSlot& slot : SoundTable) EXPECT_EQ(slot.ok, 1);
}

TEST_F(SoundTableTest, AFailedPlayReleasesReloadsAndRetriesOnce) {
  LoadSoundTable();
  FakeLibrary::calls.clear();
  FakeLibrary::fail_plays = 1;
  // Saved before the cue, because the reload replaces the handle in the slot. Here it is 101, from
  // the second of the seven loads.
  const uintptr_t old = SoundTable[SND_BUTTON].handle;
  PlayCue(SND_BUTTON);
  EXPECT_EQ(FakeLibrary::calls,
            (std::vector<std::string>{"play " + std::to_string(old), "release " + std::to_string(old),
                                      "load Sound\\Button_Press.wav", "play 107"}));
  EXPECT_EQ(FakeLibrary::open, 7) << "no handle leaked by the reload";
}

// The play fails, the slot is released and its reload fails as well, so ok drops to 0. The second
// cue must then make no library call at all, not even another attempt to load.
TEST_F(SoundTableTest, AFailedReloadSilencesTheSlot) {
  LoadSoundTable();
  FakeLibrary::fail_plays = 1;
  FakeLibrary::fail_loads = 1;
  PlayCue(SND_CHIME);
  EXPECT_EQ(SoundTable[SND_CHIME].ok, 0);
  FakeLibrary::calls.clear();
  PlayCue(SND_CHIME);
  EXPECT_TRUE(FakeLibrary::calls.empty());
}

TEST_F(SoundTableTest, ReleaseTouchesOnlyLoadedSlotsAndSilencesThem) {
  // The first two loads use up both failures, leaving five slots with handles 100 to 104.
  // Releasing a failed slot as well would log more than five calls and push the open count below
  // 0.
  FakeLibrary::fail_loads = 2;  // slots 0 and 1 fail
  LoadSoundTable();
  FakeLibrary::calls.clear();
  ReleaseSoundTable();
  EXPECT_EQ(FakeLibrary::calls.size(), 5u);
  EXPECT_EQ(FakeLibrary::open, 0);
  for (const SoundSlot& slot : SoundTable) {
    EXPECT_EQ(slot.ok, 0);
    EXPECT_EQ(slot.handle, 0u);
  }
  FakeLibrary::calls.clear();
  PlayCue(SND_SIGN);
  EXPECT_TRUE(FakeLibrary::calls.empty()) << "no play of a released handle";
}

// Besides the unloaded table, this covers the indices just outside it on both sides, which must be
// turned away before the slot is read.
TEST_F(SoundTableTest, SilentWithoutALoadedTable) {
  PlayCue(SND_CLICK);
  PlayCue(-1);
  PlayCue(kSoundSlotCount);
  EXPECT_TRUE(FakeLibrary::calls.empty());
}

// ---- helpers -------------------------------------------------------------

TEST(SaturateInt, TruncatesTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.0, 0},           {1.9, 1},
      {-1.9, -1},         {std::nan(""), 0},
      {inf, INT32_MAX},   {-inf, INT32_MIN},
      {3e9, INT32_MAX},   {-3e9, INT32_MIN},
      {2147483647.5, INT32_MAX},
      {-2147483648.0, INT32_MIN},
  };
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so the limits have
  // to be tested before the cast. NaN gives 0, and 2147483647.5 ends at INT32_MAX.
  for (const Case& c : cases) EXPECT_EQ(SaturateInt(c.in), c.out) << c.in;
  struct Case64 {
    double in;
    int64_t out;
  } cases64[] = {
      {std::nan(""), 0},      {1e30, INT64_MAX},  {-1e30, INT64_MIN},  {inf, INT64_MAX},
      {-inf, INT64_MIN},      {-2.9, -2},         {9223372036854775808.0, INT64_MAX},
      {-9223372036854775808.0, INT64_MIN},        {4294967296.5, 4294967296},
  };
  // INT64_MAX has no exact double; the nearest is 9223372036854775808.0, one above it, so that
  // value must already saturate. 4294967296.5 shows that the result does not pass through 32 bits.
  for (const Case64& c : cases64) EXPECT_EQ(SaturateInt64(c.in), c.out) << c.in;
  // The magnitude of INT32_MIN does not fit in 32 bits, so the value has to be widened before it
  // is negated.
  EXPECT_EQ(WideAbs(INT32_MIN), 2147483648ll);
}

TEST(BoundedFormat, KeepsTheLeadingCharactersOfTheWindow) {
  // The size passed to BoundedFormat counts characters without the terminator, so a window of 5
  // needs 6 bytes. The x fill makes a missing terminator show.
  char window[6];
  std::memset(window, 'x', sizeof window);
  BoundedFormat(window, 5, "%5.2f", 29.92);
  EXPECT_STREQ(window, "29.92");
  // Fixed notation turns 1e300 into 301 digits, of which the first five are kept.
  BoundedFormat(window, 5, "%5.0f", 1e300);
  EXPECT_EQ(std::strlen(window), 5u);
  EXPECT_EQ(std::string(window), "10000");
  // The width in %03d is only a minimum, so all of -12345 is formatted and the cut keeps the sign
  // and two digits.
  BoundedFormat(window, 3, "%03d", -12345);
  EXPECT_STREQ(window, "-12");

  StringElement s{};
  char buffer[4];
  s.text = buffer;
  // As with the window, char_count leaves out the terminator: 3 characters in a 4-byte buffer.
  s.char_count = 3;
  SetText(&s, "GEAR DOWN");
  EXPECT_STREQ(buffer, "GEA");
  StringElement no_buffer{};
  no_buffer.char_count = 3;
  SetText(&no_buffer, "X");  // a host that gave no buffer: nothing written
}
}  // namespace
