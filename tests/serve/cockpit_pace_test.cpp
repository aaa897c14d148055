// The browser cockpit's live cycle at the host's full pace, driven the way
// the server drives it, with a page that takes every message.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "host/host.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/render/render.h"
#include "host/serve/cockpit.h"

namespace {
// A frame that takes longer than a frame period (a loaded machine, a slow
// page) must not stop the cycles: the next frame is then due at once, and
// the cycle thread must still run a cycle before it, or it spins for ever
// with no cycle run and no frame wanted.
TEST(CockpitPace, FullPaceRunsOnAfterAFrameSlowerThanItsPeriod) {
  HostOptions options;
  options.module = VARN_MODULE_PATH;
  options.sound_library = VARN_SOUND_LIBRARY;
  options.sound_root = VARN_SOUND_ROOT;
  Host host(options);
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  BitmapStore bitmaps(VARN_ART_DIR);
  Renderer renderer(bitmaps);
  renderer.Attach(host);
  Cockpit cockpit(host, renderer, ParseScript(kDefaultFlight, "default flight"));
  int messages = 0;
  cockpit.SetSender([&](PageMessage) {
    // The first message, the whole panel, takes longer than a frame period.
    if (messages++ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  cockpit.Joined(1);
  cockpit.SetPace(kPaceMax);
  cockpit.StartScript(true);
  auto ran = std::async(std::launch::async, [&] { cockpit.Run(500); });
  if (ran.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    cockpit.Stop();
    ran.wait();
    FAIL() << "the live cycle stopped at cycle " << host.cycle() << " of 500 after a slow frame";
  }
  EXPECT_EQ(host.cycle(), 500);
  EXPECT_GT(messages, 1) << "frames went on";
}
}  // namespace
