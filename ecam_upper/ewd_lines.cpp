// "E/WD", lower half: the five message lines on the left and the five memo
// lines on the right.
//
// The crew sees on the left the first five entries of the message list in
// the colours of their priorities (the power-up screen and the checklists
// take these lines over), and on the right the five memo slots in their own
// fixed colours, at all times.
//
// Cells: MasterWarning and ChecklistPage (through the checklists), the
// message list and the memo slots.
#include "ecam_upper/ewd.h"
#include "frame/message_list.h"
#include "frame/elements.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"

// Other gauges write the message list and the memo slots in their own turns,
// so the lines of a following copy show what the leading copy showed.
static ShownInCycle EwdLinesShown;

static double ShowMessageLine(ElementHeader* element, int n) {
  StringElement* line = As<StringElement>(element);
  if (ChecklistLineContent(line, n)) return 0.0;
  SetText(line, EcamEntryText(n));
  PriorityColour(line, EcamEntryPriority(n));
  return 0.0;
}

template <int N>
static double MessageLineRule(ElementHeader* element) {
  return ShowMessageLine(element, N);
}
template <int N>
static double MessageLineShown(ElementHeader* element) {
  return ShowAsLeader(EwdCycle, EwdLinesShown, element, MessageLineRule<N>);
}

double MessageLine0(ElementHeader* element) { return MessageLineShown<0>(element); }
double MessageLine1(ElementHeader* element) { return MessageLineShown<1>(element); }
double MessageLine2(ElementHeader* element) { return MessageLineShown<2>(element); }
double MessageLine3(ElementHeader* element) { return MessageLineShown<3>(element); }
double MessageLine4(ElementHeader* element) { return MessageLineShown<4>(element); }

static double ShowMemoLine(ElementHeader* element, int n) {
  SetText(As<StringElement>(element), MemoSlotText(n));
  return 0.0;
}

template <int N>
static double MemoLineRule(ElementHeader* element) {
  return ShowMemoLine(element, N);
}
template <int N>
static double MemoLineShown(ElementHeader* element) {
  return ShowAsLeader(EwdCycle, EwdLinesShown, element, MemoLineRule<N>);
}

double MemoLine0(ElementHeader* element) { return MemoLineShown<0>(element); }
double MemoLine1(ElementHeader* element) { return MemoLineShown<1>(element); }
double MemoLine2(ElementHeader* element) { return MemoLineShown<2>(element); }
double MemoLine3(ElementHeader* element) { return MemoLineShown<3>(element); }
double MemoLine4(ElementHeader* element) { return MemoLineShown<4>(element); }
