/*
 * Gives the cells shared between gauges their single definition, with constant initialisers that
 * take effect before any code runs.
 */
#include "frame/cells.h"

int32_t PanelBright = 0;
int32_t SdPage = 2;
int32_t WarningCancelled = 0;
int32_t MasterWarning = 0;
int32_t MasterCaution = 0;
int32_t TakeoffMode = 0;
int32_t GearDownLocked = 0;
int32_t ChecklistPage = 0;
double StallThreshold = 25000.0;
int32_t SeatBeltsOn = 0;
int32_t NoSmokingOn = 0;
int32_t FlapDetentCount = 0;
int32_t FlapDetentMax = 0;
