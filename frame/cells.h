// Module-level cells shared between gauges. Each starts with its load value
// when the module is loaded and is never saved; every placed copy of a gauge
// sees the same cells.
#pragma once

#include <cstdint>

extern int32_t PanelBright;       // 0/1: panel lighting on (monitoring control panel)
extern int32_t SdPage;            // 1..5: system display page
extern int32_t WarningCancelled;  // 0/1: EMER CANC pressed since the warning began
extern int32_t MasterWarning;     // 0/1: rebuilt by every monitoring evaluation
extern int32_t MasterCaution;     // 0/1: rebuilt by every monitoring evaluation
extern int32_t TakeoffMode;       // 0/1: rebuilt by every monitoring evaluation
extern int32_t GearDownLocked;    // 0/1
extern int32_t ChecklistPage;     // 0 none, 1 take-off, 2 landing
extern double StallThreshold;     // from the "Warnings" parameter text
extern int32_t SeatBeltsOn;       // 0/1
extern int32_t NoSmokingOn;       // 0/1
extern int32_t FlapDetentCount;   // 0 until the first E/WD install
extern int32_t FlapDetentMax;     // 0 until the first E/WD install
