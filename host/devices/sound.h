// The host's side of the sound library stand-in (FSSound.so): the host opens
// it by path before the module looks for it by name, points it at the folder
// that holds Sound/, and hears every play.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class SoundStandIn {
 public:
  // Opens the stand-in; false (and silence) when it cannot be opened.
  bool Open(const std::filesystem::path& library, const std::filesystem::path& root);
  // Called with the path of every successful play.
  void Observe(void (*observer)(const char* path));
  // The next n plays report failure.
  void FailNextPlays(int n);
  // Sounds loaded and not yet released.
  int OpenHandles() const;

 private:
  void* handle_ = nullptr;
};

// The cue slot name for a sound file path ("Sound\\Button_Press.wav" gives
// "SND_BUTTON"); the file name itself for a file the host does not know.
std::string CueName(std::string_view path);
