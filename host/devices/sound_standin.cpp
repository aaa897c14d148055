// FSSound.so: the sound library the module finds by name on Linux. It offers
// the three operations of the real library (load, play, release) and lets the
// host hear every play instead of sounding it. Load accepts a RIFF/WAVE file
// under the host's root; the module's "Sound\" paths use '/' here.
//
// Built for Windows it is FSSound.dll, with load, play and release at the
// ordinals 1, 7 and 14 and no names, as the module imports them
// (host/sound_standin.def); the host's controls keep their names.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {
std::string Root = ".";
void (*Observer)(const char* path) = nullptr;
int FailPlays = 0;
int OpenHandles = 0;

struct LoadedSound {
  std::string path;
};

bool IsWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  if (!in.read(head, sizeof head)) return false;
  return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}
}  // namespace

#if defined(_WIN32)
#define STANDIN_EXPORT  // the exports are listed in host/sound_standin.def
#else
#define STANDIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
STANDIN_EXPORT int32_t SoundLoad(uintptr_t* handle, const char* path) {
  if (handle == nullptr || path == nullptr) return 0;
  *handle = 0;
  std::string relative(path);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  if (!IsWave(Root + "/" + relative)) return 0;
  *handle = reinterpret_cast<uintptr_t>(new LoadedSound{path});
  ++OpenHandles;
  return 1;
}

STANDIN_EXPORT int32_t SoundPlay(uintptr_t handle, int32_t) {
  if (handle == 0) return 0;
  if (FailPlays > 0) {
    --FailPlays;
    return 0;
  }
  if (Observer != nullptr) Observer(reinterpret_cast<LoadedSound*>(handle)->path.c_str());
  return 1;
}

STANDIN_EXPORT void SoundRelease(uintptr_t* handle) {
  if (handle == nullptr || *handle == 0) return;
  delete reinterpret_cast<LoadedSound*>(*handle);
  *handle = 0;
  --OpenHandles;
}

// The host's controls.
STANDIN_EXPORT void VarnSoundSetRoot(const char* root) { Root = root; }
STANDIN_EXPORT void VarnSoundObserve(void (*observer)(const char*)) {
  Observer = observer;
}
STANDIN_EXPORT void VarnSoundFailNextPlays(int n) { FailPlays = n; }
STANDIN_EXPORT int VarnSoundOpenHandles() { return OpenHandles; }
}
