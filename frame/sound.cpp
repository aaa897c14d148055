/*
 * Plays the cues through three function pointers, taken from a library found by name or from a
 * substitute when one is set. Loading the table fills each slot's ok flag and handle; playing and
 * releasing go by that flag, so a cue sounds only after a load. A handle belongs to the library
 * that made it, so change libraries only while no slot is loaded.
 */
#include "frame/sound.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

SoundSlot SoundTable[kSoundSlotCount] = {
    {0, 0, "Sound\\TOLV_ORSA_CLICK.wav"},
    {0, 0, "Sound\\Button_Press.wav"},
    {0, 0, "Sound\\TOLV_ORSA_set_flap.wav"},
    {0, 0, "Sound\\TOLV_ORSA_Cavalry_Charge.wav"},
    {0, 0, "Sound\\TOLV_ORSA_Clicker.wav"},
    {0, 0, "Sound\\TOLV_ORSA_SIGN.wav"},
    {0, 0, "Sound\\TOLV_ORSA_CHIME.wav"},
};

static const SoundLibrary* SubstituteLibrary = nullptr;
static SoundLibrary NamedLibrary = {nullptr, nullptr, nullptr};
static int32_t NamedLibraryLooked = 0;

void UseSoundLibrary(const SoundLibrary* library) { SubstituteLibrary = library; }

// The library is looked up once, at the first load of the table.
static void FindNamedLibrary() {
  if (NamedLibraryLooked) return;
  // Set before the attempt, so a missing library is not searched for again at the next call.
  NamedLibraryLooked = 1;
#if defined(_WIN32)
  HMODULE library = LoadLibraryA("FSSound.dll");
  if (library == nullptr) return;
  NamedLibrary.load = reinterpret_cast<decltype(NamedLibrary.load)>(
      reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(1))));
  NamedLibrary.play = reinterpret_cast<decltype(NamedLibrary.play)>(
      reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(7))));
  NamedLibrary.release = reinterpret_cast<decltype(NamedLibrary.release)>(
      reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(14))));
#else
  void* library = dlopen("FSSound.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  NamedLibrary.load = reinterpret_cast<decltype(NamedLibrary.load)>(dlsym(library, "SoundLoad"));
  NamedLibrary.play = reinterpret_cast<decltype(NamedLibrary.play)>(dlsym(library, "SoundPlay"));
  NamedLibrary.release =
      reinterpret_cast<decltype(NamedLibrary.release)>(dlsym(library, "SoundRelease"));
#endif
  // All three or none: Library() tests only load, so a set lacking play or release would be handed
  // out and a null pointer called.
  if (NamedLibrary.load == nullptr || NamedLibrary.play == nullptr ||
      NamedLibrary.release == nullptr) {
    NamedLibrary = {nullptr, nullptr, nullptr};
  }
}

static const SoundLibrary* Library() {
  if (SubstituteLibrary != nullptr) return SubstituteLibrary;
  FindNamedLibrary();
  return NamedLibrary.load != nullptr ? &NamedLibrary : nullptr;
}

void LoadSoundTable() {
  const SoundLibrary* library = Library();
  if (library == nullptr) return;
  for (SoundSlot& slot : SoundTable) slot.ok = library->load(&slot.handle, slot.path);
}

void ReleaseSoundTable() {
  const SoundLibrary* library = Library();
  for (SoundSlot& slot : SoundTable) {
    // Only loaded slots are given back, but every slot is cleared, even with no library at hand.
    if (slot.ok != 0 && library != nullptr) library->release(&slot.handle);
    slot.ok = 0;
    slot.handle = 0;
  }
}

void PlayCue(int index) {
  if (index < 0 || index >= kSoundSlotCount) return;
  SoundSlot& slot = SoundTable[index];
  if (slot.ok == 0) return;
  const SoundLibrary* library = Library();
  if (library == nullptr) return;
  if (library->play(slot.handle, 0) != 0) return;
  // The old handle is released before the reload so a failing play does not
  // leak one sound per attempt.
  library->release(&slot.handle);
  slot.handle = 0;
  // A reload that returns 0 makes later calls stop at the ok check until the table is loaded
  // again. If only the second play fails, the slot stays loaded and the next cue tries again.
  slot.ok = library->load(&slot.handle, slot.path);
  if (slot.ok == 1) library->play(slot.handle, 0);
}
