// What a page is sent of the panel windows: the regions that changed since
// the last frame, each as a PNG, or every window whole for a page that joins
// or fell behind. Regions are found by comparing each window's picture with
// a copy of what was sent, in tiles; changed tiles next to each other in a
// row of tiles go as one region, trimmed to the smallest rectangle that holds
// the pixels that changed.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Renderer;

constexpr int kFrameTile = 32;

struct FramePatch {
  int window = 0;  // in panel order
  int x = 0, y = 0, w = 0, h = 0;
  std::string png;
};

class WindowFrames {
 public:
  // The regions of the windows (by title, in panel order) that differ from
  // what was sent; the copy follows the pictures.
  std::vector<FramePatch> Changes(Renderer& renderer, const std::vector<std::string>& titles);
  // Every window whole as it stands.
  static std::vector<FramePatch> Whole(Renderer& renderer, const std::vector<std::string>& titles);

 private:
  struct Sent {
    uint64_t painted = 0;  // the renderer's count of the picture compared (host/render/render.h)
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
  };
  std::vector<Sent> sent_;
};

// One binary WebSocket message: a little-endian 32-bit length, a JSON header
// {"t":"frame","cycle":C,"seq":S,"full":F,"patches":[[window,x,y,w,h,bytes],...]},
// then the PNG files one after another. The page answers "drawn S" once it
// drew frame S.
std::shared_ptr<const std::string> FrameMessage(int64_t cycle, bool full, const std::vector<FramePatch>& patches,
                                                uint64_t seq = 0);
