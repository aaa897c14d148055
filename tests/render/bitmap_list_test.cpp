// The bitmap list against the gauges the module has: every bitmap an element
// names exists, drawn at its listed size.
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "resources/bitmap_list.h"
#include "test_bed.h"

namespace fs = std::filesystem;

namespace {
// Ids an element names: its picture, an icon's consecutive pictures, and the
// window or mask after a moving image's or the sprite's picture.
void NamedIds(const ElementHeader* e, const std::string& gauge, std::map<uint32_t, std::string>& ids) {
  // The kind decides which member of this view may be read, so the icon's count is touched only in
  // the Icon case.
  const auto* any = reinterpret_cast<const AnyElement*>(e);
  switch (e->kind) {
    case ElementKind::StringElement: break;
    case ElementKind::Icon: {
      // A count of 0 still names one picture. An icon at 0x1000 with a count of 3 names 0x1000,
      // 0x1001 and 0x1002.
      const uint32_t n = any->icon.picture_count == 0 ? 1 : any->icon.picture_count;
      for (uint32_t i = 0; i < n; ++i) ids.emplace(e->bitmap + i, gauge);
      break;
    }
    case ElementKind::MovingImage:
    case ElementKind::Sprite:
      ids.emplace(e->bitmap, gauge);
      ids.emplace(e->bitmap + 1, gauge);
      break;
    default: ids.emplace(e->bitmap, gauge);
  }
  // The list of children may be null and otherwise ends with a null entry. An id named more than
  // once keeps the first gauge that named it, since emplace does not overwrite.
  for (ElementHeader* const* c = e->children; c != nullptr && *c != nullptr; ++c) NamedIds(*c, gauge, ids);
}

// A picture that cannot be read gives -1 by -1, so a missing file fails the caller's size
// comparison.
std::pair<int, int> PngSize(uint32_t id) {
  char stem[9];
  BitmapFileStem(id, stem);
  const fs::path path = fs::path(VARN_ART_DIR) / "png" / (std::string(stem) + ".png");
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::pair<int, int> size{-1, -1};
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
    size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  // Cairo returns a surface object even when loading fails, so it is released on both paths.
  cairo_surface_destroy(s);
  return size;
}

TEST(BitmapList, EveryBitmapTheGaugesNameIsListedAndDrawnAtItsSize) {
  TestBed bed;
  std::map<uint32_t, std::string> named;
  int gauges = 0;
  for (GaugeHeader* const* g = LinkageGauges(bed.host.linkage()); *g != nullptr; ++g, ++gauges) {
    for (ElementHeader* const* root = (*g)->elements; root != nullptr && *root != nullptr; ++root)
      NamedIds(*root, (*g)->name, named);
  }
  // Without this an empty gauge list would pass with nothing checked.
  ASSERT_GT(gauges, 0);
  for (const auto& [id, gauge] : named) {
    const BitmapEntry* entry = FindBitmap(id);
    // Must stop the test here, because the next line reads through the pointer.
    ASSERT_NE(entry, nullptr) << gauge << " names bitmap 0x" << std::hex << id << ", which is not listed";
    EXPECT_EQ(PngSize(id), std::make_pair(entry->width, entry->height)) << gauge << " 0x" << std::hex << id;
  }
}

TEST(BitmapList, EveryListedBitmapIsDrawnOnceAtItsSizeForBothPlatforms) {
  std::set<uint32_t> seen;
  std::ifstream rc(fs::path(VARN_ART_DIR) / "bitmaps.rc");
  std::stringstream script;
  script << rc.rdbuf();
  for (const BitmapEntry& b : BitmapList()) {
    EXPECT_TRUE(seen.insert(b.id).second) << "0x" << std::hex << b.id << " listed twice";
    EXPECT_GE(b.id, 0x1000u);
    EXPECT_LE(b.id, 0x6381u);
    EXPECT_EQ(PngSize(b.id), std::make_pair(b.width, b.height)) << "0x" << std::hex << b.id;
    char stem[9];
    BitmapFileStem(b.id, stem);
    const fs::path bmp = fs::path(VARN_ART_DIR) / "bmp" / (std::string(stem) + ".bmp");
    // A BMP row of 24-bit pixels is padded to a multiple of 4 bytes: width 5 needs 15 and takes
    // 16. The 54 bytes before the rows are the two headers, 14 and 40.
    const auto row = static_cast<uintmax_t>((b.width * 3 + 3) / 4 * 4);
    EXPECT_EQ(fs::file_size(bmp), 54 + row * static_cast<uintmax_t>(b.height)) << bmp;
    // The script lists ids in decimal. If it could not be opened its text is empty, and this
    // search fails for each bitmap.
    const std::string line = std::to_string(b.id) + " BITMAP \"bmp/" + stem + ".bmp\"\n";
    EXPECT_NE(script.str().find(line), std::string::npos) << line;
  }
}
}  // namespace
