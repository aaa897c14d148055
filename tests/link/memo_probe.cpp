// Linked only into the probe build of the module: exports the memo slots so
// that tests can read what the upper display would show from them.
#include "ecam_upper/message_list.h"
#include "frame/linkage.h"

extern "C" VARN_EXPORT const char* VarnProbeMemoSlot(int n) { return MemoSlotText(n); }
