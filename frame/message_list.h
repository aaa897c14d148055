// The prioritised message list (ten entries, five shown on the E/WD's left
// lines) and the five memo slots (the right lines). Posters add and withdraw
// by text; memo writers overwrite by slot index.
#pragma once

#include <cstdint>

#include "frame/gauge_model.h"

constexpr int kEcamEntryCount = 10;
constexpr int kEcamTextChars = 17;
constexpr int kMemoSlotCount = 5;
constexpr int kMemoTextChars = 10;

struct EcamEntry {
  char text[kEcamTextChars + 1];
  int32_t occupied;
  int32_t priority;
};

extern EcamEntry EcamMessageList[kEcamEntryCount];
extern char MemoSlots[kMemoSlotCount][kMemoTextChars + 1];

// A non-zero `add` posts the text with its priority (once: a listed text keeps
// its place); 0 withdraws it. Texts longer than 17 characters are cut, and
// posting, finding and withdrawing all compare the cut form.
void PostEcamMessage(const char* text, int32_t priority, int32_t add);

// Replaces memo slot `index` (0 to 4) with the text, cut to 10 characters;
// other indexes are ignored.
void SetMemoSlot(const char* text, int32_t index);

// Entry n (0 to 9) and slot n (0 to 4); "" outside the range.
const char* EcamEntryText(int n);
int32_t EcamEntryPriority(int n);
const char* MemoSlotText(int n);

// Text colours of the priorities: 0 green, 1 yellow, 2 amber, 3 red; any
// other value green.
uint32_t PriorityColourRef(int32_t priority);
void PriorityColour(StringElement* element, int32_t priority);

