// Fuzz target: what a companion can leave in the display link blocks, read
// the way the module reads it (its field copies and conversions, its own
// link-block code) and the way the host shows it (varn-link's lines, the
// dump's JSON). The input is the block's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fcu/link_block.h"
#include "host/devices/link_blocks.h"
#include "host/io/dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const LinkBlockLayout* layout : kLinkBlocks) {
    std::vector<unsigned char> block(layout->size, 0);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    std::vector<std::string> texts;
    for (size_t i = 0; i < layout->field_count; ++i) {
      const LinkFieldLayout& field = layout->fields[i];
      LinkFieldText copy;
      CopyFieldOut(block.data(), field.offset, copy);
      if (copy.text[kLinkFieldSize] != '\0') std::abort();
      const int32_t decimal = ParseLinkDecimal(copy, field);
      if (decimal != std::strtol(copy.text + field.parse_at, nullptr, 10)) std::abort();  // as the C library reads it
      uint32_t hex = 0;
      const bool has_hex = ParseLinkHex(copy, field, hex);
      // The module writes back what it read, in the field's own formats.
      FormatLinkValue(copy, field, "%d", decimal);
      if (std::strlen(copy.text) > kLinkFieldSize - 1) std::abort();
      if (has_hex) FormatLinkValue(copy, field, "%02X", static_cast<int32_t>(hex));
      if (std::strlen(copy.text) > kLinkFieldSize - 1) std::abort();
      LinkFieldText raw;
      CopyFieldOut(block.data(), field.offset, raw);
      texts.emplace_back(raw.text);
    }
    const std::string line = LinkBlockLine(*layout, texts);
    for (unsigned char c : line) {
      if (c < 0x20 || c > 0x7E) std::abort();  // the terminal sees printable text only
    }
    Json links;
    links[layout->name] = texts;
    (void)links.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return 0;
}
