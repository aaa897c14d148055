// What a page is sent of the panel windows: the regions that changed since
// the last frame, or every window whole for a page that joins or fell
// behind, each region's pixels as they are or, in a large frame, deflated. Regions are found by comparing each window's picture with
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
  std::string pixels;     // PatchPixels, or DeflatePixels of them
  bool deflated = false;
};

// The rectangle x,y,w,h of an RGB24 image surface as a page draws it: red,
// green, blue and 255 a pixel, row by row. Empty when the rectangle is not
// inside the surface.
std::string PatchPixels(cairo_surface_t* surface, int x, int y, int w, int h);
// Those pixels compressed by zlib as raw deflate blocks that end on a whole
// byte and refer to nothing before them (a full flush, no last block): the
// deflated patches of a frame one after another, then an empty last block
// (the bytes 03 00), are one deflate stream, which the page inflates with the
// browser's own DecompressionStream("deflate-raw"), in its worker.
std::string DeflatePixels(const std::string& pixels);
// A frame of at most this many pixels goes as they are: the page draws them
// at once, without waiting for an inflate (a click's lamp, a needle at 1x).
// A larger one (max pace, every window whole) is deflated.
constexpr uint64_t kSmallFramePixels = 32768;
void DeflateLargeFrame(std::vector<FramePatch>& patches);

class WindowFrames {
 public:
  // The regions of the windows (by title, in panel order) that differ from
  // what was sent, as they are (DeflateLargeFrame before they are sent); the
  // copy follows the pictures.
  std::vector<FramePatch> Changes(Renderer& renderer, const std::vector<std::string>& titles);
  // Every window whole as it stands, deflated where large.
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
// {"t":"frame","cycle":C,"seq":S,"full":F,"patches":[[window,x,y,w,h,bytes,deflated],...]},
// with "scale":K after "full" for pictures drawn at K device pixels per
// window pixel (the patches' places and sizes are the picture's), then the
// patches' pixels one after another. The page answers "drawn S" once it
// drew frame S.
std::shared_ptr<const std::string> FrameMessage(int64_t cycle, bool full, const std::vector<FramePatch>& patches,
                                                uint64_t seq = 0, int scale = 1);
