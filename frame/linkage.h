// The module's two exported records and what every gauge header shares.
#pragma once

#include "frame/gauge_model.h"

#if defined(_WIN32)
#define VARN_EXPORT __declspec(dllexport)
#else
#define VARN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
extern VARN_EXPORT LinkageRecord Linkage;
extern VARN_EXPORT ImportTableRecord ImportTable;
}

// The seven default routines, the same in every header; they always act on
// the root element of the first gauge of the table.
uintptr_t DefaultRoutine1();
uintptr_t DefaultRoutine2(uint32_t argument);
uintptr_t DefaultRoutine3();
uintptr_t DefaultRoutine4();
uintptr_t DefaultRoutine5(uint32_t argument);
uintptr_t DefaultRoutine6();
uintptr_t DefaultRoutine7();

// A gauge header as every gauge of this module declares it.
constexpr GaugeHeader MakeGaugeHeader(const char* name, uint32_t width_mm,
                                      ElementHeader** elements, MouseRect* mouse,
                                      GaugeCallback callback) {
  return GaugeHeader{
      .version = GAUGE_HEADER_VERSION,
      .name = name,
      .elements = elements,
      .routine1 = DefaultRoutine1,
      .routine2 = DefaultRoutine2,
      .routine3 = DefaultRoutine3,
      .routine4 = DefaultRoutine4,
      .routine5 = DefaultRoutine5,
      .routine6 = DefaultRoutine6,
      .routine7 = DefaultRoutine7,
      .reserved = 0,
      .width_mm = width_mm,
      .host_a = {},
      .mouse = mouse,
      .callback = callback,
      .user_data = 0,
      .parameters = nullptr,
      .host_b = {},
  };
}
