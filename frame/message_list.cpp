/*
 * Keeps messages sorted by falling priority and packed at the front of a fixed array, beside
 * independent memo texts. Posting and withdrawing both cut the text first and search by that form,
 * then shift whole entries to open or close a gap. Readers index the arrays directly.
 */
#include "frame/message_list.h"

#include <cstring>

#include "frame/colours.h"

EcamEntry EcamMessageList[kEcamEntryCount] = {};
char MemoSlots[kMemoSlotCount][kMemoTextChars + 1] = {};

// The cut form every operation compares.
static void CutText(char (&out)[kEcamTextChars + 1], const char* text) {
  // strncpy zero-fills the rest, so Post copies all 18 bytes with none left uninitialised.
  std::strncpy(out, text != nullptr ? text : "", kEcamTextChars);
  out[kEcamTextChars] = '\0';
}

static int FindEntry(const char* cut) {
  for (int i = 0; i < kEcamEntryCount; ++i) {
    if (std::strcmp(EcamMessageList[i].text, cut) == 0 && EcamMessageList[i].occupied) return i;
  }
  return -1;
}

static void Post(const char* cut, int32_t priority) {
  for (int i = 0; i < kEcamEntryCount; ++i) {
    EcamEntry& entry = EcamMessageList[i];
    if (!entry.occupied) {
      std::memcpy(entry.text, cut, sizeof entry.text);
      entry.occupied = 1;
      entry.priority = priority;
      return;
    }
    // Strictly greater, so equal priorities keep arrival order: 2 posted into 3, 2, 1 lands at
    // index 2. With ten entries and none lower, the loop ends and the message is dropped.
    if (priority > entry.priority) {
      // Entries i to 8 move down one place; what entry 9 held is lost.
      for (int j = kEcamEntryCount - 1; j > i; --j) EcamMessageList[j] = EcamMessageList[j - 1];
      std::memcpy(entry.text, cut, sizeof entry.text);
      entry.occupied = 1;
      entry.priority = priority;
      return;
    }
  }
}

static void Withdraw(int i) {
  for (int j = i; j < kEcamEntryCount - 1; ++j) EcamMessageList[j] = EcamMessageList[j + 1];
  // The shift copies the last entry without emptying it, so it is cleared here to keep it from
  // appearing twice.
  EcamMessageList[kEcamEntryCount - 1] = EcamEntry{};
}

void PostEcamMessage(const char* text, int32_t priority, int32_t add) {
  char cut[kEcamTextChars + 1];
  CutText(cut, text);
  const int found = FindEntry(cut);
  if (add != 0) {
    if (found < 0) Post(cut, priority);
  } else if (found >= 0) {
    Withdraw(found);
  }
}

void SetMemoSlot(const char* text, int32_t index) {
  if (index < 0 || index >= kMemoSlotCount) return;
  std::strncpy(MemoSlots[index], text != nullptr ? text : "", kMemoTextChars);
  MemoSlots[index][kMemoTextChars] = '\0';
}

// Points into the live list, so a later post or withdrawal can change the text behind it.
const char* EcamEntryText(int n) {
  return n >= 0 && n < kEcamEntryCount ? EcamMessageList[n].text : "";
}

int32_t EcamEntryPriority(int n) {
  return n >= 0 && n < kEcamEntryCount ? EcamMessageList[n].priority : 0;
}

const char* MemoSlotText(int n) { return n >= 0 && n < kMemoSlotCount ? MemoSlots[n] : ""; }

uint32_t PriorityColourRef(int32_t priority) {
  switch (priority) {
    case 1: return kColourYellow;
    case 2: return kColourAmber;
    case 3: return kColourRed;
    default: return kColourGreen;
  }
}

void PriorityColour(StringElement* element, int32_t priority) {
  element->colour = PriorityColourRef(priority);
}
