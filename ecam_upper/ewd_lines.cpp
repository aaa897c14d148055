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

static double ShowMessageLine(ElementHeader* element, int n) {
  StringElement* line = As<StringElement>(element);
  if (ChecklistLineContent(line, n)) return 0.0;
  SetText(line, EcamEntryText(n));
  PriorityColour(line, EcamEntryPriority(n));
  return 0.0;
}

double MessageLine0(ElementHeader* element) { return ShowMessageLine(element, 0); }
double MessageLine1(ElementHeader* element) { return ShowMessageLine(element, 1); }
double MessageLine2(ElementHeader* element) { return ShowMessageLine(element, 2); }
double MessageLine3(ElementHeader* element) { return ShowMessageLine(element, 3); }
double MessageLine4(ElementHeader* element) { return ShowMessageLine(element, 4); }

static double ShowMemoLine(ElementHeader* element, int n) {
  SetText(As<StringElement>(element), MemoSlotText(n));
  return 0.0;
}

double MemoLine0(ElementHeader* element) { return ShowMemoLine(element, 0); }
double MemoLine1(ElementHeader* element) { return ShowMemoLine(element, 1); }
double MemoLine2(ElementHeader* element) { return ShowMemoLine(element, 2); }
double MemoLine3(ElementHeader* element) { return ShowMemoLine(element, 3); }
double MemoLine4(ElementHeader* element) { return ShowMemoLine(element, 4); }
