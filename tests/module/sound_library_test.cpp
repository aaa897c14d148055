// The sound table with the real library lookup: the library is found by its
// name alone once it is in the process (the simulator has loaded it), and the
// module's three operations reach it (FSSound.dll by ordinals 1, 7 and 14;
// the Linux stand-in by the same operations' names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/sound.h"
#include "host/devices/sound.h"

namespace {
std::vector<std::string> Played;

TEST(SoundLibrary, TheTableFindsTheLibraryByNameAndPlaysThroughIt) {
  SoundStandIn library;
  ASSERT_TRUE(library.Open(VARN_SOUND_LIBRARY, VARN_SOUND_ROOT));
  library.Observe([](const char* path) { Played.emplace_back(path); });
  const int open_before = library.OpenHandles();
  UseSoundLibrary(nullptr);

  LoadSoundTable();
  for (const SoundSlot& slot : SoundTable) EXPECT_EQ(slot.ok, 1) << slot.path;
  EXPECT_EQ(library.OpenHandles(), open_before + kSoundSlotCount);

  PlayCue(SND_CHIME);
  library.FailNextPlays(1);
  PlayCue(SND_BUTTON);  // fails, reloads, plays again
  EXPECT_EQ(Played, (std::vector<std::string>{"Sound\\TOLV_ORSA_CHIME.wav", "Sound\\Button_Press.wav"}));
  EXPECT_EQ(library.OpenHandles(), open_before + kSoundSlotCount) << "the reload released the old sound";

  ReleaseSoundTable();
  EXPECT_EQ(library.OpenHandles(), open_before);
  library.Observe(nullptr);
}
}  // namespace
