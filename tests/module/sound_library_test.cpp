// The sound table with the real library lookup: the library is found by its
// name alone once it is in the process (the simulator has loaded it), and the
// module's three operations reach it (FSSound.dll by ordinals 1, 7 and 14;
// the Linux stand-in by the same operations' names).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/sound.h"
#include "host/devices/sound.h"
#include "host/platform.h"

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
// A library that cannot be opened, or that is no sound stand-in, leaves the
// host silent; a silent host's controls do nothing.
TEST(SoundLibrary, WhatIsNoStandInLeavesTheHostSilent) {
  for (const char* library : {"/nonexistent/FSSound.so", "libm.so.6"}) {
    SoundStandIn none;
    EXPECT_FALSE(none.Open(library, VARN_SOUND_ROOT)) << library;
    none.Observe([](const char* path) { Played.emplace_back(path); });
    none.FailNextPlays(3);
    EXPECT_EQ(none.OpenHandles(), 0) << library;
  }
  EXPECT_EQ(CueName("Sound\\Button_Press.wav"), "SND_BUTTON");
  EXPECT_EQ(CueName("Sound/Button_Press.wav"), "SND_BUTTON");
  EXPECT_EQ(CueName("Sound\\unknown.wav"), "unknown.wav");
  EXPECT_EQ(CueName("plain"), "plain");
}

#if !defined(_WIN32)
// The stand-in loads only a RIFF/WAVE file under its root, plays only what
// it loaded and releases a sound once.
TEST(SoundLibrary, TheStandInLoadsOnlyWaveFiles) {
  namespace fs = std::filesystem;
  const fs::path root = platform::MakePrivateDir("varn-sound-test");
  ASSERT_FALSE(root.empty());
  fs::create_directory(root / "Sound");
  std::ofstream(root / "Sound" / "short.wav", std::ios::binary) << "RIFF";
  std::ofstream(root / "Sound" / "text.wav", std::ios::binary) << "this is no sound at all";
  std::ofstream(root / "Sound" / "wave.wav", std::ios::binary) << std::string("RIFF\0\0\0\0WAVEfmt ", 16);
  SoundStandIn library;
  ASSERT_TRUE(library.Open(VARN_SOUND_LIBRARY, root));
  std::string why;
  void* handle = platform::OpenLibrary(VARN_SOUND_LIBRARY, true, why);
  ASSERT_NE(handle, nullptr) << why;
  const auto load = reinterpret_cast<int32_t (*)(uintptr_t*, const char*)>(platform::FindSymbol(handle, "SoundLoad"));
  const auto play = reinterpret_cast<int32_t (*)(uintptr_t, int32_t)>(platform::FindSymbol(handle, "SoundPlay"));
  const auto release = reinterpret_cast<void (*)(uintptr_t*)>(platform::FindSymbol(handle, "SoundRelease"));
  ASSERT_TRUE(load != nullptr && play != nullptr && release != nullptr);
  const int open_before = library.OpenHandles();
  uintptr_t sound = 7;
  EXPECT_EQ(load(nullptr, "Sound\\wave.wav"), 0);
  EXPECT_EQ(load(&sound, nullptr), 0);
  for (const char* path : {"Sound\\missing.wav", "Sound\\short.wav", "Sound\\text.wav"}) {
    sound = 7;
    EXPECT_EQ(load(&sound, path), 0) << path;
    EXPECT_EQ(sound, 0u) << path;
  }
  EXPECT_EQ(play(0, 0), 0) << "nothing loaded, nothing played";
  EXPECT_EQ(library.OpenHandles(), open_before);
  ASSERT_EQ(load(&sound, "Sound\\wave.wav"), 1);
  EXPECT_EQ(library.OpenHandles(), open_before + 1);
  Played.clear();
  library.Observe([](const char* path) { Played.emplace_back(path); });
  EXPECT_EQ(play(sound, 0), 1);
  library.Observe(nullptr);
  EXPECT_EQ(play(sound, 0), 1) << "played unheard";
  EXPECT_EQ(Played, std::vector<std::string>{"Sound\\wave.wav"});
  release(&sound);
  EXPECT_EQ(sound, 0u);
  release(&sound);
  release(nullptr);
  EXPECT_EQ(library.OpenHandles(), open_before) << "released once";
  platform::CloseLibrary(handle);
  ASSERT_TRUE(library.Open(VARN_SOUND_LIBRARY, VARN_SOUND_ROOT));  // the root the other tests use
  fs::remove_all(root);
}
#endif
}  // namespace
