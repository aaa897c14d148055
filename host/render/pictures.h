// Pictures of a run: the panel windows drawn at named moments (the script's
// `snapshot` command) into a folder, with one index.html that shows them in
// order with their captions, and the windows as they stand at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/render/render.h"

class Host;

class FlightPictures {
 public:
  FlightPictures(Renderer& renderer, std::filesystem::path folder);

  // Draws every window now and writes NN-caption[-window].png.
  void Snapshot(Host& host, const std::string& caption);
  // Writes window.png for every window as it stands.
  std::vector<std::filesystem::path> WriteWindows(Host& host);
  // index.html over the snapshots; false when there were none.
  bool WriteIndex(const std::string& title);

  const std::filesystem::path& folder() const { return folder_; }
  size_t count() const { return shots_.size(); }

 private:
  struct Shot {
    std::string caption;
    int64_t cycle;
    std::vector<std::pair<std::string, std::string>> files;  // window title, file name
  };
  void MakeFolder();
  Renderer& renderer_;
  std::filesystem::path folder_;
  std::vector<Shot> shots_;
  bool checked_faces_ = false;
};

// "Climb through 18000 ft" -> "climb-through-18000-ft": file names from captions.
// Letters of other scripts stay ("Пьедестал" -> "пьедестал").
std::string FileSlug(const std::string& text);
// One file name stem per window, each different: a second window whose
// name gives the same stem gets "-2", a third "-3".
std::vector<std::string> WindowFileSlugs(const std::vector<std::string>& windows);
