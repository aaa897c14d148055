#include "host/devices/link_blocks.h"

#include <cstdio>
#include <cstring>

#include "host/platform.h"

namespace {
// Maps the block for writing, creating it when needed; the caller unmaps.
std::string MapForWriting(const LinkBlockLayout& block, platform::SharedView& view) {
  std::string why;
  if (!platform::MapSharedBlock(block.name, block.size, true, true, view, why)) return why;
  return "";
}

std::string WriteCopy(const LinkBlockLayout& block, const LinkFieldLayout& field, const LinkFieldText& copy) {
  platform::SharedView view;
  std::string error = MapForWriting(block, view);
  if (!error.empty()) return error;
  CopyFieldIn(view.data, field.offset, copy);
  platform::UnmapSharedBlock(view);
  return "";
}
}  // namespace

const char* LinkBlockOwner(const LinkBlockLayout& block) {
  return &block == &kNdPassData ? "FCU" : "FD";
}

std::optional<std::vector<std::string>> ReadLinkBlock(const LinkBlockLayout& block) {
  platform::SharedView shared;
  std::string why;
  if (!platform::MapSharedBlock(block.name, block.size, false, false, shared, why)) return std::nullopt;
  const unsigned char* view = shared.data;
  std::vector<std::string> texts;
  for (size_t i = 0; i < block.field_count; ++i) {
    LinkFieldText copy;
    CopyFieldOut(view, block.fields[i].offset, copy);
    texts.emplace_back(copy.text);
  }
  platform::UnmapSharedBlock(shared);
  return texts;
}

std::string CheckLinkValue(const LinkFieldLayout& field, const std::string& value) {
  const size_t room = kLinkFieldSize - 1 - std::strlen(field.key) - 1;
  if (value.find('\0') != std::string::npos) return "the value holds a zero byte";
  if (value.size() > room) {
    return std::string(field.key) + "= leaves room for " + std::to_string(room) + " characters, found \"" +
           value + "\"";
  }
  return "";
}

std::string WriteLinkField(const LinkBlockLayout& block, const LinkFieldLayout& field, const std::string& value) {
  std::string error = CheckLinkValue(field, value);
  if (!error.empty()) return error;
  LinkFieldText copy{};
  const std::string text = std::string(field.key) + "=" + value;
  std::memcpy(copy.text, text.data(), text.size());
  return WriteCopy(block, field, copy);
}

std::string WriteLinkFieldBytes(const LinkBlockLayout& block, const LinkFieldLayout& field,
                                const std::string& bytes) {
  LinkFieldText copy{};
  std::memcpy(copy.text, bytes.data(), bytes.size() < kLinkFieldSize ? bytes.size() : kLinkFieldSize);
  return WriteCopy(block, field, copy);
}

std::string PrintableLinkText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string LinkBlockLine(const LinkBlockLayout& block, const std::optional<std::vector<std::string>>& texts) {
  std::string line = block.name;
  if (!texts) return line + " absent";
  for (const std::string& t : *texts) line += " " + PrintableLinkText(t);
  return line;
}

bool RemoveLinkBlock(const LinkBlockLayout& block) { return platform::RemoveSharedBlock(block.name); }
