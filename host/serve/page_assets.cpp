/*
 * Loads everything the server hands out into one list in memory, then answers lookups from that
 * list alone. A request's path is compared with the stored paths and is not used to open a file.
 */
#include "host/serve/page_assets.h"

#include <fstream>
#include <string>
#include <sstream>

#include "resources/sound_cues.h"

namespace {
const char* TypeOf(const std::string& name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  return "application/octet-stream";
}
}  // namespace

std::vector<Asset> LoadAssets(const std::filesystem::path& sound_root) {
  std::vector<Asset> assets;
  for (const EmbeddedFile& f : EmbeddedPage()) {
    const std::string name = f.name;
    // "index.html" is stored as "/" only, so "/index.html" finds nothing.
    assets.push_back({name == "index.html" ? "/" : "/" + name, TypeOf(name), std::string(f.bytes)});
  }
  for (const SoundCueFile& cue : kSoundCueFiles) {
    std::ifstream in(sound_root / "Sound" / cue.file, std::ios::binary);
    // A cue file that cannot be opened is left out and the others still load.
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    assets.push_back({std::string("/sound/") + cue.slot + ".wav", "audio/wav", bytes.str()});
  }
  return assets;
}

const Asset* FindAsset(const std::vector<Asset>& assets, const std::string& path) {
  static const std::string kWindow = "/window/";
  // The name must not be empty: "/window/" alone is looked up as it stands.
  const bool window = path.size() > kWindow.size() && path.starts_with(kWindow);
  const std::string& wanted = window ? std::string("/") : path;
  for (const Asset& asset : assets) {
    // Points into the caller's vector, so it holds only while that vector is unchanged.
    if (asset.path == wanted) return &asset;
  }
  return nullptr;
}
