/*
 * Turns the fields of a shared memory block into strings and back, reaching the memory through the
 * platform calls. InspectLinkBlock asks the platform anew each time and keeps the reason for a
 * failure, while LinkBlockReader holds a platform reader and fixed buffers between reads. Both
 * writers fill a zeroed field copy and pass it to WriteCopy. For the writers, the check and the
 * removal, an empty string means success.
 */
#include "host/devices/link_blocks.h"

#include <cstdio>
#include <cstring>

#include "host/platform.h"

namespace {
std::string WriteCopy(const LinkBlockLayout& block, const LinkFieldLayout& field, const LinkFieldText& copy) {
  std::string why;
  if (!platform::WriteSharedBlock(block.name, block.size, field.offset, copy.text, kLinkFieldSize, why)) return why;
  return "";
}
}  // namespace

const char* LinkBlockOwner(const LinkBlockLayout& block) {
  // Compares addresses, not names: a copy of kNdPassData would come out as FD, as would any other
  // layout.
  return &block == &kNdPassData ? "FCU" : "FD";
}

LinkBlockFound InspectLinkBlock(const LinkBlockLayout& block) {
  const platform::SharedBlockRead read = platform::ReadSharedBlock(block.name, block.size);
  LinkBlockFound found;
  switch (read.state) {
    case platform::SharedBlockState::kReady: found.status = LinkBlockFound::kPresent; break;
    case platform::SharedBlockState::kAbsent: found.status = LinkBlockFound::kAbsent; break;
    case platform::SharedBlockState::kOtherUser: found.status = LinkBlockFound::kOtherUser; break;
    case platform::SharedBlockState::kTooSmall: found.status = LinkBlockFound::kTooSmall; break;
    case platform::SharedBlockState::kUnreadable: found.status = LinkBlockFound::kUnreadable; break;
  }
  found.size = read.found;
  found.why = read.why;
  // In the other states texts stays empty; size and why are already filled in for the caller.
  if (found.status != LinkBlockFound::kPresent) return found;
  const auto* view = reinterpret_cast<const unsigned char*>(read.bytes.data());
  for (size_t i = 0; i < block.field_count; ++i) {
    LinkFieldText copy;
    CopyFieldOut(view, block.fields[i].offset, copy);
    // The string ends at the first zero byte, so copy must hold one once CopyFieldOut returns.
    found.texts.emplace_back(copy.text);
  }
  return found;
}

std::optional<std::vector<std::string>> ReadLinkBlock(const LinkBlockLayout& block) {
  LinkBlockFound found = InspectLinkBlock(block);
  if (found.status != LinkBlockFound::kPresent) return std::nullopt;
  return std::move(found.texts);
}

// Keeps only a reference to the layout, which must therefore outlive the reader.
LinkBlockReader::LinkBlockReader(const LinkBlockLayout& block) : block_(block), reader_(block.name, block.size) {
  static_assert(kNdPassData.field_count <= kMostFields && kPassData.field_count <= kMostFields);
}

bool LinkBlockReader::Read() {
  const platform::SharedBlockRead& read = reader_.Read();
  // A failed read leaves texts_ untouched, so text() and Texts() still give the earlier contents;
  // check the result before using them.
  if (read.state != platform::SharedBlockState::kReady) return false;
  const auto* view = reinterpret_cast<const unsigned char*>(read.bytes.data());
  for (size_t i = 0; i < block_.field_count && i < kMostFields; ++i) CopyFieldOut(view, block_.fields[i].offset, texts_[i]);
  return true;
}

std::vector<std::string> LinkBlockReader::Texts() const {
  std::vector<std::string> texts;
  for (size_t i = 0; i < block_.field_count && i < kMostFields; ++i) texts.emplace_back(text(i));
  return texts;
}

std::string CheckLinkValue(const LinkFieldLayout& field, const std::string& value) {
  // One byte goes to the zero and one to the equals sign: for Range, 10 - 1 - 5 - 1 = 3, so 320
  // fits and 1000 is refused. The subtraction is unsigned, so a key may have at most eight
  // characters.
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
  // The check above limits text to nine bytes, so a zero follows it. The whole field is written,
  // so Range=40 leaves nothing of an earlier Range=320.
  std::memcpy(copy.text, text.data(), text.size());
  return WriteCopy(block, field, copy);
}

std::string WriteLinkFieldBytes(const LinkBlockLayout& block, const LinkFieldLayout& field,
                                const std::string& bytes) {
  LinkFieldText copy{};
  // Longer input is cut at the field size and shorter input padded with zeros; ten non-zero bytes
  // leave the field without a terminator.
  std::memcpy(copy.text, bytes.data(), bytes.size() < kLinkFieldSize ? bytes.size() : kLinkFieldSize);
  return WriteCopy(block, field, copy);
}

std::string PrintableLinkText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Escaping the space keeps fields apart in LinkBlockLine, and a backslash becomes \x5C so that
    // it cannot pass for an escape. The loop variable is unsigned, so 0xE9 gives two hex digits
    // and fits the five-byte buffer.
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

std::string LinkBlockLine(const LinkBlockLayout& block, const LinkBlockFound& found) {
  const std::string name = block.name;
  switch (found.status) {
    case LinkBlockFound::kPresent: return LinkBlockLine(block, found.texts);
    case LinkBlockFound::kAbsent: break;
    case LinkBlockFound::kOtherUser: return name + " belongs to another user";
    case LinkBlockFound::kTooSmall:
      return name + " too small: " + std::to_string(found.size) + " bytes of " + std::to_string(block.size);
    case LinkBlockFound::kUnreadable: return name + " unreadable: " + found.why;
  }
  return LinkBlockLine(block, std::nullopt);
}

std::string RemoveLinkBlock(const LinkBlockLayout& block) {
  std::string why;
  return platform::RemoveSharedBlock(block.name, why) ? "" : why;
}
