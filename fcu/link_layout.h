// The two display link blocks shared with the companion display module: their
// names, sizes and the fixed 10-byte text fields "Key=value" inside them.
//
// "NDPassData" (60 bytes): NDMode at 0, MapMode at 10, Item at 20, Range at
// 30; bytes 40 to 59 belong to the companion. "PassData" (20 bytes): FDMode at
// 0; bytes 10 to 19 belong to the companion. A field is text terminated by a
// zero inside its 10 bytes. This header is the one definition of the layout;
// the module and the host's companion stand-in both read it, and nothing else
// of either side.
#pragma once

#include <cstddef>
#include <cstring>

constexpr size_t kLinkFieldSize = 10;

struct LinkFieldLayout {
  const char* key;     // "Range"
  const char* prefix;  // what stands before the value: "Range=", "Item=0x"
  size_t offset;       // of the field in its block
  size_t value_at;     // where a writer formats the value (the prefix's length)
  size_t parse_at;     // where a reader converts it from ("Item=" accepts the 0x)
};

struct LinkBlockLayout {
  const char* name;      // the name the companion opens
  const char* os_name;   // the POSIX shared-memory name
  size_t size;           // bytes
  const LinkFieldLayout* fields;
  size_t field_count;
};

inline constexpr LinkFieldLayout kNdPassDataFields[] = {
    {"NDMode", "NDMode=", 0, 7, 7},
    {"MapMode", "MapMode=", 10, 8, 8},
    {"Item", "Item=0x", 20, 7, 5},
    {"Range", "Range=", 30, 6, 6},
};
inline constexpr LinkFieldLayout kPassDataFields[] = {
    {"FDMode", "FDMode=", 0, 7, 7},
};

constexpr bool PrefixFits(const LinkFieldLayout& f) {
  size_t n = 0;
  while (f.prefix[n] != '\0') ++n;
  return n == f.value_at && f.parse_at <= f.value_at && f.value_at < kLinkFieldSize - 1;
}
static_assert(PrefixFits(kNdPassDataFields[0]) && PrefixFits(kNdPassDataFields[1]) &&
              PrefixFits(kNdPassDataFields[2]) && PrefixFits(kNdPassDataFields[3]) &&
              PrefixFits(kPassDataFields[0]));

inline constexpr LinkBlockLayout kNdPassData = {"NDPassData", "/NDPassData", 60, kNdPassDataFields, 4};
inline constexpr LinkBlockLayout kPassData = {"PassData", "/PassData", 20, kPassDataFields, 1};
inline constexpr const LinkBlockLayout* kLinkBlocks[] = {&kNdPassData, &kPassData};

// The Linux build's block names can be put in a namespace of their own,
// taken from the environment variable VARN_LINK_NAMESPACE: "/seat2.NDPassData"
// instead of "/NDPassData", so that two panels (or two test runs) on one
// machine each have their own pair of blocks. Unset or empty means the names
// above, which the companion opens. The name of a shared-memory object is
// outside input here, so a namespace is 1 to 32 of [A-Za-z0-9_-] and nothing
// else: no "/", no ".", nothing a path or the shell reads. A namespace outside
// that set names no block at all (the module then works locally, the host
// refuses it with a message); it never falls back to the shared names.
inline constexpr const char* kLinkNamespaceVariable = "VARN_LINK_NAMESPACE";
inline constexpr size_t kLinkNamespaceMost = 32;
// Room for "/" NAMESPACE "." NAME and the terminating zero.
inline constexpr size_t kLinkSystemNameRoom = 1 + kLinkNamespaceMost + 1 + 16 + 1;

inline bool LinkNamespaceValid(const char* ns) {
  size_t n = 0;
  for (; ns[n] != '\0'; ++n) {
    const char c = ns[n];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-';
    if (!allowed || n >= kLinkNamespaceMost) return false;
  }
  return n > 0;
}

// The POSIX shared-memory name of a block in a namespace (null or "" for
// none) into `out`: false, with `out` empty, when the namespace is not valid.
inline bool FormLinkSystemName(const LinkBlockLayout& block, const char* ns, char (&out)[kLinkSystemNameRoom]) {
  out[0] = '\0';
  const bool plain = ns == nullptr || ns[0] == '\0';
  if (!plain && !LinkNamespaceValid(ns)) return false;
  size_t n = 0;
  out[n++] = '/';
  for (const char* p = plain ? "" : ns; *p != '\0'; ++p) out[n++] = *p;
  if (!plain) out[n++] = '.';
  for (const char* p = block.name; *p != '\0' && n + 1 < kLinkSystemNameRoom; ++p) out[n++] = *p;
  out[n] = '\0';
  return true;
}

// What a companion can rely on (POSIX): every this many reads of a block
// (about a second of updates at 18 a second) the module looks up what its
// name refers to; when that is another block (the companion removed it and
// made it anew), the module opens the new one and writes its current fields
// into it, as at install.
inline constexpr unsigned kLinkReadsPerLook = 18;

// Room for the whole of any block, for a reader's buffer.
inline constexpr size_t kLargestLinkBlock = 60;
static_assert(kNdPassData.size <= kLargestLinkBlock && kPassData.size <= kLargestLinkBlock);

// A reader's or writer's own copy of a field: the 10 bytes of the block and a
// terminating zero that no copy from the block ever overwrites.
struct LinkFieldText {
  char text[kLinkFieldSize + 1];
};

// Copies the 10 bytes of a field out of a mapped block; the copy is always
// terminated, whatever the block holds.
inline void CopyFieldOut(const unsigned char* block, size_t offset, LinkFieldText& copy) {
  std::memcpy(copy.text, block + offset, kLinkFieldSize);
  copy.text[kLinkFieldSize] = '\0';
}

// Copies the 10 bytes of a copy into a mapped block.
inline void CopyFieldIn(unsigned char* block, size_t offset, const LinkFieldText& copy) {
  std::memcpy(block + offset, copy.text, kLinkFieldSize);
}

inline const LinkBlockLayout* FindLinkBlockLayout(const char* name) {
  for (const LinkBlockLayout* block : kLinkBlocks) {
    if (std::strcmp(block->name, name) == 0) return block;
  }
  return nullptr;
}

inline const LinkFieldLayout* FindLinkFieldLayout(const LinkBlockLayout& block, const char* key) {
  for (size_t i = 0; i < block.field_count; ++i) {
    if (std::strcmp(block.fields[i].key, key) == 0) return &block.fields[i];
  }
  return nullptr;
}
