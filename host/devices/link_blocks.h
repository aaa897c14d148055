// Room host/devices/: the stand-ins for what sits beside the simulator: the
// sound library (sound.h, sound_standin.cpp) and the display link blocks
// (this header).
//
// The host's side of the display link blocks: a small reader and writer of
// the named shared memory the "FCU" and "FD" gauges exchange with the
// companion display module. The script's `link` command, the dump's `links`
// and varn-link play the companion with them. The layout itself is the one
// the module uses (fcu/link_layout.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fcu/link_layout.h"
#include "host/platform.h"

// The gauge that opens a block on the panel ("FCU" for NDPassData, "FD" for
// PassData).
const char* LinkBlockOwner(const LinkBlockLayout& block);

// What a reader finds of a block. A block that exists but cannot be used
// (another user's, or smaller than its layout) counts as absent for the
// panel, the dump and the account; varn-link tells them apart.
struct LinkBlockFound {
  enum Status { kPresent, kAbsent, kOtherUser, kTooSmall, kUnreadable } status = kAbsent;
  std::vector<std::string> texts;  // kPresent: the field texts, in layout order
  size_t size = 0;                 // kTooSmall: the block's size in bytes
  std::string why;                 // kUnreadable: what the system said
};
LinkBlockFound InspectLinkBlock(const LinkBlockLayout& block);

// The texts of the block's fields, each up to its terminating zero (at most
// 10 bytes), in layout order; none when the block does not exist, is smaller
// than its layout or belongs to another user. The block is read, never
// mapped: a companion that shrinks it meanwhile cannot fault the host.
std::optional<std::vector<std::string>> ReadLinkBlock(const LinkBlockLayout& block);

// The texts of a block for a reader that reads it often (the dump, the
// account, the browser's inspector): what
// ReadLinkBlock finds, into the reader's own fields, through a
// platform::SharedBlockReader (the block's descriptor kept between reads).
class LinkBlockReader {
 public:
  explicit LinkBlockReader(const LinkBlockLayout& block);
  const LinkBlockLayout& block() const { return block_; }
  // True when the block is present; its field texts are then those of text().
  bool Read();
  // The field's text up to its terminating zero, as the last read found it.
  const char* text(size_t field) const { return texts_[field].text; }
  // Every field's text, in layout order, as the last read found them.
  std::vector<std::string> Texts() const;

 private:
  static constexpr size_t kMostFields = 4;
  const LinkBlockLayout& block_;
  platform::SharedBlockReader reader_;
  LinkFieldText texts_[kMostFields] = {};
};

// "" when KEY=VALUE fits the field with its terminating zero; otherwise what
// is wrong, for the user.
std::string CheckLinkValue(const LinkFieldLayout& field, const std::string& value);

// Writes KEY=VALUE into the field, followed by zeros to the end of its 10
// bytes, as the companion would; the block is created (mode 0600) when it
// does not exist. Returns "" or what went wrong.
std::string WriteLinkField(const LinkBlockLayout& block, const LinkFieldLayout& field, const std::string& value);

// Writes the field's 10 bytes exactly as given (for tests that play a
// careless companion). Returns "" or what went wrong.
std::string WriteLinkFieldBytes(const LinkBlockLayout& block, const LinkFieldLayout& field,
                                const std::string& bytes);

// A field text for a terminal: every byte outside printable ASCII, the space
// and the backslash written as \xNN, since another process wrote it.
std::string PrintableLinkText(const std::string& text);

// "NDPassData NDMode=1 MapMode=0 Item=0x1E Range=320", or "NDPassData absent".
std::string LinkBlockLine(const LinkBlockLayout& block, const std::optional<std::vector<std::string>>& texts);
// The same, and for a block that cannot be used what is wrong with it:
// "NDPassData belongs to another user", "NDPassData too small: 20 bytes of 60".
std::string LinkBlockLine(const LinkBlockLayout& block, const LinkBlockFound& found);

// Removes the block's name; the memory goes when the last user closes it.
// "" when the block is gone (or was never there), otherwise what went wrong.
std::string RemoveLinkBlock(const LinkBlockLayout& block);
