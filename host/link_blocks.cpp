/*
 * Reads and writes "key=value" text fields in named POSIX shared-memory blocks and renders their
 * contents as printable lines. Each read or write opens, maps and unmaps the block for itself, so
 * no descriptor or mapping is carried from one call to the next. Writers go through MapForWriting,
 * which may create or grow the block, and return an error text that is empty on success. The
 * reader creates nothing and answers with an empty optional when the block cannot be used.
 */
#include "host/link_blocks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Reads errno, so it must be called straight after the failing call, before close() or another
// system call can overwrite it.
std::string SystemError(const LinkBlockLayout& block, const char* what) {
  return std::string(what) + " " + block.name + ": " + std::strerror(errno);
}

// Maps the block for writing, creating it when needed; the caller unmaps.
std::string MapForWriting(const LinkBlockLayout& block, unsigned char*& view) {
  const int fd = shm_open(block.os_name, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR);
  if (fd < 0) return SystemError(block, "cannot open the link block");
  struct stat st;
  std::string error;
  if (fstat(fd, &st) != 0) {
    error = SystemError(block, "cannot inspect the link block");
  } else if (st.st_uid != geteuid()) {
    error = std::string("the link block ") + block.name + " belongs to another user";
  } else if (st.st_size < static_cast<off_t>(block.size)) {
    // A new block has size 0 and is grown here; bytes already present stay and added ones read as
    // zero. posix_fallocate reserves the memory now, so a shortage is reported here and not as a
    // SIGBUS at the first write. It returns its error code instead of setting errno, hence no
    // SystemError.
    const int e = posix_fallocate(fd, 0, static_cast<off_t>(block.size));
    if (e != 0) error = std::string("cannot grow the link block ") + block.name + ": " + std::strerror(e);
  }
  if (error.empty()) {
    void* p = mmap(nullptr, block.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) error = SystemError(block, "cannot map the link block");
    else view = static_cast<unsigned char*>(p);
  }
  // The mapping outlives the descriptor, so closing is right on success and failure alike.
  close(fd);
  return error;
}

std::string WriteCopy(const LinkBlockLayout& block, const LinkFieldLayout& field, const LinkFieldText& copy) {
  unsigned char* view = nullptr;
  std::string error = MapForWriting(block, view);
  if (!error.empty()) return error;
  CopyFieldIn(view, field.offset, copy);
  munmap(view, block.size);
  return "";
}
}  // namespace

// Compares addresses, not contents: a copy of kNdPassData would be reported as "FD".
const char* LinkBlockOwner(const LinkBlockLayout& block) {
  return &block == &kNdPassData ? "FCU" : "FD";
}

std::optional<std::vector<std::string>> ReadLinkBlock(const LinkBlockLayout& block) {
  const int fd = shm_open(block.os_name, O_RDONLY, 0);
  if (fd < 0) return std::nullopt;
  struct stat st;
  void* p = MAP_FAILED;
  // A block shorter than the layout is refused because touching mapped pages past its end would
  // raise SIGBUS.
  if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && st.st_size >= static_cast<off_t>(block.size)) {
    p = mmap(nullptr, block.size, PROT_READ, MAP_SHARED, fd, 0);
  }
  close(fd);
  if (p == MAP_FAILED) return std::nullopt;
  const auto* view = static_cast<const unsigned char*>(p);
  std::vector<std::string> texts;
  for (size_t i = 0; i < block.field_count; ++i) {
    LinkFieldText copy;
    CopyFieldOut(view, block.fields[i].offset, copy);
    texts.emplace_back(copy.text);
  }
  munmap(p, block.size);
  return texts;
}

std::string CheckLinkValue(const LinkFieldLayout& field, const std::string& value) {
  // One byte is kept for the closing zero and one for the "=". With a three-character key the
  // value may take LINK_FIELD_SIZE - 5 characters.
  const size_t room = LINK_FIELD_SIZE - 1 - std::strlen(field.key) - 1;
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
  // Starts zeroed, so the bytes after the text end it; CheckLinkValue has made sure that at least
  // one remains.
  LinkFieldText copy{};
  const std::string text = std::string(field.key) + "=" + value;
  std::memcpy(copy.text, text.data(), text.size());
  return WriteCopy(block, field, copy);
}

// Writes the bytes as given, without the key or the checks of WriteLinkField. Short input is
// padded with zeros, longer input is cut at LINK_FIELD_SIZE, and input of that size or more leaves
// no closing zero.
std::string WriteLinkFieldBytes(const LinkBlockLayout& block, const LinkFieldLayout& field,
                                const std::string& bytes) {
  LinkFieldText copy{};
  std::memcpy(copy.text, bytes.data(), bytes.size() < LINK_FIELD_SIZE ? bytes.size() : LINK_FIELD_SIZE);
  return WriteCopy(block, field, copy);
}

std::string PrintableLinkText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // A space becomes \x20, since LinkBlockLine separates fields with spaces, and a backslash
    // becomes \x5C, so that an escape cannot be confused with field text.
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

// Takes away only the name; processes that have the block mapped keep their memory. False also
// when there was no such block.
bool RemoveLinkBlock(const LinkBlockLayout& block) { return shm_unlink(block.os_name) == 0; }
