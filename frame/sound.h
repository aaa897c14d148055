// Cockpit sounds: seven cues played through the sound library, which the
// module loads by name at run time. Without the library the module is silent.
#pragma once

#include <cstdint>

enum SoundCue : int {
  SND_CLICK = 0,     // rotary selectors and knobs
  SND_BUTTON = 1,    // push keys
  SND_SET_FLAP = 2,  // flap and speed brake levers
  SND_CAVALRY = 3,   // master warning
  SND_CLICKER = 4,   // monitoring control panel
  SND_SIGN = 5,      // sign switches
  SND_CHIME = 6,     // engine start panel, master caution
};
constexpr int kSoundSlotCount = 7;

struct SoundSlot {
  int32_t ok;        // 1 while the slot holds a loaded sound
  uintptr_t handle;  // the library's handle
  const char* path;
};

extern SoundSlot SoundTable[kSoundSlotCount];

// The three operations of the sound library (ordinals 1, 7 and 14).
struct SoundLibrary {
  int32_t (*load)(uintptr_t* handle, const char* path);  // 1 = loaded
  int32_t (*play)(uintptr_t handle, int32_t flags);      // 0 = failure
  void (*release)(uintptr_t* handle);
};

// Loads all seven slots in slot order, each load result becoming the ok flag.
void LoadSoundTable();

// Releases every slot that loaded, in slot order, and clears its ok flag and
// handle so that no later play reaches a released handle.
void ReleaseSoundTable();

// The only way a gauge plays a sound: a failed play costs one reload and one
// retry; a slot that did not load stays silent.
void PlayCue(int slot);

// Replaces the library found by name (for frame tests); null restores the
// lookup by name.
void UseSoundLibrary(const SoundLibrary* library);
