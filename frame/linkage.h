// The module's two exported records and what every gauge header shares.
#pragma once

#include "frame/gauge_model.h"

#if defined(_WIN32)
#define VARN_EXPORT __declspec(dllexport)
#else
#define VARN_EXPORT __attribute__((visibility("default")))
#endif

// The number of gauges in this module's table (gauge_table.cpp).
constexpr size_t kGaugeTableSize = 26;
using ModuleLinkage = LinkageRecord<kGaugeTableSize>;

#if defined(_WIN32) && UINTPTR_MAX == 0xFFFFFFFFu
// The gauge list follows the 24-byte header: 4 bytes a gauge and the null.
static_assert(offsetof(ModuleLinkage, gauges) == 24 && sizeof(ModuleLinkage) == 24 + 4 * (kGaugeTableSize + 1));
#endif

extern "C" {
extern VARN_EXPORT ModuleLinkage Linkage;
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
