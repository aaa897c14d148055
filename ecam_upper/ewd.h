// What the concerns of the engine and warning display ("E/WD") share: the
// element callbacks the element tree names, the configuration-step tables
// and the steps the monitoring evaluation calls.
#pragma once

#include <cstdint>

#include "frame/colours.h"
#include "frame/gauge_model.h"
#include "frame/placed_copies.h"

constexpr int kFlapStepCount = 6;

// Flap position (329) at which configuration step j begins, and the handle
// position (328) of step j; built once from the E/WD parameter text.
extern double FlapStep[kFlapStepCount];
extern double HandleStep[kFlapStepCount];

// The fuel on board in kilograms: three tanks in US gallons.
double FuelOnBoardKg(double tank1, double tank2, double tank3);

// ---- engine indications (ewd_engines.cpp) ----
double EngineSpeedReadout(ElementHeader* element);  // N1 and N2
double EgtReadout(ElementHeader* element);
double FuelFlowReadout(ElementHeader* element);
double FuelOnBoardReadout(ElementHeader* element);
double ThrustLeverMarker(ElementHeader* element);
double ReverserFlag(ElementHeader* element);
double ActualConfiguration(ElementHeader* element);
double SelectedConfiguration(ElementHeader* element);
double PercentageReadout(ElementHeader* element);
double ThrustModeReadout(ElementHeader* element);

// ---- message and memo lines (ewd_lines.cpp) ----
double MessageLine0(ElementHeader* element);
double MessageLine1(ElementHeader* element);
double MessageLine2(ElementHeader* element);
double MessageLine3(ElementHeader* element);
double MessageLine4(ElementHeader* element);
double MemoLine0(ElementHeader* element);
double MemoLine1(ElementHeader* element);
double MemoLine2(ElementHeader* element);
double MemoLine3(ElementHeader* element);
double MemoLine4(ElementHeader* element);

// The display's counters (the power-up count, the IDLE blink) advance in the
// copy that leads the update cycle.
extern CyclePacer EwdCycle;

// ---- checklists and power-up (checklists.cpp) ----
void PowerUpInstall();
// At the leading copy's SVC_UPDATE: the power-up screen ends in the cycle
// after the count passed its end, in every copy alike.
void PowerUpCycle();
// Once per marker update of the leading copy.
void PowerUpTick();
// Shows the power-up screen or the checklist on left line n; false when the
// line falls back to the message list.
bool ChecklistLineContent(StringElement* line, int n);
void FlightPhaseSteps();

// ---- parameters and flap configuration (flap_config.cpp) ----
void ReadFlapParameters(const char* parameters);
void SteppedFlapScheme();

// ---- the monitoring evaluation (monitoring.cpp) ----
void EwdCallback(GaugeHeader* gauge, int32_t service, uintptr_t extra);
