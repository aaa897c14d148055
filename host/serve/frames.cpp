/*
 * Finds what changed in the window pictures and packs it into messages for the pages. Changes
 * compares each picture with a copy of the pixels it last reported, after the renderer's paint
 * counts and areas have narrowed the search; Whole takes the pictures entire. Both cut pixels out
 * through PatchPixels, and FrameMessage puts them behind a JSON header that tells how to take them
 * apart. Deflating has to come before FrameMessage, since the header records each patch's byte
 * count and whether it is deflated.
 */
#include "host/serve/frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "host/io/dump.h"
#include "host/render/render.h"
#include <zlib.h>

std::string PatchPixels(cairo_surface_t* surface, int x, int y, int w, int h) {
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  // Cairo may hold drawing back until a flush, which has to come before the pixels are read
  // directly.
  cairo_surface_flush(surface);
  const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  // Written as x > sw - w because x + w could overflow for a large x. A rectangle partly outside
  // the picture gives an empty string and is not clipped.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > sw - w || y > sh - h) return {};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
  std::string out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, '\0');
  char* to = out.data();
  for (int r = 0; r < h; ++r) {
    const unsigned char* line = data + static_cast<size_t>(y + r) * stride + static_cast<size_t>(x) * 4;
    for (int c = 0; c < w; ++c, to += 4) {
      uint32_t pixel;
      std::memcpy(&pixel, line + static_cast<size_t>(c) * 4, sizeof pixel);
      // Shifting the pixel as a number gives red, green, blue in that order on any byte order:
      // 0x00123456 becomes 12 34 56 FF. The alpha byte is always full.
      to[0] = static_cast<char>(pixel >> 16);
      to[1] = static_cast<char>(pixel >> 8);
      to[2] = static_cast<char>(pixel);
      to[3] = static_cast<char>(0xFF);
    }
  }
  return out;
}

std::string DeflatePixels(const std::string& pixels) {
  z_stream z{};
  // Raw deflate (no zlib header) at zlib's fastest level: a frame costs a
  // fraction of a cycle.
  if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // The extra bytes leave room for the flush mark, which the bound for a finished stream need not
  // cover.
  std::string out(deflateBound(&z, static_cast<uLong>(pixels.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pixels.data()));
  z.avail_in = static_cast<uInt>(pixels.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // A flush and not a finish: the output ends on a byte boundary without a final block, so success
  // is Z_OK and a reader must not wait for the stream's end. With no output room left, more could
  // be pending, so that counts as failure and gives an empty string.
  const int status = deflate(&z, Z_FULL_FLUSH);
  const bool whole = status == Z_OK && z.avail_in == 0 && z.avail_out != 0;
  out.resize(whole ? out.size() - z.avail_out : 0);
  deflateEnd(&z);
  return out;
}

void DeflateLargeFrame(std::vector<FramePatch>& patches) {
  // The limit is on the whole frame: two patches of 100 by 50 count as 10000 pixels. A frame
  // exactly at the limit stays raw, and patches already deflated are passed over, so a second call
  // does not compress them again.
  uint64_t pixels = 0;
  for (const FramePatch& p : patches) pixels += static_cast<uint64_t>(p.w) * static_cast<uint64_t>(p.h);
  if (pixels <= kSmallFramePixels) return;
  for (FramePatch& p : patches) {
    if (p.deflated) continue;
    p.pixels = DeflatePixels(p.pixels);
    p.deflated = true;
  }
}

namespace {
struct Pixels {
  const unsigned char* data;
  int w, h, stride;
};

Pixels Read(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return {cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
          cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
}

const uint32_t* Row(const Pixels& p, int y) {
  // The stride counts bytes and can be more than the width times 4, so the step to row y is made
  // on the byte pointer.
  return reinterpret_cast<const uint32_t*>(p.data + static_cast<size_t>(y) * static_cast<size_t>(p.stride));
}
}  // namespace

std::vector<FramePatch> WindowFrames::Changes(Renderer& renderer, const std::vector<std::string>& titles) {
  std::vector<FramePatch> patches;
  // The copies are kept by position in titles, so a window must keep its index from call to call.
  sent_.resize(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    cairo_surface_t* surface = renderer.WindowPicture(titles[i]);
    if (surface == nullptr) continue;
    Sent& sent = sent_[i];
    // A picture not painted since it was compared has nothing new.
    const uint64_t painted = renderer.WindowPainted(titles[i]);
    if (painted == sent.painted) continue;
    // Only what was painted since can differ.
    const std::optional<std::vector<PictureArea>> areas = renderer.WindowPaintedSince(titles[i], sent.painted);
    // Stored only now, because the question above needs the count of the last comparison.
    sent.painted = painted;
    const Pixels now = Read(surface);
    const int window = static_cast<int>(i);
    if (sent.w != now.w || sent.h != now.h) {
      // A window seen for the first time, or resized: all of it.
      sent.w = now.w;
      sent.h = now.h;
      // The copy is packed, now.w pixels to a row whatever the surface's stride, so it is filled
      // row by row.
      sent.pixels.assign(static_cast<size_t>(now.w) * static_cast<size_t>(now.h), 0);
      for (int y = 0; y < now.h; ++y)
        std::memcpy(&sent.pixels[static_cast<size_t>(y) * static_cast<size_t>(now.w)], Row(now, y),
                    static_cast<size_t>(now.w) * 4);
      patches.push_back({window, 0, 0, now.w, now.h, PatchPixels(surface, 0, 0, now.w, now.h)});
      continue;
    }
    std::vector<std::pair<int, int>> spans;
    for (int ty = 0; ty < now.h; ty += kFrameTile) {
      const int th = std::min(kFrameTile, now.h - ty);
      // The columns painted in this band, whole tiles each.
      spans.clear();
      // Without a list of areas the whole width is compared.
      if (!areas) {
        spans.emplace_back(0, now.w);
      } else {
        for (const PictureArea& a : *areas) {
          if (a.y >= ty + th || a.y + a.h <= ty) continue;
          // Rounded outward to whole tiles, because in_spans judges a tile by its left edge alone.
          // If tiles were 32 wide, an area at x 40 with width 30 would become 32 to 96.
          spans.emplace_back(a.x / kFrameTile * kFrameTile,
                             std::min(now.w, (a.x + a.w + kFrameTile - 1) / kFrameTile * kFrameTile));
        }
        std::sort(spans.begin(), spans.end());
        // Sorted by start, each span need only be held against the last one kept. Touching spans
        // join too: 0-32, 32-64 and 96-128 become 0-64 and 96-128, so no pixel is compared twice.
        size_t kept = 0;
        for (const auto& span : spans) {
          if (kept > 0 && span.first <= spans[kept - 1].second) {
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
          } else {
            spans[kept++] = span;
          }
        }
        spans.resize(kept);
      }
      auto in_spans = [&](int tx) {
        return std::any_of(spans.begin(), spans.end(),
                           [&](const auto& span) { return tx >= span.first && tx < span.second; });
      };
      // Whole rows first: most of a painted window is as it was, and one
      // comparison a row costs far less than one a tile's row.
      std::array<bool, kFrameTile> row_changed{};
      bool band_changed = false;
      for (int y = ty; y < ty + th; ++y) {
        const uint32_t* was = &sent.pixels[static_cast<size_t>(y) * static_cast<size_t>(now.w)];
        bool changed = false;
        for (const auto& [x0, x1] : spans) {
          changed = changed || std::memcmp(was + x0, Row(now, y) + x0, static_cast<size_t>(x1 - x0) * 4) != 0;
        }
        row_changed[static_cast<size_t>(y - ty)] = changed;
        band_changed = band_changed || changed;
      }
      if (!band_changed) continue;
      int run_start = -1;
      // A run of changed tiles goes as the smallest rectangle that holds
      // its changed pixels: a digit or a needle is a part of its tiles.
      auto close_run = [&](int end_x) {
        if (run_start < 0) return;
        // The box starts inside out, so the first changed row sets its edges. In a run from x 64
        // to 128, changes at 70-75 in row 5 and 68-71 in row 7 give x 68 to 76 and y 5 to 8, ends
        // excluded.
        int x0 = end_x, x1 = run_start, y0 = ty + th, y1 = ty;
        for (int y = ty; y < ty + th; ++y) {
          if (!row_changed[static_cast<size_t>(y - ty)]) continue;
          const uint32_t* was = &sent.pixels[static_cast<size_t>(y) * static_cast<size_t>(now.w)];
          const uint32_t* is = Row(now, y);
          int left = run_start;
          while (left < end_x && was[left] == is[left]) ++left;
          if (left == end_x) continue;
          // The walk back needs no bound: the pixel at left differs, so it stops there at the
          // latest.
          int right = end_x - 1;
          while (was[right] == is[right]) --right;
          x0 = std::min(x0, left);
          x1 = std::max(x1, right + 1);
          y0 = std::min(y0, y);
          y1 = y + 1;
        }
        run_start = -1;
        if (x0 >= x1) return;
        // Copying the box is enough: the run's other pixels compared equal, so the copy matches
        // the picture again there.
        for (int y = y0; y < y1; ++y)
          std::memcpy(&sent.pixels[static_cast<size_t>(y) * static_cast<size_t>(now.w) + static_cast<size_t>(x0)],
                      Row(now, y) + x0, static_cast<size_t>(x1 - x0) * 4);
        patches.push_back({window, x0, y0, x1 - x0, y1 - y0, PatchPixels(surface, x0, y0, x1 - x0, y1 - y0)});
      };
      for (int tx = 0; tx < now.w; tx += kFrameTile) {
        const int tw = std::min(kFrameTile, now.w - tx);
        bool changed = false;
        // A tile outside the painted spans counts as unchanged and ends a run, as does one whose
        // rows all compare equal.
        for (int y = ty; y < ty + th && !changed && in_spans(tx); ++y) {
          if (!row_changed[static_cast<size_t>(y - ty)]) continue;
          const uint32_t* was = &sent.pixels[static_cast<size_t>(y) * static_cast<size_t>(now.w)];
          changed = std::memcmp(was + tx, Row(now, y) + tx, static_cast<size_t>(tw) * 4) != 0;
        }
        if (changed && run_start < 0) run_start = tx;
        if (!changed) close_run(tx);
      }
      // A run that reaches the right edge has no unchanged tile after it to close it.
      close_run(now.w);
    }
  }
  return patches;
}

std::vector<FramePatch> WindowFrames::Whole(Renderer& renderer, const std::vector<std::string>& titles) {
  // Leaves sent_ alone, so a page can be given everything without disturbing what Changes reports
  // next. A later patch may repeat pixels already sent here, which draws the same picture.
  std::vector<FramePatch> patches;
  for (size_t i = 0; i < titles.size(); ++i) {
    cairo_surface_t* surface = renderer.WindowPicture(titles[i]);
    if (surface == nullptr) continue;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    patches.push_back({static_cast<int>(i), 0, 0, w, h, PatchPixels(surface, 0, 0, w, h)});
  }
  DeflateLargeFrame(patches);
  return patches;
}

std::shared_ptr<const std::string> FrameMessage(int64_t cycle, bool full, const std::vector<FramePatch>& patches,
                                                uint64_t seq, int scale) {
  Json list = Json::array();
  // The size is that of the bytes as sent, after any deflating. A reader finds a patch's pixels by
  // adding up the sizes before it, so the list and the data must keep the same order.
  for (const FramePatch& p : patches) list.push_back(Json::array({p.window, p.x, p.y, p.w, p.h, p.pixels.size(), p.deflated ? 1 : 0}));
  Json fields{{"t", "frame"}, {"cycle", cycle}, {"seq", seq}, {"full", full}, {"patches", list}};
  if (scale != 1) fields["scale"] = scale;
  const std::string header = fields.dump();
  auto out = std::make_shared<std::string>();
  const auto n = static_cast<uint32_t>(header.size());
  // The header's length comes first, lowest byte first, so a reader knows where the pixels begin:
  // 300 goes as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((n >> shift) & 0xFF));
  *out += header;
  for (const FramePatch& p : patches) *out += p.pixels;
  return out;
}
