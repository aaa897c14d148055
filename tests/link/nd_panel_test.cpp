// "FCU", the navigation display control panel, with the "NDPassData" block
// it shares with the companion display module.
#include <string>
#include <vector>

#include "link_bed.h"

namespace {
// Plays both sides of the navigation display block: clicks on the FCU panel on one side, writes as
// the companion on the other. NdBed places the gauges and turns clicks and lamp pictures into
// short calls, while LinkTest clears the blocks before and after each test and reads or writes
// their bytes. A click that moves a control writes its field at once, and Update then reads the
// block back into the selectors and lamps. Tests that start from the installed settings therefore
// call Update before the first click, since until then the selectors stand at their load values,
// LS and 160 NM, and not at the ENG and 320 NM that install wrote.
constexpr const char* kModeKnob = "mode selector", *kRangeKnob = "range selector";
// Listed in the bit order of the Item field: CSTR is bit 0 and ARPT bit 4. Keys() and Key(n) both
// rely on this order.
constexpr const char* kKeys[] = {"CSTR lamp", "WPT lamp", "VORD lamp", "NDB lamp", "ARPT lamp"};
// The order is the order of the knob's positions, so one click moves the value by one. Pictures 0
// to 2 go with ND mode 0 and 3 to 5 with ND mode 1.
enum Position { kLs = 0, kPln, kMap, kArc, kPlan, kEng };  // pictures of the mode selector

struct NdBed : TestBed {
  // The autopilot panel holds the module's sound table.
  NdBed() {
    Place("Autopilot2");
    Place("FCU");
  }
  void ModeLeft() { host.Click("FCU", 20, 50); }
  void ModeRight() { host.Click("FCU", 50, 50); }
  void RangeLeft() { host.Click("FCU", 90, 50); }
  void RangeRight() { host.Click("FCU", 120, 50); }
  // The keys sit 27 apart in a row below the selectors, so Key(0) clicks at x 15 and Key(4) at x
  // 123.
  void Key(int n) { host.Click("FCU", 15 + 27 * n, 12); }  // CSTR, WPT, VORD, NDB, ARPT
  int Mode() { return View("FCU", kModeKnob).picture; }
  // Pictures 0 to 5 stand for 10, 20, 40, 80, 160 and 320 NM, each double the one before.
  int Range() { return View("FCU", kRangeKnob).picture; }
  // One character per key in kKeys order, so the lowest bit comes first: Item 0x1E, binary 11110,
  // reads "-####".
  std::string Keys() {
    std::string lit;
    for (const char* key : kKeys) lit += View("FCU", key).picture == 1 ? '#' : '-';
    return lit;
  }
};

using NdPanel = LinkTest;

TEST_F(NdPanel, InstallWritesTheBlockAndTheFirstUpdateReadsItBack) {
  NdBed bed;
  EXPECT_EQ(Fields(kNdPassData), (std::vector<std::string>{"NDMode=1", "MapMode=0", "Item=0x1E", "Range=320"}));
  // The four fields of 10 bytes take up only the first 40; the panel leaves the other 20 alone.
  EXPECT_EQ(Size(kNdPassData), 60);
  bed.Update();
  EXPECT_EQ(bed.Mode(), kEng) << "the block says ND mode 1, map mode 0";
  EXPECT_EQ(bed.Range(), 5) << "320 NM";
  EXPECT_EQ(bed.Keys(), "-####");
  EXPECT_TRUE(bed.host.events.empty()) << "the panel sends nothing to the host";
}

TEST_F(NdPanel, ModeSelectorWalksItsSixPositionsAndStopsAtTheEnds) {
  NdBed bed;
  bed.Update();
  bed.ModeRight();
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 0) << "at ENG already: silent";
  // Each step is one click to the left, starting from ENG. Both fields are needed to tell
  // positions apart: map mode 2 is PLAN with ND mode 1 but PLN with ND mode 0.
  struct Step {
    int picture;
    const char* nd_mode;
    const char* map_mode;
  } steps[] = {
      {kPlan, "NDMode=1", "MapMode=2"}, {kArc, "NDMode=1", "MapMode=1"}, {kMap, "NDMode=0", "MapMode=1"},
      {kPln, "NDMode=0", "MapMode=2"},  {kLs, "NDMode=0", "MapMode=0"},
  };
  int clicks = 0;
  for (const Step& s : steps) {
    bed.ModeLeft();
    ++clicks;
    // The fields are checked before Update, which shows that the click itself writes them.
    EXPECT_EQ(Field(kNdPassData, 0), s.nd_mode) << s.picture;
    EXPECT_EQ(Field(kNdPassData, 1), s.map_mode) << s.picture;
    bed.Update();
    EXPECT_EQ(bed.Mode(), s.picture);
    EXPECT_EQ(bed.SoundCount("SND_CLICK"), clicks);
  }
  bed.ModeLeft();
  bed.Update();
  EXPECT_EQ(bed.Mode(), kLs);
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), clicks) << "at LS: silent";
  bed.ModeRight();
  EXPECT_EQ(Field(kNdPassData, 1), "MapMode=2") << "PLN";
}

TEST_F(NdPanel, RangeSelectorWritesThreeDigits) {
  NdBed bed;
  bed.Update();
  const char* ranges[] = {"Range=160", "Range=080", "Range=040", "Range=020", "Range=010"};
  for (int i = 0; i < 5; ++i) {
    bed.RangeLeft();
    EXPECT_EQ(Field(kNdPassData, 3), ranges[i]);
    bed.Update();
    EXPECT_EQ(bed.Range(), 4 - i);
  }
  bed.RangeLeft();
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 5) << "at 10 NM: silent";
  bed.RangeRight();
  EXPECT_EQ(Field(kNdPassData, 3), "Range=020");
}

TEST_F(NdPanel, OptionKeysFlipTheirBit) {
  NdBed bed;
  bed.Update();
  bed.Key(0);
  EXPECT_EQ(Field(kNdPassData, 2), "Item=0x1F");
  bed.Update();
  EXPECT_EQ(bed.Keys(), "#####");
  bed.Key(0);
  EXPECT_EQ(Field(kNdPassData, 2), "Item=0x1E");
  bed.Key(4);
  bed.Key(2);
  // Two flips from 0x1E: ARPT clears 0x10 and leaves 0x0E, then VORD clears 0x04 and leaves 0x0A.
  EXPECT_EQ(Field(kNdPassData, 2), "Item=0x0A");
  bed.Update();
  EXPECT_EQ(bed.Keys(), "-#-#-");
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 4);
}

TEST_F(NdPanel, FollowsWhatTheCompanionWrites) {
  NdBed bed;
  bed.Update();
  Companion(kNdPassData, "Range", "080");
  Companion(kNdPassData, "NDMode", "1");
  Companion(kNdPassData, "MapMode", "2");
  Companion(kNdPassData, "Item", "0x00");
  bed.Update();
  EXPECT_EQ(bed.Range(), 3) << "80 NM";
  EXPECT_EQ(bed.Mode(), kPlan);
  EXPECT_EQ(bed.Keys(), "-----");
  // Any non-zero ND mode counts as 1; "Item=" takes the digits with or
  // without the 0x.
  Companion(kNdPassData, "NDMode", "7");
  Companion(kNdPassData, "MapMode", "0");
  Companion(kNdPassData, "Item", "15");
  Companion(kNdPassData, "Range", "10");
  bed.Update();
  EXPECT_EQ(bed.Mode(), kEng);
  // "15" is read as hexadecimal, binary 10101, so CSTR, VORD and ARPT are lit. Read as decimal it
  // would be 01111 and light the first four keys.
  EXPECT_EQ(bed.Keys(), "#-#-#");
  EXPECT_EQ(bed.Range(), 0);
  bed.Key(1);
  EXPECT_EQ(Field(kNdPassData, 2), "Item=0x17") << "the companion's bits, plus WPT, after the panel's prefix";
}

TEST_F(NdPanel, ValuesThatNameNoPositionLeaveTheSelectors) {
  NdBed bed;
  bed.Update();
  // Moves the selector off its installed 320 NM, so that staying at 160 below shows the last
  // position is kept and not the installed one.
  bed.RangeLeft();  // 160
  Companion(kNdPassData, "Range", "100");
  Companion(kNdPassData, "MapMode", "5");
  bed.Update();
  EXPECT_EQ(bed.Range(), 4) << "100 NM is no position";
  EXPECT_EQ(bed.Mode(), kEng) << "map mode 5 is no position";
  bed.RangeLeft();
  EXPECT_EQ(Field(kNdPassData, 3), "Range=080") << "the next click rewrites the field from the selector";
  Companion(kNdPassData, "Range", "abc");
  Companion(kNdPassData, "Item", "zz");
  bed.Update();
  EXPECT_EQ(bed.Range(), 3) << "not a number: range 0, no position";
  EXPECT_EQ(bed.Keys(), "-####") << "unreadable items are left as they were";
}

// A field written by a careless companion is read inside its 10 bytes, and
// what the panel writes back always fits.
TEST_F(NdPanel, OverlongAndUnterminatedFieldsStayInsideTheirBytes) {
  NdBed bed;
  // A recognisable filler for the 20 bytes behind the four fields; any stray write by the panel
  // would show in it.
  const std::string companion_bytes(20, '\x7F');
  WriteBytes(kNdPassData, 40, companion_bytes, 60);
  bed.Update();
  CompanionBytes(kNdPassData, "Item", "Item=0x1FF");      // three digits, no terminator
  CompanionBytes(kNdPassData, "Range", "Range=0080");     // four digits, no terminator
  CompanionBytes(kNdPassData, "NDMode", "NDMode=999");
  CompanionBytes(kNdPassData, "MapMode", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
  bed.Update();
  // 0x1FF is cut to 0xFF, and the five lamps show its low five bits. The CSTR click below then
  // turns 0xFF into 0xFE, so the three bits without a lamp are carried along.
  EXPECT_EQ(bed.Keys(), "#####") << "only the low eight bits are kept";
  EXPECT_EQ(bed.Range(), 3) << "0080 is 80";
  EXPECT_EQ(bed.Mode(), kEng) << "garbage map mode: no position";
  bed.Key(0);
  bed.RangeLeft();
  bed.ModeLeft();
  const std::string bytes = Bytes(kNdPassData);
  ASSERT_EQ(bytes.size(), 60u);
  EXPECT_EQ(bytes.substr(20, 10), std::string("Item=0xFE\0", 10));
  EXPECT_EQ(bytes.substr(30, 10), std::string("Range=040\0", 10));
  // "NDMode=1" and its zero take nine bytes, so the tenth still holds the last 9 of the
  // companion's "NDMode=999".
  EXPECT_EQ(bytes.substr(0, 10), std::string("NDMode=1\0" "9", 10)) << "the byte after the zero is the copy's";
  EXPECT_EQ(bytes.substr(40), companion_bytes) << "the companion's bytes are never touched";
}

TEST_F(NdPanel, WithoutABlockThePanelWorksLocally) {
  Obstruct(kNdPassData);
  NdBed bed;
  bed.Update();
  EXPECT_EQ(bed.Mode(), kLs) << "no read-back: the load values";
  EXPECT_EQ(bed.Range(), 4) << "160 NM";
  bed.ModeRight();
  bed.RangeRight();
  bed.Key(0);
  bed.Update();
  EXPECT_EQ(bed.Mode(), kPln);
  EXPECT_EQ(bed.Range(), 5);
  EXPECT_EQ(bed.Keys(), "#####");
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 2);
  EXPECT_FALSE(ReadLinkBlock(kNdPassData));
}

TEST_F(NdPanel, ASmallerBlockIsGrownAndALargerOneKept) {
  {
    // 30 bytes end just before the Range field, so the text expected below can only be there if
    // the block was grown.
    WriteBytes(kNdPassData, 0, "x", 30);
    NdBed bed;
    EXPECT_EQ(Size(kNdPassData), 60);
    EXPECT_EQ(Field(kNdPassData, 3), "Range=320");
  }
  // The first bed has gone out of scope by now. Clear removes its block so that the next write
  // makes a new one of 4096 bytes.
  Clear();
  WriteBytes(kNdPassData, 0, "x", 4096);
  NdBed bed;
  EXPECT_EQ(Size(kNdPassData), 4096) << "never shrunk";
  bed.Update();
  bed.RangeLeft();
  EXPECT_EQ(Field(kNdPassData, 3), "Range=160");
}

TEST_F(NdPanel, ABlockOfAnotherUserIsNotUsed) {
  WriteBytes(kNdPassData, 0, std::string("NDMode=0\0", 10), 60);
  // Giving a file to another user needs the privilege to do so, normally root; without it the test
  // stops here.
  ASSERT_EQ(chown(ShmPath(kNdPassData).c_str(), 12345, 12345), 0);
  NdBed bed;
  bed.Update();
  EXPECT_EQ(bed.Mode(), kLs) << "works locally";
  const std::string bytes = Bytes(kNdPassData);
  // An install that used this block would have left "NDMode=1" here.
  EXPECT_EQ(bytes.substr(0, 9), std::string("NDMode=0\0", 9)) << "and writes nothing into it";
}

// A companion may truncate the block while the panel has it open: the panel
// never touches a byte beyond the block's end, works locally while the block
// is too small, and takes the block up again once it is large enough.
TEST_F(NdPanel, ABlockTruncatedWhileInUseCountsAsAbsentUntilLargeAgain) {
  NdBed bed;
  bed.Update();
  // Resizing through a descriptor changes the very block the panel has open; removing and remaking
  // it would test something else.
  const int fd = shm_open(ShmName(kNdPassData).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // Three ways to be too small: empty, cut inside the Range field (bytes 30 to 39), and one byte
  // short although all four fields still fit.
  for (off_t small : {off_t{0}, off_t{35}, off_t{59}}) {
    ASSERT_EQ(ftruncate(fd, small), 0);
    bed.Update();
    bed.RangeLeft();
    bed.Update();
    EXPECT_EQ(Size(kNdPassData), small) << "the panel writes nothing into a block too small";
    EXPECT_FALSE(ReadLinkBlock(kNdPassData)) << "absent for the host too";
    // Undoes the click to the left, so every size starts again from 320 NM, picture 5.
    bed.RangeRight();
    bed.Update();
    EXPECT_EQ(bed.Range(), 5) << "the selector still works locally at " << small << " bytes";
  }
  ASSERT_EQ(ftruncate(fd, 60), 0);
  close(fd);
  // Cutting the block to 0 bytes wiped its texts and growing it fills with zeros, so the companion
  // writes the fields afresh before the panel reads them.
  Companion(kNdPassData, "Range", "040");
  Companion(kNdPassData, "NDMode", "0");
  Companion(kNdPassData, "MapMode", "2");
  bed.Update();
  EXPECT_EQ(bed.Range(), 2) << "read back again";
  EXPECT_EQ(bed.Mode(), kPln);
  bed.RangeLeft();
  EXPECT_EQ(Field(kNdPassData, 3), "Range=020") << "and written again";
}

// Only the owner may read the crew's settings: a block of this user with
// another mode is made private before use, and again before the panel
// writes into it if it was opened up while in use.
TEST_F(NdPanel, ABlockOfThisUserIsMadePrivateBeforeUse) {
  WriteBytes(kNdPassData, 0, "x", 60);
  ASSERT_EQ(chmod(ShmPath(kNdPassData).c_str(), 0644), 0);
  NdBed bed;
  EXPECT_EQ(Mode(kNdPassData), 0600);
  EXPECT_EQ(Field(kNdPassData, 0), "NDMode=1") << "and used";
  ASSERT_EQ(chmod(ShmPath(kNdPassData).c_str(), 0666), 0);
  bed.Update();
  bed.RangeLeft();
  // Checked before Field, because the host's reader also makes the block private and would hide a
  // panel that had not.
  EXPECT_EQ(Mode(kNdPassData), 0600);
  EXPECT_EQ(Field(kNdPassData, 3), "Range=160") << "and written";
  ASSERT_EQ(chmod(ShmPath(kNdPassData).c_str(), 0640), 0);
  EXPECT_TRUE(ReadLinkBlock(kNdPassData));
  EXPECT_EQ(Mode(kNdPassData), 0600) << "the host's reader does the same";
}

TEST_F(NdPanel, TheBlockIsHeldUntilTheLastPanelIsKilled) {
  NdBed bed;
  bed.Place("FCU");
  bed.Update();
  // Kill only sends the gauge its message and leaves the placement in the host, so the second copy
  // is still number 1 below and Update still runs.
  Kill(*bed.host.Find("FCU", 0));
  Companion(kNdPassData, "Range", "040");
  bed.Update();
  EXPECT_EQ(bed.Range(), 2) << "the other copy still reads the block";
  Kill(*bed.host.Find("FCU", 1));
  Companion(kNdPassData, "Range", "010");
  bed.Update();
  EXPECT_EQ(bed.Range(), 2) << "unmapped: the panel keeps what it had";
  EXPECT_EQ(Field(kNdPassData, 3), "Range=010") << "the block outlives the panel";
  // A new install writes the panel's current copies, not the first texts.
  bed.Place("FCU");
  EXPECT_EQ(Field(kNdPassData, 3), "Range=040");
}

// Counted per placed copy: a second install of the same copy does not keep
// the block open after its kill.
TEST_F(NdPanel, ASecondInstallOfTheSameCopyCountsOnce) {
  NdBed bed;
  bed.host.Service("FCU", SVC_INSTALL);
  bed.Update();
  Kill(*bed.host.Find("FCU"));
  Companion(kNdPassData, "Range", "010");
  bed.Update();
  // Had the second install counted, one kill would have left the block open and the companion's
  // 010 would show as picture 0.
  EXPECT_EQ(bed.Range(), 5) << "closed: the panel keeps its 320 NM";
}

TEST_F(NdPanel, KeysFollowThePanelLightingAndTheSelectorsDoNot) {
  NdBed bed;
  bed.PanelLighting(true);
  bed.Update();
  EXPECT_TRUE(bed.View("FCU", "background").element->flags & DRAW_LIT) << "background";
  EXPECT_FALSE(bed.View("FCU", kModeKnob).element->flags & DRAW_LIT);
  EXPECT_FALSE(bed.View("FCU", kRangeKnob).element->flags & DRAW_LIT);
  // CSTR is among them although Item 0x1E leaves its lamp dark: panel lighting does not depend on
  // the lamp's picture.
  for (const char* key : kKeys) EXPECT_TRUE(bed.View("FCU", key).element->flags & DRAW_LIT) << key;
}
}  // namespace
