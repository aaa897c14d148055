// "Parking Brake": the parking brake handle (PULL & TURN), turning a quarter
// turn from lying level (off) to pointing down (on); a click toggles the
// host's parking brake. The host sends the event and turns the handle itself.
//
// Reads: 323 parking brake, 0 released to 32767 set (the handle's slot).
// Sends: 65752 parking brake toggle (from the mouse rectangle).
// Cells: a lighting cell.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/linkage.h"


int32_t ParkingBrakeBackgroundBright = 0;

extern GaugeHeader ParkingBrakeGauge;

static void ParkingBrakeCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) ParkingBrakeBackgroundBright = ApplyBright(gauge, ParkingBrakeBackgroundBright);
}

static const NonlinearityPoint ParkingBrakeTurn[] = {
    {34, 29, 0.0},
    {18, 45, 32767.0},
};

static Needle ParkingBrakeHandle = {
    .header = Element(ElementKind::Needle, 0x1910, 18, 29, kDrawElement, &ParkingBrakeGauge, nullptr, nullptr, 18, 9),
    .var = Var(tokens::kParkingBrake),
    .table = ParkingBrakeTurn,
    .table_count = 2,
    .max_turn = 6,
    .host_angle = 0.0,
    .host_work = {},
    .update = nullptr,
};
static ElementHeader* ParkingBrakeChildren[] = {&ParkingBrakeHandle.header, nullptr};

static StaticImage ParkingBrakeBackground = {
    .header = Element(ElementKind::StaticImage, 0x1900, 0, 0, kDrawBackground, &ParkingBrakeGauge, ParkingBrakeChildren),
};
static ElementHeader* ParkingBrakeRoots[] = {&ParkingBrakeBackground.header, nullptr};

static MouseRect ParkingBrakeMouse[] = {
    MouseParent(43857),
    MouseEvent(0, 10, 49, 36, CURSOR_HAND, MOUSE_LEFT_CLICK, events::kParkingBrakes),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader ParkingBrakeGauge =
    MakeGaugeHeader("Parking Brake", 63, ParkingBrakeRoots, ParkingBrakeMouse, ParkingBrakeCallback);
