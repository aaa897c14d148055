/*
 * Gives the host one set of operating-system services, written once for Windows and once for
 * POSIX: loading libraries, making a private temporary folder, finding the program's folder,
 * running a command and sharing memory blocks by name. On POSIX each use of a block passes through
 * SharedBlockSystemName, and opening one also checks its type, owner and permissions before any
 * byte is read or written. SharedBlockReader serves repeated reads; on POSIX it can keep the block
 * open between them and checks each time that the name still means the same object. Block failures
 * come back as a state or a false result, with a reason in words.
 */
#include "host/platform.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "fcu/link_layout.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace platform {

#if defined(_WIN32)
// ---- Windows -------------------------------------------------------------

namespace {
std::string LastErrorText() {
  // Read first, since any later system call may replace the code. This function must therefore be
  // called directly after the call that failed.
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<char*>(&text), 0, nullptr);
  // The system allocates the text, so it is copied here and then freed with LocalFree. A code
  // without a text gives, for example, "error 5".
  std::string why = n > 0 && text != nullptr ? std::string(text, n) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
  return why;
}
}  // namespace

// Windows matches a library asked for by bare name against the libraries
// already in the process, so every library is "global" here.
void* OpenLibrary(const fs::path& file, bool, std::string& why) {
  // A full path makes Windows load exactly this file instead of searching its library folders for
  // the name.
  const fs::path full = fs::absolute(file).make_preferred();
  HMODULE library = LoadLibraryW(full.c_str());
  if (library == nullptr) why = LastErrorText();
  return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

fs::path MakePrivateDir(const std::string& prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  // A folder name that no other process picks: the process id and a counter,
  // created with CreateDirectory, which fails when the name exists.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const fs::path dir = base / (prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount()) + "-" + std::to_string(counter++));
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    // Only a name already taken is worth another try, with the next counter value; any other error
    // would repeat, so the caller gets an empty path.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

fs::path ProgramDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fs::current_path();
    // A path that does not fit is cut and fills the whole buffer, so only a result shorter than
    // the buffer is complete. Otherwise the buffer doubles, from 260 to 520 characters and so on.
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string PathText(const fs::path& path) {
  // UTF-8 whatever the system's code page. The text is copied character by character because a
  // u8string does not convert to a std::string.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = _popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  result.status = _pclose(pipe);
  return result;
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

namespace {
// Maps the first `size` bytes of the mapping; null when it has not that many.
unsigned char* MapView(HANDLE mapping, bool writable, size_t size) {
  return static_cast<unsigned char*>(MapViewOfFile(mapping, writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0, 0, size));
}
}  // namespace

SharedBlockRead ReadSharedBlock(const std::string& name, size_t size) {
  SharedBlockRead read;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  if (mapping == nullptr) {
    // Kept before LastErrorText runs, whose own system calls may replace the code that tells an
    // absent block from an unreadable one.
    const DWORD code = GetLastError();
    read.why = LastErrorText();
    read.state = code == ERROR_FILE_NOT_FOUND ? SharedBlockState::kAbsent : SharedBlockState::kUnreadable;
    return read;
  }
  // A block smaller than the size cannot be mapped this far.
  if (const unsigned char* data = MapView(mapping, false, size)) {
    // The bytes are copied out, so the view can be unmapped at once. The size found is the size
    // asked for, not the block's full length.
    read.bytes.assign(reinterpret_cast<const char*>(data), size);
    read.found = size;
    read.state = SharedBlockState::kReady;
    UnmapViewOfFile(data);
  } else {
    read.why = LastErrorText();
    read.state = SharedBlockState::kUnreadable;
  }
  CloseHandle(mapping);
  return read;
}

// On Windows the reader keeps nothing open: each Read opens the block by name again, so Close has
// nothing to do.
SharedBlockReader::SharedBlockReader(std::string name, size_t size) : name_(std::move(name)), size_(size) {}
SharedBlockReader::~SharedBlockReader() = default;
void SharedBlockReader::Close() {}

// The result lives in the reader and is overwritten by the next Read.
const SharedBlockRead& SharedBlockReader::Read() {
  read_ = ReadSharedBlock(name_, size_);
  return read_;
}

bool WriteSharedBlock(const std::string& name, size_t size, size_t offset, const void* data, size_t n,
                      std::string& why) {
  // Opens the block of this name when there is one and creates it otherwise.
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), name.c_str());
  if (mapping == nullptr) {
    why = "cannot open the shared block " + name + ": " + LastErrorText();
    return false;
  }
  unsigned char* view = offset + n <= size ? MapView(mapping, true, size) : nullptr;
  if (view == nullptr) {
    why = "cannot map the shared block " + name + ": " + LastErrorText();
    CloseHandle(mapping);
    return false;
  }
  std::memcpy(view + offset, data, n);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return true;
}

// Windows drops a named mapping when its last handle and view are closed, so there is no name to
// remove.
bool RemoveSharedBlock(const std::string&, std::string&) { return true; }

// The Windows build keeps the simulator's names: its blocks live in the
// session's namespace already.
std::string SharedBlockSystemName(const std::string& name) { return name; }
std::string SharedBlockNamespaceProblem() { return ""; }

#else
// ---- POSIX -----------------------------------------------------------------

void* OpenLibrary(const fs::path& file, bool global, std::string& why) {
  // RTLD_NOW resolves the library's functions at loading, so a missing one fails here with a
  // reason and not in the middle of a run. RTLD_GLOBAL also offers its symbols to libraries loaded
  // later.
  void* library = dlopen(file.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (library == nullptr) {
    const char* text = dlerror();
    why = text != nullptr ? text : "unknown error";
  }
  return library;
}

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void CloseLibrary(void* library) { dlclose(library); }

fs::path MakePrivateDir(const std::string& prefix) {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp creates the folder for this user only and writes the chosen letters over the X's, so
  // afterwards pattern holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

fs::path ProgramDir() {
  std::error_code ec;
  // A link to the running program that Linux provides; where it cannot be read, the current folder
  // stands in.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

std::string PathText(const fs::path& path) { return path.string(); }

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768, and
  // WEXITSTATUS makes it 3 again. A command ended by a signal, or a failed pclose, gives -1.
  result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

long ProcessId() { return static_cast<long>(getpid()); }

// Returns an empty text when the variable is unset, empty or valid, and otherwise a message that
// shows the bad value in printable form.
std::string SharedBlockNamespaceProblem() {
  const char* ns = std::getenv(kLinkNamespaceVariable);
  if (ns == nullptr || ns[0] == '\0' || LinkNamespaceValid(ns)) return "";
  std::string shown(ns);
  // Cut before the escaping, which turns one byte into at most four characters, so the value shown
  // stays within 259.
  if (shown.size() > 64) shown = shown.substr(0, 64) + "...";
  std::string quoted;
  for (const unsigned char c : shown) {
    // The bytes are unsigned, so those from 0x80 up fail the range test and are escaped. A newline
    // shows as \x0A; quotes and backslashes are escaped too, so the end of the quoted value stays
    // clear.
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
      quoted += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      quoted += hex;
    }
  }
  return std::string(kLinkNamespaceVariable) + ": expected 1 to " + std::to_string(kLinkNamespaceMost) +
         " letters, digits, \"_\" or \"-\", found \"" + quoted + "\"";
}

// The block "link" becomes "/link" without a namespace and "/t1.link" in the namespace t1. An
// empty result means the namespace is not valid, and callers must test for it before using the
// name.
std::string SharedBlockSystemName(const std::string& name) {
  const char* ns = std::getenv(kLinkNamespaceVariable);
  if (ns == nullptr || ns[0] == '\0') return "/" + name;
  if (!LinkNamespaceValid(ns)) return "";
  return "/" + std::string(ns) + "." + name;
}

namespace {
std::string SystemText(int error) { return std::strerror(error); }

// The checks every use makes of what the block's status shows: a
// shared-memory object, this user's, and private (made so when it is not).
bool Usable(int fd, const struct stat& st, uid_t user, const std::string& name, SharedBlockState& state,
            std::string& why) {
  if (!S_ISREG(st.st_mode)) {
    state = SharedBlockState::kUnreadable;
    why = "the shared block " + name + " is not a shared-memory object";
  } else if (st.st_uid != user) {
    state = SharedBlockState::kOtherUser;
    why = "the shared block " + name + " belongs to another user";
  } else if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR) && fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    state = SharedBlockState::kUnreadable;
    why = "cannot make the shared block " + name + " private: " + SystemText(errno);
  } else {
    state = SharedBlockState::kReady;
    return true;
  }
  return false;
}

// The block's descriptor after the checks every use makes: this user's, and
// private. -1 with the state and the reason otherwise.
int OpenBlock(const std::string& name, int flags, SharedBlockState& state, std::string& why, struct stat& st) {
  // On success the caller owns the descriptor and st holds the block's status, with the size as it
  // was before any growth. On failure nothing stays open.
  const std::string system_name = SharedBlockSystemName(name);
  if (system_name.empty()) {
    state = SharedBlockState::kUnreadable;
    why = "no shared block " + name + ": " + SharedBlockNamespaceProblem();
    return -1;
  }
  const int fd = shm_open(system_name.c_str(), flags, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    // With O_RDONLY a missing block is an ordinary outcome, so it gets a state of its own apart
    // from real errors.
    state = errno == ENOENT ? SharedBlockState::kAbsent : SharedBlockState::kUnreadable;
    why = "cannot open the shared block " + name + ": " + SystemText(errno);
    return -1;
  }
  if (fstat(fd, &st) != 0) {
    state = SharedBlockState::kUnreadable;
    why = "cannot inspect the shared block " + name + ": " + SystemText(errno);
  } else if (Usable(fd, st, geteuid(), name, state, why)) {
    return fd;
  }
  close(fd);
  return -1;
}

// The whole of a pread or pwrite, unless the block ends first.
template <typename Transfer>
bool Whole(Transfer transfer, size_t n) {
  // One call may move only part of the bytes, so transfer gets the count done so far and continues
  // from there: 10 bytes moved as 6 and 4 are asked for at 0 and then 6. An interrupted call is
  // repeated; a zero or another error ends the loop.
  size_t done = 0;
  while (done < n) {
    const ssize_t r = transfer(done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

// The first `size` bytes of an open, checked block of st.st_size bytes.
void ReadOpenBlock(int fd, const struct stat& st, const std::string& name, size_t size, SharedBlockRead& read) {
  read.found = static_cast<size_t>(st.st_size);
  read.bytes.resize(size);
  // The size test comes first, so a block known to be too short is not read at all. On success the
  // state stays kReady, as Usable left it.
  const bool whole = st.st_size >= static_cast<off_t>(size) && Whole([&](size_t done) {
    // pread takes its position from the argument and leaves the descriptor's own alone, so a kept
    // descriptor can be read from the start each time.
    return pread(fd, read.bytes.data() + done, size - done, static_cast<off_t>(done));
  }, size);
  if (!whole) {
    // Smaller than asked for, or made smaller while being read.
    read.bytes.clear();
    read.state = SharedBlockState::kTooSmall;
    read.why = "the shared block " + name + " holds " + std::to_string(read.found) + " bytes, fewer than " +
               std::to_string(size);
  }
}
}  // namespace

SharedBlockRead ReadSharedBlock(const std::string& name, size_t size) {
  SharedBlockRead read;
  struct stat st;
  const int fd = OpenBlock(name, O_RDONLY, read.state, read.why, st);
  if (fd < 0) return read;
  ReadOpenBlock(fd, st, name, size, read);
  close(fd);
  return read;
}

SharedBlockReader::SharedBlockReader(std::string name, size_t size) : name_(std::move(name)), size_(size) {
  // Where glibc's shm_open keeps the objects; a name it would refuse is not
  // looked for there.
  const std::string system_name = SharedBlockSystemName(name_);
  if (!name_.empty() && name_.find('/') == std::string::npos && !system_name.empty()) {
    // For example "/dev/shm/t1.link". When path_ stays empty, Read opens the block afresh every
    // time.
    path_ = "/dev/shm" + system_name;
  }
}

SharedBlockReader::~SharedBlockReader() { Close(); }

void SharedBlockReader::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

const SharedBlockRead& SharedBlockReader::Read() {
  // The result object is reused, so all that the last read left is cleared first. The reference
  // returned shows new contents after the next Read.
  read_.state = SharedBlockState::kAbsent;
  read_.bytes.clear();
  read_.found = 0;
  read_.why.clear();
  struct stat st;
  if (fd_ >= 0) {
    // Device and inode together identify the object. A block removed and created again under its
    // name has another pair, and the old descriptor would go on showing the dead block's bytes.
    if (lstat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device_ &&
        static_cast<uint64_t>(st.st_ino) == inode_) {
      // Still the block the name referred to when it was opened.
      if (Usable(fd_, st, static_cast<uid_t>(owner_), name_, read_.state, read_.why)) {
        ReadOpenBlock(fd_, st, name_, size_, read_);
        return read_;
      }
      Close();
      return read_;
    }
    // The name is gone or means another object: drop the old descriptor and open by name below.
    Close();
  }
  const int fd = OpenBlock(name_, O_RDONLY, read_.state, read_.why, st);
  if (fd < 0) return read_;
  ReadOpenBlock(fd, st, name_, size_, read_);
  // Kept when the name is found where it was looked for, as the same object
  // (another one there: it changed meanwhile, and is looked for again at the
  // next read).
  struct stat named;
  const bool found = !path_.empty() && lstat(path_.c_str(), &named) == 0;
  if (found && named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
    // Kept even when the block was too small: the next Read takes its size anew, so a block that
    // has grown by then is read through the same descriptor.
    fd_ = fd;
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    owner_ = static_cast<uint32_t>(st.st_uid);  // checked: this process's effective user
    return read_;
  }
  if (!found) path_.clear();  // the blocks are not kept there: opened at every read
  close(fd);
  return read_;
}

bool WriteSharedBlock(const std::string& name, size_t size, size_t offset, const void* data, size_t n,
                      std::string& why) {
  SharedBlockState state;
  struct stat st;
  const int fd = OpenBlock(name, O_RDWR | O_CREAT, state, why, st);
  if (fd < 0) return false;
  // posix_fallocate only ever extends the object.
  const int grown = st.st_size < static_cast<off_t>(size) ? posix_fallocate(fd, 0, static_cast<off_t>(size)) : 0;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Nothing is written when growing failed.
  const bool written = grown == 0 && Whole([&](size_t done) {
    return pwrite(fd, bytes + done, n - done, static_cast<off_t>(offset + done));
  }, n);
  // posix_fallocate returns its error number and does not set errno, so the two failures take
  // their text from different places. Both are read before close, which could change errno.
  if (grown != 0) why = "cannot make the shared block " + name + " " + std::to_string(size) + " bytes: " + SystemText(grown);
  else if (!written) why = "cannot write the shared block " + name + ": " + SystemText(errno);
  close(fd);
  return written;
}

bool RemoveSharedBlock(const std::string& name, std::string& why) {
  const std::string system_name = SharedBlockSystemName(name);
  if (system_name.empty()) {
    why = "cannot remove the shared block " + name + ": " + SharedBlockNamespaceProblem();
    return false;
  }
  // A block that does not exist counts as removed. Only the name goes: a process that has the
  // block open keeps it until it closes it.
  if (shm_unlink(system_name.c_str()) == 0 || errno == ENOENT) return true;
  why = "cannot remove the shared block " + name + ": " + SystemText(errno);
  return false;
}

#endif

}  // namespace platform
