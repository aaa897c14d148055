#include "host/devices/sound.h"

#include "host/platform.h"

#include "resources/sound_cues.h"

bool SoundStandIn::Open(const std::filesystem::path& library, const std::filesystem::path& root) {
  // The stand-in stays loaded for the life of the process, like the real
  // library in the simulator; opening it again only re-points it.
  std::string why;
  handle_ = platform::OpenLibrary(library, true, why);
  if (handle_ == nullptr) return false;
  auto set_root = reinterpret_cast<void (*)(const char*)>(platform::FindSymbol(handle_, "VarnSoundSetRoot"));
  if (set_root == nullptr) {
    // Without this function the library counts as not opened, although it was loaded.
    handle_ = nullptr;
    return false;
  }
  set_root(platform::PathText(root).c_str());
  // The library's counter outlives this object, so failures left over from earlier use are
  // cleared.
  FailNextPlays(0);
  return true;
}

void SoundStandIn::Observe(void (*observer)(const char* path)) {
  if (handle_ == nullptr) return;
  auto fn = reinterpret_cast<void (*)(void (*)(const char*))>(platform::FindSymbol(handle_, "VarnSoundObserve"));
  if (fn != nullptr) fn(observer);
}

void SoundStandIn::FailNextPlays(int n) {
  if (handle_ == nullptr) return;
  auto fn = reinterpret_cast<void (*)(int)>(platform::FindSymbol(handle_, "VarnSoundFailNextPlays"));
  if (fn != nullptr) fn(n);
}

int SoundStandIn::OpenHandles() const {
  if (handle_ == nullptr) return 0;
  auto fn = reinterpret_cast<int (*)()>(platform::FindSymbol(handle_, "VarnSoundOpenHandles"));
  return fn != nullptr ? fn() : 0;
}

std::string CueName(std::string_view path) {
  // Accepts both separators; without one, the whole path is the file name.
  const size_t slash = path.find_last_of("\\/");
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const SoundCueFile& cue : kSoundCueFiles) {
    if (file == cue.file) return cue.slot;
  }
  return std::string(file);
}
