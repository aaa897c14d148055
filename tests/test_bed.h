// The test bed: a fresh module instance under a host, with short ways to
// place gauges, run cycles, click and read what the crew sees.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host.h"

struct TestBed {
  explicit TestBed(bool with_sound = true, const char* module = VARN_MODULE_PATH)
      : host(Options(with_sound, module)) {}

  static HostOptions Options(bool with_sound, const char* module = VARN_MODULE_PATH) {
    HostOptions options;
    options.module = module;
    if (with_sound) options.sound_library = VARN_SOUND_LIBRARY;
    options.sound_root = VARN_SOUND_ROOT;
    options.private_copy = true;
    return options;
  }

  Placement& Place(const std::string& gauge, std::optional<std::string> parameters = std::nullopt) {
    return host.Place(gauge, 0, 0, std::move(parameters));
  }

  ElementView& View(const std::string& gauge, int order, int placement = 0) {
    Placement* p = host.Find(gauge, placement);
    EXPECT_NE(p, nullptr) << gauge;
    return p->views.at(static_cast<size_t>(order));
  }

  template <typename Record>
  Record& Element(const std::string& gauge, int order, int placement = 0) {
    return *reinterpret_cast<Record*>(View(gauge, order, placement).element);
  }

  std::string Text(const std::string& gauge, int order, int placement = 0) {
    return Element<StringElement>(gauge, order, placement).text;
  }

  bool Hidden(const std::string& gauge, int order, int placement = 0) {
    return (View(gauge, order, placement).element->flags & DRAW_HIDDEN) != 0;
  }

  void Set(uint32_t token, double value) { host.sim().vars.Pin(token, value); }
  double Get(uint32_t token) { return host.sim().vars.Get(token); }
  void Update(int cycles = 1) { host.Run(cycles); }

  // Events with this id sent since the start.
  int EventCount(uint32_t id) {
    int n = 0;
    for (const EventLogEntry& e : host.events) n += e.id == id;
    return n;
  }
  int SoundCount(const std::string& cue) {
    int n = 0;
    for (const SoundLogEntry& s : host.sounds) n += s.cue == cue;
    return n;
  }

  Host host;
};
