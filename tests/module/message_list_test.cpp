// The message list and memo slots as pure operations: a table of posts and
// withdrawals and the list they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/message_list.h"

namespace {
// One call of PostEcamMessage: add 1 posts the text, 0 withdraws it. Withdrawals match by text
// alone, which is why A, posted at priority 3, is withdrawn with priority 0.
struct Op {
  const char* text;
  int32_t priority;
  int32_t add;
};

// The operations run in order on an empty list. The length of expected also tells where the free
// entries must begin.
struct Case {
  const char* name;
  std::vector<Op> ops;
  std::vector<std::string> expected;  // "TEXT/priority" from entry 0 down
};

// The list is global and would carry over from case to case, so its entries are reset directly
// rather than by withdrawals.
void ClearList() {
  for (EcamEntry& e : EcamMessageList) e = EcamEntry{};
}

// Free entries are skipped, not treated as the end, so a gap between messages would not show here.
// The free-entry check in the test catches it, because a message would then sit beyond the
// expected count.
std::vector<std::string> Listed() {
  std::vector<std::string> out;
  for (const EcamEntry& e : EcamMessageList) {
    if (e.occupied) out.push_back(std::string(e.text) + "/" + std::to_string(e.priority));
  }
  return out;
}

// Ten posts fill the list exactly. Equal priorities queue downwards, so M0 ends at entry 0 and M9
// at entry 9, the one a higher priority pushes out.
std::vector<Op> TenOfPriority(int32_t p) {
  std::vector<Op> ops;
  static const char* names[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};
  for (const char* n : names) ops.push_back({n, p, 1});
  return ops;
}

std::vector<Op> Then(std::vector<Op> ops, std::vector<Op> more) {
  ops.insert(ops.end(), more.begin(), more.end());
  return ops;
}

// Texts are cut to 17 characters, and the cut applies to comparisons too. The 26-letter text is
// stored as A to Q, so posting A to Q again is a duplicate, and withdrawing the 19-letter form A
// to S still finds it.
TEST(EcamMessageList, PostsAndWithdrawalsKeepThePriorityOrder) {
  const Case cases[] = {
      {"higher priority goes on top",
       {{"CONFIG", 2, 1}, {"SEAT BELT", 0, 1}, {"OVERSPEED", 3, 1}},
       {"OVERSPEED/3", "CONFIG/2", "SEAT BELT/0"}},
      {"equal priority goes below, lower above",
       {{"CONFIG", 2, 1}, {"SEAT BELT", 0, 1}, {"NO SMOKING", 0, 1}, {"STALL WARNING", 2, 1}},
       {"CONFIG/2", "STALL WARNING/2", "SEAT BELT/0", "NO SMOKING/0"}},
      {"a listed text keeps its place and priority",
       {{"STALL WARNING", 2, 1}, {"SEAT BELT", 0, 1}, {"STALL WARNING", 2, 1}, {"SEAT BELT", 3, 1}},
       {"STALL WARNING/2", "SEAT BELT/0"}},
      {"a full list loses its tenth entry to a higher priority",
       Then(TenOfPriority(0), {{"STALL", 3, 1}}),
       {"STALL/3", "M0/0", "M1/0", "M2/0", "M3/0", "M4/0", "M5/0", "M6/0", "M7/0", "M8/0"}},
      {"a full list ignores a post of no higher priority",
       Then(TenOfPriority(0), {{"LDG LIGHTS ON", 0, 1}}),
       {"M0/0", "M1/0", "M2/0", "M3/0", "M4/0", "M5/0", "M6/0", "M7/0", "M8/0", "M9/0"}},
      {"withdrawing entry 0 moves the rest up",
       {{"A", 3, 1}, {"B", 2, 1}, {"C", 2, 1}, {"D", 1, 1}, {"E", 0, 1}, {"F", 0, 1}, {"A", 0, 0}},
       {"B/2", "C/2", "D/1", "E/0", "F/0"}},
      {"withdrawing an unlisted text, or twice, changes nothing",
       {{"A", 3, 1}, {"B", 2, 1}, {"Z", 0, 0}, {"A", 0, 0}, {"A", 0, 0}},
       {"B/2"}},
      {"over-long texts are cut and still withdraw",
       {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 1}, {"ABCDEFGHIJKLMNOPQ", 2, 1}},
       {"ABCDEFGHIJKLMNOPQ/2"}},
      {"a cut text withdraws by its long form",
       {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 1}, {"ABCDEFGHIJKLMNOPQRS", 0, 0}},
       {}},
  };
  for (const Case& c : cases) {
    ClearList();
    for (const Op& op : c.ops) PostEcamMessage(op.text, op.priority, op.add);
    EXPECT_EQ(Listed(), c.expected) << c.name;
    // Free entries are empty.
    for (size_t i = c.expected.size(); i < kEcamEntryCount; ++i) {
      EXPECT_STREQ(EcamEntryText(static_cast<int>(i)), "") << c.name;
      EXPECT_EQ(EcamEntryPriority(static_cast<int>(i)), 0) << c.name;
    }
  }
  ClearList();
}

// Slots 0 to 4 exist and hold up to 10 characters: AUTOBK MAX just fits, while the overlong text
// is cut. Writes to 5 and -1 must be dropped, and reading slot 5 gives an empty text.
TEST(MemoSlots, OverwriteByIndexAndIgnoreOthers) {
  SetMemoSlot("AUTOBK LOW", 2);
  SetMemoSlot("AUTOBK MAX", 2);
  EXPECT_STREQ(MemoSlotText(2), "AUTOBK MAX");
  SetMemoSlot("SPEED BRK", 3);
  SetMemoSlot("", 3);
  EXPECT_STREQ(MemoSlotText(3), "");
  SetMemoSlot("OVERLONG MEMO TEXT", 4);
  EXPECT_STREQ(MemoSlotText(4), "OVERLONG M");
  SetMemoSlot("X", 5);
  SetMemoSlot("X", -1);
  EXPECT_STREQ(MemoSlotText(5), "");
  // The slots are global, so they are emptied again for whatever test runs next.
  for (int i = 0; i < kMemoSlotCount; ++i) SetMemoSlot("", i);
}

TEST(PriorityColour, GivesTheColourOfEachPriority) {
  EXPECT_EQ(PriorityColourRef(0), 0x40FF40u);
  EXPECT_EQ(PriorityColourRef(1), 0x00FFFFu);
  EXPECT_EQ(PriorityColourRef(2), 0x3287FFu);
  EXPECT_EQ(PriorityColourRef(3), 0x1E1EFFu);
  // Priorities outside 0 to 3, on either side, fall back to the colour of priority 0.
  EXPECT_EQ(PriorityColourRef(7), 0x40FF40u);
  EXPECT_EQ(PriorityColourRef(-1), 0x40FF40u);
}
}  // namespace
