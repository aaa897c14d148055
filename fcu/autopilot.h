// The two halves of "Autopilot2": the gauge with its modes and annunciators
// (autopilot_modes.cpp) and its target selectors and windows
// (autopilot_selectors.cpp). The panel keeps only three reference selections;
// the targets themselves live in the host.
#pragma once

#include <cstdint>

#include "frame/gauge_model.h"

extern int32_t SpdMachMode;  // 0 SPD (knots), 1 MACH
extern int32_t TrkFpaMode;   // 0 HDG V/S, 1 TRK FPA
extern int32_t AltStep1000;  // altitude knob step: 0 100 ft, 1 1000 ft

// Element rules of the selector half, in the gauge's drawing order.
double ApAltitudeKnobRule(ElementHeader* element);        // element 1
double ApHeadingLegendRule(ElementHeader* element);       // element 5
double ApSpeedLegendRule(ElementHeader* element);         // element 14
double ApHeadingWindowRule(ElementHeader* element);       // element 15
double ApSpeedWindowRule(ElementHeader* element);         // element 16
double ApAltitudeWindowRule(ElementHeader* element);      // element 17
double ApVerticalSpeedWindowRule(ElementHeader* element); // element 18
double ApAltitudeLegendRule(ElementHeader* element);      // element 19
double ApReferenceLegendRule(ElementHeader* element);     // element 20

// Mouse rules of the selector half.
int32_t ApTrkFpaButton(MousePoint*, uint32_t);
int32_t ApHeadingKnobRight(MousePoint*, uint32_t);
int32_t ApHeadingKnobLeft(MousePoint*, uint32_t);
int32_t ApHeadingKnobCentre(MousePoint*, uint32_t);
int32_t ApSpdMachButton(MousePoint*, uint32_t);
int32_t ApSpeedKnobRight(MousePoint*, uint32_t);
int32_t ApSpeedKnobLeft(MousePoint*, uint32_t);
int32_t ApSpeedKnobCentre(MousePoint*, uint32_t);
int32_t ApAltitudeKnobLeft(MousePoint*, uint32_t);
int32_t ApAltitudeKnobRight(MousePoint*, uint32_t);
int32_t ApAltitudeLegend100(MousePoint*, uint32_t);
int32_t ApAltitudeLegend1000(MousePoint*, uint32_t);
