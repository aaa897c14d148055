// "Radio" driven as the simulator drives it: the host's BCD words in and out
// through the transfer key, the knob's wrap rules, the two windows, the keys.
#include <string>
#include <vector>

#include "instruments_bed.h"

namespace {
using namespace tokens;

constexpr const char* kActive = "active window", *kStandby = "standby window", *kComLamp = "COM lamp",
                      *kAdfLamp = "ADF lamp", *kNav1Lamp = "NAV1 lamp", *kNav2Lamp = "NAV2 lamp",
                      *kPower = "power switch", *kSelLamp = "SEL lamp";

// The order is also the index into the key positions in Select; change both together.
enum Receiver { kCom, kAdf, kNav1, kNav2 };

// Drives the panel by clicks at fixed panel coordinates and reads it back through its windows and
// lamps. On the knobs, x 155 turns down and 175 up; y 42 is the coarse knob and 55 the fine one.
struct RadioBed : InstrumentsBed {
  RadioBed() {
    Place("Radio");
    Update();
  }
  void Click(int x, int y) { host.Click("Radio", x, y); }
  void Select(Receiver r) {
    const int keys[][2] = {{15, 55}, {80, 40}, {15, 40}, {50, 40}};
    Click(keys[r][0], keys[r][1]);
  }
  void Transfer() { Click(100, 15); }
  void CoarseDown() { Click(155, 42); }
  void CoarseUp() { Click(175, 42); }
  void FineDown() { Click(155, 55); }
  void FineUp() { Click(175, 55); }
  void Sel() { Click(52, 58); }
  std::string Active() { return Text("Radio", kActive); }
  std::string Standby() { return Text("Radio", kStandby); }
  // Brings a standby value in through the transfer key: the host's active
  // word becomes the standby.
  void StandbyFromHost(Receiver r, int32_t word, int32_t extension = 0) {
    // The receiver must be selected first, since the transfer key acts on the selected one. The
    // transfer also sends the old standby out, so a test that uses this helper starts with one set
    // event already recorded.
    Select(r);
    if (r == kAdf) {
      // ADF needs two words: the first holds hundreds, tens and units, the extension holds
      // thousands in its third digit and tenths in its last. 0x234 with 0x105 is 1234.5.
      SetWord(kAdfActive, word);
      SetWord(kAdfExtension, extension);
    } else {
      SetWord(r == kCom ? kComActive : r == kNav1 ? kNav1Active : kNav2Active, word);
    }
    Transfer();
    Update();
  }
};

TEST(Radio, StartsWithTheLoadStandbyOfEachReceiver) {
  RadioBed bed;
  const struct {
    Receiver r;
    const char* standby;
    std::string_view lamp;
  } cases[] = {{kCom, "118.000", kComLamp}, {kAdf, "0200.00", kAdfLamp}, {kNav1, "108.000", kNav1Lamp},
               {kNav2, "109.000", kNav2Lamp}};
  EXPECT_EQ(bed.Standby(), "118.000") << "COM selected at load";
  for (const auto& c : cases) {
    bed.Select(c.r);
    bed.Update();
    EXPECT_EQ(bed.Standby(), c.standby);
    for (std::string_view lamp : {kComLamp, kAdfLamp, kNav1Lamp, kNav2Lamp})
      EXPECT_EQ(bed.View("Radio", lamp).picture, lamp == c.lamp ? 1 : 0) << "only the selected lamp is lit";
  }
  // COM was already selected, yet its key press counts too, which makes four.
  bed.ExpectSounds("SND_BUTTON", 4, "one per key");
}

TEST(Radio, ActiveWindowShowsTheHostWordsWithTheirFifthDecimal) {
  // A COM or NAV word holds four digits, without the leading 1 and the third decimal. 0x1850 shows
  // as 118.500, while a last digit of 2 or 7 brings a final 5: 0x1802 shows as 118.025 and 0x3597
  // as 135.975.
  const struct {
    Receiver r;
    int32_t word, extension;
    const char* shown;
  } cases[] = {
      {kCom, 0x1850, 0, "118.500"},  {kCom, 0x1802, 0, "118.025"},  {kCom, 0x3597, 0, "135.975"},
      {kNav1, 0x0800, 0, "108.000"}, {kNav2, 0x1795, 0, "117.950"}, {kAdf, 0x350, 0x000, "0350.00"},
      {kAdf, 0x234, 0x105, "1234.50"},
  };
  for (const auto& c : cases) {
    RadioBed bed;
    bed.Select(c.r);
    if (c.r == kAdf) {
      bed.SetWord(kAdfActive, c.word);
      bed.SetWord(kAdfExtension, c.extension);
    } else {
      bed.SetWord(c.r == kCom ? kComActive : c.r == kNav1 ? kNav1Active : kNav2Active, c.word);
    }
    bed.Update();
    EXPECT_EQ(bed.Active(), c.shown) << std::hex << c.word;
    // ADF is left out because its window joins two words, so no single word matches it.
    if (c.r != kAdf) {
      EXPECT_EQ(bed.View("Radio", kActive).value, c.word) << "returns the word";
    }
  }
}

// Host word in through one transfer, shown as the standby, and out again as
// the event of the next transfer.
TEST(Radio, TransfersConvertBetweenHostWordsAndStandbyValues) {
  // The sent value drops the leading digit. For ADF the thousands digit picks the event instead:
  // 350.0 goes out as 0x3500 on one event, 1234.5 as 0x2345 on the other. With 0xFFFF each digit
  // counts as 15, so 100 + 150 + 15 + 1.5 + 0.15 gives 266.650, and its last four digits before
  // the padding zero go out as 0x6665.
  const struct {
    Receiver r;
    int32_t word, extension;
    const char* standby;
    uint32_t event;
    int64_t sent;
  } cases[] = {
      {kCom, 0x2152, 0, "121.525", events::kComActiveSet, 0x2152},  {kCom, 0x2150, 0, "121.500", events::kComActiveSet, 0x2150},
      {kCom, 0x1802, 0, "118.025", events::kComActiveSet, 0x1802},  {kCom, 0x3597, 0, "135.975", events::kComActiveSet, 0x3597},
      {kNav1, 0x0800, 0, "108.000", events::kNav1ActiveSet, 0x0800}, {kNav2, 0x1797, 0, "117.975", events::kNav2ActiveSet, 0x1797},
      {kAdf, 0x350, 0x000, "0350.00", events::kAdfActiveSet, 0x3500}, {kAdf, 0x234, 0x105, "1234.50", events::kAdfActiveSet1000, 0x2345},
      {kAdf, 0x699, 0x109, "1699.90", events::kAdfActiveSet1000, 0x6999}, {kAdf, 0x100, 0x000, "0100.00", events::kAdfActiveSet, 0x1000},
      // Digits above 9 are used as they come; the text stays in its window.
      {kCom, 0xFFFF, 0, "266.650", events::kComActiveSet, 0x6665},
      {kAdf, 0xFFF, 0xF0F, "16666.5", events::kAdfActiveSet1000, 0x6665},
  };
  for (const auto& c : cases) {
    RadioBed bed;
    bed.StandbyFromHost(c.r, c.word, c.extension);
    EXPECT_EQ(bed.Standby(), c.standby) << std::hex << c.word;
    bed.Transfer();
    // Reads the last value because the helper's own transfer may have sent the same event before.
    // No update is needed in between: the key press itself sends it.
    EXPECT_EQ(bed.LastEventValue(c.event), c.sent) << std::hex << c.word;
  }
}

TEST(Radio, TransferSwapsStandbyAndActive) {
  RadioBed bed;
  // Moves the standby off its load value, so the swap below cannot pass with an untouched 118.000.
  bed.FineUp();
  bed.SetWord(kComActive, 0x2152);
  bed.Update();
  EXPECT_EQ(bed.Standby(), "118.025");
  EXPECT_EQ(bed.Active(), "121.525");
  bed.Transfer();
  EXPECT_EQ(bed.EventCount(events::kComActiveSet), 1);
  EXPECT_EQ(bed.LastEventValue(events::kComActiveSet), 0x1802);
  bed.Update();
  EXPECT_EQ(bed.Standby(), "121.525");
  EXPECT_EQ(bed.Active(), "118.025") << "the host took the old standby";
  EXPECT_EQ(bed.Word(kComActive), 0x1802);
}

TEST(Radio, AdfTransferSendsTheEventOfItsThousandsDigit) {
  RadioBed bed;
  bed.StandbyFromHost(kAdf, 0x234, 0x105);  // standby 1234.5 kHz; the host now has 200.0
  // The load standby of 200.0 went out in the helper's transfer, on the event for values below
  // 1000.
  EXPECT_EQ(bed.LastEventValue(events::kAdfActiveSet), 0x2000);
  EXPECT_EQ(bed.Active(), "0200.00");
  bed.Transfer();
  EXPECT_EQ(bed.LastEventValue(events::kAdfActiveSet1000), 0x2345);
  bed.Update();
  EXPECT_EQ(bed.Active(), "1234.50") << "the host's words round-trip";
  EXPECT_EQ(bed.Standby(), "0200.00");
  // The host has split the event back into its two words: 234 here, the thousands and the .5 in
  // the extension.
  EXPECT_EQ(bed.Word(kAdfActive), 0x234);
  EXPECT_EQ(bed.Word(kAdfExtension), 0x105);
}

TEST(Radio, KnobsWrapOverTheBandAndTheFineKnobInsideTheMhz) {
  enum Turn { kCoarseUp, kCoarseDown, kFineUp, kFineDown };
  // Coarse steps are 1 MHz for COM and NAV and 10 kHz for ADF; fine steps are 0.025 MHz and 0.5
  // kHz. Leaving the band shifts the value by the band's width: 18 MHz for COM, 10 for NAV, 1600
  // kHz for ADF. So 135.5 + 1 - 18 = 118.5, and 100 - 0.5 + 1600 = 1699.5. From 266.650, one step
  // down is 265.650, and eight widths less is 121.650. The fine ADF knob carries over the whole
  // band, unlike the others.
  const struct {
    Receiver r;
    int32_t word, extension;
    Turn turn;
    const char* before;
    const char* after;
  } cases[] = {
      {kCom, 0x3550, 0, kCoarseUp, "135.500", "118.500"},   {kCom, 0x1850, 0, kCoarseDown, "118.500", "135.500"},
      {kCom, 0x1897, 0, kFineUp, "118.975", "118.000"},     {kCom, 0x1800, 0, kFineDown, "118.000", "118.975"},
      {kCom, 0x1800, 0, kFineUp, "118.000", "118.025"},     {kCom, 0x1800, 0, kCoarseUp, "118.000", "119.000"},
      {kNav1, 0x1795, 0, kCoarseUp, "117.950", "108.950"},  {kNav1, 0x0800, 0, kFineDown, "108.000", "108.975"},
      {kNav1, 0x1797, 0, kFineUp, "117.975", "117.000"},    {kNav1, 0x0850, 0, kCoarseDown, "108.500", "117.500"},
      {kNav2, 0x1795, 0, kCoarseUp, "117.950", "108.950"},  {kNav2, 0x0800, 0, kFineDown, "108.000", "108.975"},
      {kNav2, 0x1797, 0, kFineUp, "117.975", "117.000"},    {kNav2, 0x0850, 0, kCoarseDown, "108.500", "117.500"},
      {kAdf, 0x690, 0x100, kCoarseUp, "1690.00", "0100.00"}, {kAdf, 0x100, 0, kFineDown, "0100.00", "1699.50"},
      {kAdf, 0x699, 0x105, kFineUp, "1699.50", "0100.00"},  {kAdf, 0x100, 0, kCoarseDown, "0100.00", "1690.00"},
      {kAdf, 0x350, 0, kFineUp, "0350.00", "0350.50"},
      // Far values from a transfer come back into the band, and nothing
      // goes below zero.
      {kCom, 0xFFFF, 0, kCoarseDown, "266.650", "121.650"},
      {kAdf, 0x000, 0x000, kFineDown, "0000.00", "1599.50"},
      {kAdf, 0x000, 0x000, kCoarseDown, "0000.00", "1590.00"},
  };
  for (const auto& c : cases) {
    RadioBed bed;
    bed.StandbyFromHost(c.r, c.word, c.extension);
    // A wrong starting value would make the result after the turn meaningless, so this one ends
    // the test.
    ASSERT_EQ(bed.Standby(), c.before) << std::hex << c.word;
    switch (c.turn) {
      case kCoarseUp: bed.CoarseUp(); break;
      case kCoarseDown: bed.CoarseDown(); break;
      case kFineUp: bed.FineUp(); break;
      case kFineDown: bed.FineDown(); break;
    }
    bed.Update();
    EXPECT_EQ(bed.Standby(), c.after) << c.before << " turn " << c.turn;
  }
}

TEST(Radio, HeldKnobRepeatsItsStep) {
  RadioBed bed;
  bed.host.Hold("Radio", 175, 55, 9);  // the press, then cycles 3, 6, 9
  // Four steps of 0.025 from the load value of 118.000.
  EXPECT_EQ(bed.Standby(), "118.100");
  bed.ExpectSounds("SND_BUTTON", 4);
}

TEST(Radio, SelTogglesTheFlagOfTheSelectedReceiverOnly) {
  RadioBed bed;
  const size_t before = bed.host.events.size();
  bed.Sel();
  // Compares the count of all events, so an event of any other kind would show up too.
  EXPECT_EQ(bed.host.events.size(), before) << "COM has no SEL flag";
  bed.Update();
  EXPECT_EQ(bed.View("Radio", kSelLamp).picture, 0);
  bed.ExpectSounds("SND_BUTTON", 1, "the key sounds anyway");
  const struct {
    Receiver r;
    uint32_t event;
  } receivers[] = {{kAdf, events::kAdfSel}, {kNav1, events::kNav1Sel}, {kNav2, events::kNav2Sel}};
  for (const auto& c : receivers) {
    bed.Select(c.r);
    bed.Sel();
    bed.Update();
    EXPECT_EQ(bed.LastEventValue(c.event), 1);
    EXPECT_EQ(bed.View("Radio", kSelLamp).picture, 1);
  }
  // The loop ended with NAV2 selected, so this press needs no selection first.
  bed.Sel();  // NAV2 off again
  bed.Update();
  EXPECT_EQ(bed.LastEventValue(events::kNav2Sel), 0);
  EXPECT_EQ(bed.View("Radio", kSelLamp).picture, 0);
  bed.Select(kAdf);
  bed.Update();
  EXPECT_EQ(bed.View("Radio", kSelLamp).picture, 1) << "each receiver keeps its own flag";
  bed.Select(kCom);
  bed.Update();
  EXPECT_EQ(bed.View("Radio", kSelLamp).picture, 0) << "dark with COM";
  // Three flags switched on and NAV2 switched off again: selecting a receiver sends no SEL event.
  EXPECT_EQ(bed.EventCount(events::kAdfSel) + bed.EventCount(events::kNav1Sel) + bed.EventCount(events::kNav2Sel), 4);
}

TEST(Radio, PowerSwitchAsksTheHostAndShowsItsPosition) {
  RadioBed bed;
  EXPECT_EQ(bed.View("Radio", kPower).picture, 0);
  bed.Click(195, 85);
  EXPECT_EQ(bed.EventCount(events::kAvionicsPowerToggle), 1);
  // The event carries no position; the switch picture changes after the update, once the host has
  // toggled its power.
  EXPECT_EQ(bed.LastEventValue(events::kAvionicsPowerToggle), 0);
  bed.Update();
  EXPECT_EQ(bed.View("Radio", kPower).picture, 1);
  bed.ExpectSounds("SND_CLICK", 1);
  // The panel works whatever the switch shows.
  bed.Click(195, 85);
  // The switch is back at 0 here and the knob still steps the standby.
  bed.FineUp();
  bed.Update();
  EXPECT_EQ(bed.View("Radio", kPower).picture, 0);
  EXPECT_EQ(bed.Standby(), "118.025");
}

TEST(Radio, StateIsSharedByTwoPlacements) {
  RadioBed bed;
  // The bed's constructor already placed one, so this is the second. The click names no placement,
  // and the checks read the one with index 1.
  bed.Place("Radio");
  bed.Select(kNav1);
  bed.Update();
  EXPECT_EQ(bed.Text("Radio", kStandby, 1), "108.000");
  EXPECT_EQ(bed.View("Radio", kNav1Lamp, 1).picture, 1);
}
}  // namespace
