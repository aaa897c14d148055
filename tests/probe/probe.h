// A test bed over the probe build of the module, which also exports the memo
// slots and the panel-lighting switch (tests/probe/module_probe.cpp).
#pragma once

#include <dlfcn.h>

#include <string>

#include "test_bed.h"

struct ProbeBed : TestBed {
  explicit ProbeBed(bool with_sound = true) : TestBed(with_sound, VARN_PROBE_MODULE_PATH) {}

  std::string Memo(int slot) {
    auto memo = reinterpret_cast<const char* (*)(int)>(dlsym(host.module_handle(), "VarnProbeMemoSlot"));
    return memo != nullptr ? memo(slot) : "(no probe)";
  }
  void SetPanelBright(int32_t on) {
    auto set = reinterpret_cast<void (*)(int32_t)>(dlsym(host.module_handle(), "VarnProbeSetPanelBright"));
    if (set != nullptr) set(on);
  }
};
