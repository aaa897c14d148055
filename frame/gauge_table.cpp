// Linkage: the gauge table in the order the host learns the gauges, and the
// module's entry points. The order is part of the interface; the default
// routines refer to its first entry.
#include "frame/host_services.h"
#include "frame/linkage.h"

// Only the addresses of these gauges are used here, so Linkage is filled at compile time, whatever
// order the gauges themselves are initialised in.
extern GaugeHeader BaroGauge;
extern GaugeHeader AutopilotGauge;
extern GaugeHeader FcuGauge;
extern GaugeHeader FdGauge;
extern GaugeHeader AirspeedGauge;
extern GaugeHeader StbyAltimeterGauge;
extern GaugeHeader LandingLightGauge;
extern GaugeHeader LandingGearGauge;
extern GaugeHeader GearLeverGauge;
extern GaugeHeader ParkingBrakeGauge;
extern GaugeHeader SpoilersGauge;
extern GaugeHeader RadioGauge;
extern GaugeHeader XpndrGauge;
extern GaugeHeader ClockGauge;
extern GaugeHeader DdrmiGauge;
extern GaugeHeader LightsSwitchesGauge;
extern GaugeHeader EwdGauge;
extern GaugeHeader SignsGauge;
extern GaugeHeader FlapsGauge;
extern GaugeHeader WarningsGauge;
extern GaugeHeader RudderTrimGauge;
extern GaugeHeader PageKeysGauge;
extern GaugeHeader EngineStartersGauge;
extern GaugeHeader StbyAttitudeGauge;
extern GaugeHeader SdGauge;
extern GaugeHeader ThrottleGauge;

static void ModuleInit() {}
static void ModuleDeinit() {}

extern "C" {
// The braces fill kGaugeTableSize + 1 = 27 slots: 26 gauges and the null. Adding a gauge means
// raising that constant too, or the list has too many initialisers and does not compile; a
// constant set too high only leaves extra nulls at the end.
VARN_EXPORT ModuleLinkage Linkage = {
    .header =
        {
            .identifier = MODULE_IDENTIFIER,
            .init = ModuleInit,
            .deinit = ModuleDeinit,
            .unused = {0, 0, 0},
        },
    .gauges =
        {
            &BaroGauge,
            &AutopilotGauge,
            &FcuGauge,
            &FdGauge,
            &AirspeedGauge,
            &StbyAltimeterGauge,
            &LandingLightGauge,
            &LandingGearGauge,
            &GearLeverGauge,
            &ParkingBrakeGauge,
            &SpoilersGauge,
            &RadioGauge,
            &XpndrGauge,
            &ClockGauge,
            &DdrmiGauge,
            &LightsSwitchesGauge,
            &EwdGauge,
            &SignsGauge,
            &FlapsGauge,
            &WarningsGauge,
            &RudderTrimGauge,
            &PageKeysGauge,
            &EngineStartersGauge,
            &StbyAttitudeGauge,
            &SdGauge,
            &ThrottleGauge,
            nullptr,
        },
};

// The pointer stays null until the host fills it, and until then service calls do nothing. The
// panel entry must stay first, because ServiceTable reads entries[0] without checking its id.
VARN_EXPORT ImportTableRecord ImportTable = {{{IMPORT_PANELS, nullptr}, {0, nullptr}}};
}

// Follows the table on each call and checks nothing, so the first gauge needs a non-null element
// list.
static ElementHeader* FirstRoot() {
  GaugeHeader* first = Linkage.gauges[0];
  return first->elements[0];
}

// The routine number picks the service: 7 reads SERVICE_ELEMENT_LIST[6], byte offset 0x7C, slot
// 31. The 0 is a filler, since only services 2 and 5 are passed an argument.
uintptr_t DefaultRoutine1() { return CallElementListService(1, FirstRoot(), 0); }
uintptr_t DefaultRoutine2(uint32_t argument) { return CallElementListService(2, FirstRoot(), argument); }
uintptr_t DefaultRoutine3() { return CallElementListService(3, FirstRoot(), 0); }
uintptr_t DefaultRoutine4() { return CallElementListService(4, FirstRoot(), 0); }
uintptr_t DefaultRoutine5(uint32_t argument) { return CallElementListService(5, FirstRoot(), argument); }
uintptr_t DefaultRoutine6() { return CallElementListService(6, FirstRoot(), 0); }
uintptr_t DefaultRoutine7() { return CallElementListService(7, FirstRoot(), 0); }

#if defined(_WIN32)
#include <windows.h>
// Reports success for every reason and does nothing else.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
