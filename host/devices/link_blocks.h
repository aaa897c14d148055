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

// The gauge that opens a block on the panel ("FCU" for NDPassData, "FD" for
// PassData).
const char* LinkBlockOwner(const LinkBlockLayout& block);

// The texts of the block's fields, each up to its terminating zero (at most
// 10 bytes), in layout order; none when the block does not exist, is smaller
// than its layout or belongs to another user.
std::optional<std::vector<std::string>> ReadLinkBlock(const LinkBlockLayout& block);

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

// Removes the block's name; the memory goes when the last user unmaps it.
// False when there was no block.
bool RemoveLinkBlock(const LinkBlockLayout& block);
