#include "frame/message_list.h"

#include <cstring>

EcamEntry EcamMessageList[ECAM_ENTRY_COUNT] = {};
char MemoSlots[MEMO_SLOT_COUNT][MEMO_TEXT_CHARS + 1] = {};

// The cut form every operation compares.
static void CutText(char (&out)[ECAM_TEXT_CHARS + 1], const char* text) {
  std::strncpy(out, text != nullptr ? text : "", ECAM_TEXT_CHARS);
  out[ECAM_TEXT_CHARS] = '\0';
}

static int FindEntry(const char* cut) {
  for (int i = 0; i < ECAM_ENTRY_COUNT; ++i) {
    if (std::strcmp(EcamMessageList[i].text, cut) == 0 && EcamMessageList[i].occupied) return i;
  }
  return -1;
}

static void Post(const char* cut, int32_t priority) {
  for (int i = 0; i < ECAM_ENTRY_COUNT; ++i) {
    EcamEntry& entry = EcamMessageList[i];
    if (!entry.occupied) {
      std::memcpy(entry.text, cut, sizeof entry.text);
      entry.occupied = 1;
      entry.priority = priority;
      return;
    }
    if (priority > entry.priority) {
      // Entries i to 8 move down one place; what entry 9 held is lost.
      for (int j = ECAM_ENTRY_COUNT - 1; j > i; --j) EcamMessageList[j] = EcamMessageList[j - 1];
      std::memcpy(entry.text, cut, sizeof entry.text);
      entry.occupied = 1;
      entry.priority = priority;
      return;
    }
  }
}

static void Withdraw(int i) {
  for (int j = i; j < ECAM_ENTRY_COUNT - 1; ++j) EcamMessageList[j] = EcamMessageList[j + 1];
  EcamMessageList[ECAM_ENTRY_COUNT - 1] = EcamEntry{};
}

void PostEcamMessage(const char* text, int32_t priority, int32_t add) {
  char cut[ECAM_TEXT_CHARS + 1];
  CutText(cut, text);
  const int found = FindEntry(cut);
  if (add != 0) {
    if (found < 0) Post(cut, priority);
  } else if (found >= 0) {
    Withdraw(found);
  }
}

void SetMemoSlot(const char* text, int32_t index) {
  if (index < 0 || index >= MEMO_SLOT_COUNT) return;
  std::strncpy(MemoSlots[index], text != nullptr ? text : "", MEMO_TEXT_CHARS);
  MemoSlots[index][MEMO_TEXT_CHARS] = '\0';
}

const char* EcamEntryText(int n) {
  return n >= 0 && n < ECAM_ENTRY_COUNT ? EcamMessageList[n].text : "";
}

int32_t EcamEntryPriority(int n) {
  return n >= 0 && n < ECAM_ENTRY_COUNT ? EcamMessageList[n].priority : 0;
}

const char* MemoSlotText(int n) { return n >= 0 && n < MEMO_SLOT_COUNT ? MemoSlots[n] : ""; }

uint32_t PriorityColourRef(int32_t priority) {
  switch (priority) {
    case 1: return COLOUR_YELLOW;
    case 2: return COLOUR_AMBER;
    case 3: return COLOUR_RED;
    default: return COLOUR_GREEN;
  }
}

void PriorityColour(StringElement* element, int32_t priority) {
  element->colour = PriorityColourRef(priority);
}
