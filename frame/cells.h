// Module-level cells shared between gauges. Each starts with its load value
// when the module is loaded and is never saved; every placed copy of a gauge
// sees the same cells.
#pragma once

#include <cstdint>

// Each with the gauge that writes it, then the gauges that read it.
extern int32_t PanelBright;       // 0/1: panel lighting on. Page Keys (INTEG LT); every lit gauge reads it
extern int32_t SdPage;            // 1..5: system display page. Page Keys; SD reads it
extern int32_t WarningCancelled;  // 0/1: EMER CANC pressed since the warning began. Page Keys sets it,
                                  //      Warnings clears it when the warning ends
extern int32_t MasterWarning;     // 0/1: E/WD, rebuilt by every monitoring evaluation; Warnings, Page Keys
extern int32_t MasterCaution;     // 0/1: E/WD, rebuilt by every monitoring evaluation; Warnings
extern int32_t TakeoffMode;       // 0/1: E/WD, rebuilt by every monitoring evaluation; Spoilers
extern int32_t GearDownLocked;    // 0/1: E/WD (monitoring); its checklists read it
extern int32_t ChecklistPage;     // 0 none, 1 take-off, 2 landing: E/WD (monitoring and checklists) and
                                  //      Page Keys (T.O CONFIG, CLR)
extern double StallThreshold;     // Warnings, from its parameter text; E/WD (monitoring)
extern int32_t SeatBeltsOn;       // 0/1: Signs; E/WD (monitoring, checklists)
extern int32_t NoSmokingOn;       // 0/1: Signs; E/WD (monitoring, checklists)
extern int32_t FlapDetentCount;   // 0 until the first E/WD install: E/WD, from its parameter text; Flaps
extern int32_t FlapDetentMax;     // 0 until the first E/WD install: E/WD, from its parameter text; Flaps
