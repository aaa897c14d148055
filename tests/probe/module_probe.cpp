// Linked only into the probe build of the module (VARN_probe.gau): lets
// tests read the memo slots, which the upper display would otherwise be
// needed to show, and switch the panel lighting, whose switch lives on the
// monitoring control panel.
#include "ecam_upper/message_list.h"
#include "frame/cells.h"
#include "frame/linkage.h"

extern "C" VARN_EXPORT const char* VarnProbeMemoSlot(int n) { return MemoSlotText(n); }
extern "C" VARN_EXPORT void VarnProbeSetPanelBright(int32_t on) { PanelBright = on; }
