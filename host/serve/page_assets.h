// What the server serves besides its API: the page (host/serve/page/, built
// into the program) and the host's own sound cues, read once from Sound/.
// Nothing else of the file system is reachable from a request.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct EmbeddedFile {
  const char* name;
  std::string_view bytes;
};
// The page's files, generated at build time.
const std::vector<EmbeddedFile>& EmbeddedPage();

struct Asset {
  std::string path;  // as requested: "/", "/cockpit.js", "/sound/SND_CHIME.wav"
  std::string type;
  std::string body;
};

// The page and the seven cues (those whose files are there) under `sound_root`/Sound/.
std::vector<Asset> LoadAssets(const std::filesystem::path& sound_root);

// The asset a path asks for: its own, or for /window/NAME (one window on a
// screen of its own) the page, which reads the name from its address; null
// for anything else.
const Asset* FindAsset(const std::vector<Asset>& assets, const std::string& path);
