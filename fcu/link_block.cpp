#include "fcu/link_block.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frame/numeric.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>  // shm_open
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
// Page-file-backed named memory: it lives while any process holds a handle.
static void MapBlock(LinkBlock& block) {
  const DWORD size = static_cast<DWORD>(block.layout->size);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                      block.layout->name);
  if (mapping == nullptr) return;
  // An existing mapping smaller than the block cannot be mapped this far:
  // the view fails and the gauge works locally.
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (view == nullptr) {
    CloseHandle(mapping);
    return;
  }
  block.view = static_cast<unsigned char*>(view);
  block.handle = reinterpret_cast<intptr_t>(mapping);
}

static void UnmapBlock(LinkBlock& block) {
  if (block.view != nullptr) UnmapViewOfFile(block.view);
  if (block.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(block.handle));
}

// A page-file-backed mapping keeps its size while any view of it exists, so
// the view stays valid until the gauge closes it.
static void CopyIn(LinkBlock& block, size_t offset, const LinkFieldText& copy) {
  if (block.view != nullptr) CopyFieldIn(block.view, offset, copy);
}

static bool CopyAllOut(LinkBlock& block, LinkFieldText* const copies[]) {
  if (block.view == nullptr) return false;
  const LinkBlockLayout& layout = *block.layout;
  for (size_t i = 0; i < layout.field_count; ++i) CopyFieldOut(block.view, layout.fields[i].offset, *copies[i]);
  return true;
}
#else
// POSIX shared memory, mode 0600, read and written through its descriptor
// with pread and pwrite and never mapped: the companion may truncate or
// shrink the block at any time, and a mapped byte beyond its end would raise
// SIGBUS in the simulator. The block outlives the module: it stays until it
// is unlinked, so a companion attached before or after a run keeps seeing
// the same bytes. An existing block is used only when it belongs to this
// user, and only with mode 0600; one smaller than the layout is grown, never
// shrunk, and without the room the gauge has no block.
//
// The reads of every update make one system call each: the read itself
// tells the block's size. Every kLinkReadsPerLook reads one more looks up
// what the name refers to now, so that a block the companion made anew is
// followed (FollowRenamedBlock). The owner and the mode are checked when the block
// is opened and again before every write (a click, an install), not at
// every read: only this user can open the mode of a block of this user, and
// whoever could read it while it was open may have kept a descriptor.
static bool KeepPrivate(int fd, const struct stat& st) {
  return (st.st_mode & 07777) == (S_IRUSR | S_IWUSR) || fchmod(fd, S_IRUSR | S_IWUSR) == 0;
}

// Where glibc's shm_open keeps the objects, to tell which object a name
// refers to without opening it (a name might be taken by a FIFO, whose
// opening would block).
static bool NamedObject(const char* system_name, struct stat& st) {
  char path[sizeof "/dev/shm" + kLinkSystemNameRoom];
  std::memcpy(path, "/dev/shm", 8);
  std::memcpy(path + 8, system_name, std::strlen(system_name) + 1);
  return lstat(path, &st) == 0;
}

// The descriptor of the block of that name after the checks, or -1.
static int OpenNamed(const char* system_name, off_t size, struct stat& st) {
  const int fd = shm_open(system_name, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
  if (fd < 0) return -1;
  bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && KeepPrivate(fd, st);
  if (usable && st.st_size < size) {
    // posix_fallocate only ever extends the object.
    usable = posix_fallocate(fd, 0, size) == 0 && fstat(fd, &st) == 0 && st.st_size >= size;
  }
  if (!usable) {
    close(fd);
    return -1;
  }
  return fd;
}

static void MapBlock(LinkBlock& block) {
  if (!FormLinkSystemName(*block.layout, std::getenv(kLinkNamespaceVariable), block.system_name)) return;
  struct stat st;
  const int fd = OpenNamed(block.system_name, static_cast<off_t>(block.layout->size), st);
  if (fd < 0) return;
  block.handle = fd;
  block.device = static_cast<uint64_t>(st.st_dev);
  block.inode = static_cast<uint64_t>(st.st_ino);
  block.reads_since_look = 0;
}

static void UnmapBlock(LinkBlock& block) {
  if (block.handle != -1) close(static_cast<int>(block.handle));
}

// A name that now refers to another regular object (removed and made anew)
// is followed: the new block is opened with the same checks, and the copies
// are written into it, as the install writes them. A name removed and not
// made again, or taken by something that is not a block of this user, leaves
// the gauge on the block it has.
static void FollowRenamedBlock(LinkBlock& block, LinkFieldText* const copies[]) {
  struct stat named;
  if (!NamedObject(block.system_name, named) || !S_ISREG(named.st_mode)) return;
  if (static_cast<uint64_t>(named.st_dev) == block.device && static_cast<uint64_t>(named.st_ino) == block.inode) return;
  struct stat st;
  const int fd = OpenNamed(block.system_name, static_cast<off_t>(block.layout->size), st);
  if (fd < 0) return;
  close(static_cast<int>(block.handle));
  block.handle = fd;
  block.device = static_cast<uint64_t>(st.st_dev);
  block.inode = static_cast<uint64_t>(st.st_ino);
  const LinkBlockLayout& layout = *block.layout;
  for (size_t i = 0; i < layout.field_count; ++i) {
    while (pwrite(fd, copies[i]->text, kLinkFieldSize, static_cast<off_t>(layout.fields[i].offset)) < 0 &&
           errno == EINTR) {
    }
  }
}

// Before every write: a block the companion has made smaller than the
// layout counts as absent until it is large enough again (a write there
// would grow it), and one whose mode was opened up is made private again.
static bool BlockUsable(const LinkBlock& block) {
  if (block.handle == -1) return false;
  const int fd = static_cast<int>(block.handle);
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(block.layout->size) && KeepPrivate(fd, st);
}

// A write that fails is not repeated: the field then holds what the
// companion left.
static void CopyIn(LinkBlock& block, size_t offset, const LinkFieldText& copy) {
  if (!BlockUsable(block)) return;
  const int fd = static_cast<int>(block.handle);
  while (pwrite(fd, copy.text, kLinkFieldSize, static_cast<off_t>(offset)) < 0 && errno == EINTR) {
  }
}

// One read of the whole layout: a block that returns fewer bytes has been
// made smaller than the layout and counts as absent, every copy left as it
// was. The bytes outside the fields are read with the rest and never looked
// at. A copy changes only when its whole field came back.
static bool CopyAllOut(LinkBlock& block, LinkFieldText* const copies[]) {
  if (block.handle == -1) return false;
  if (++block.reads_since_look >= kLinkReadsPerLook) {
    block.reads_since_look = 0;
    FollowRenamedBlock(block, copies);
  }
  const LinkBlockLayout& layout = *block.layout;
  unsigned char bytes[kLargestLinkBlock];
  const int fd = static_cast<int>(block.handle);
  ssize_t n;
  while ((n = pread(fd, bytes, layout.size, 0)) < 0 && errno == EINTR) {
  }
  if (n < static_cast<ssize_t>(layout.size)) return false;
  for (size_t i = 0; i < layout.field_count; ++i) CopyFieldOut(bytes, layout.fields[i].offset, *copies[i]);
  return true;
}
#endif

void OpenLinkBlock(LinkBlock& block, const GaugeHeader* gauge) {
  if (!AddPlacement(block.users, gauge) || block.users.count > 1) return;
  block.view = nullptr;
  block.handle = -1;
  MapBlock(block);
}

// A kill without an install, or a second kill, closes nothing.
void CloseLinkBlock(LinkBlock& block, const GaugeHeader* gauge) {
  if (!RemovePlacement(block.users, gauge) || block.users.count > 0) return;
  UnmapBlock(block);
  block.view = nullptr;
  block.handle = -1;
}

void WriteLinkField(LinkBlock& block, const LinkFieldLayout& field, const LinkFieldText& copy) {
  CopyIn(block, field.offset, copy);
}

bool ReadLinkFields(LinkBlock& block, LinkFieldText* const copies[]) { return CopyAllOut(block, copies); }

void FormatLinkValue(LinkFieldText& copy, const LinkFieldLayout& field, const char* format, int32_t value) {
  // The copy holds whatever the companion last wrote; a value is only
  // meaningful after the field's own prefix, so the prefix is written again
  // (a companion's "Item=15" would otherwise become "Item=1517").
  std::memcpy(copy.text, field.prefix, field.value_at);
  // Room for the digits and the zero inside the field's 10 bytes.
  BoundedFormat(copy.text + field.value_at, kLinkFieldSize - field.value_at - 1, format, value);
}

// As strtol(text, nullptr, 10) in the C locale: blanks, a sign, then digits
// up to the first non-digit; 0 without a digit. The copy is terminated, so
// the conversion stays inside it, and a field holds too few characters to
// leave the 32-bit range.
int32_t ParseLinkDecimal(const LinkFieldText& copy, const LinkFieldLayout& field) {
  const char* p = copy.text + field.parse_at;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return negative ? -value : value;
}

bool ParseLinkHex(const LinkFieldText& copy, const LinkFieldLayout& field, uint32_t& value) {
  const char* start = copy.text + field.parse_at;
  char* end = nullptr;
  const unsigned long v = std::strtoul(start, &end, 16);
  if (end == start) return false;
  value = static_cast<uint32_t>(v);
  return true;
}
