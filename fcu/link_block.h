// The module's side of the display link blocks: named shared memory of the
// operating system, opened at the first install of the gauge that owns it and
// closed at its last kill. A gauge whose block cannot be had works locally:
// every block operation is skipped while there is no block, or while the
// companion has made it too small.
#pragma once

#include <cstdint>

#include "fcu/link_layout.h"
#include "frame/placed_copies.h"

struct LinkBlock {
  const LinkBlockLayout* layout;
  PlacementSet users;     // installed placements of the owning gauge
  unsigned char* view;    // Windows: the mapped block, or null
  intptr_t handle;        // the system's handle of the block (POSIX: its descriptor), -1 without one
#if !defined(_WIN32)
  // POSIX: the name the block was opened by (in the namespace the
  // environment gave at the first install), the object it named then, and
  // the reads since the name was last looked at.
  char system_name[kLinkSystemNameRoom] = {};
  uint64_t device = 0, inode = 0;
  uint32_t reads_since_look = 0;
#endif
};


// Counted per placement of the owning gauge: the first open creates or
// opens the block, the last close closes it.
void OpenLinkBlock(LinkBlock& block, const GaugeHeader* gauge);
void CloseLinkBlock(LinkBlock& block, const GaugeHeader* gauge);

// Copies one field from a copy into the block, while the block can be read
// and written: it is open, and (POSIX) the companion has not made it smaller
// than its layout.
void WriteLinkField(LinkBlock& block, const LinkFieldLayout& field, const LinkFieldText& copy);

// Copies every field of the block into its copy (copies[i] for the layout's
// field i), with one look at the block: false, and every copy left as it
// was, while the block cannot be read and written. A field that could not be
// read whole keeps its copy.
bool ReadLinkFields(LinkBlock& block, LinkFieldText* const copies[]);

// Formats a value into a copy at the field's value position, after the
// field's own prefix ("Item=0x"); the text and its terminating zero always stay
// inside the field's 10 bytes, and the bytes after the zero are left as the
// copy held them.
void FormatLinkValue(LinkFieldText& copy, const LinkFieldLayout& field, const char* format, int32_t value);

// Conversions from a copy: decimal from the parse position (0 when there is
// no number), and hexadecimal (false when there is none).
int32_t ParseLinkDecimal(const LinkFieldText& copy, const LinkFieldLayout& field);
bool ParseLinkHex(const LinkFieldText& copy, const LinkFieldLayout& field, uint32_t& value);
