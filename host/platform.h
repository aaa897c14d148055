// What the host needs from the operating system, with a POSIX half and a
// Windows half: loading libraries, private temporary folders, the program's
// own path, named shared memory, and running a command for the subprocess
// tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The sound library's file name as the module asks for it.
#if defined(_WIN32)
inline constexpr const char* kSoundLibraryFile = "FSSound.dll";
#else
inline constexpr const char* kSoundLibraryFile = "FSSound.so";
#endif

// Opens a library by path; null on failure with the reason in `why`. A
// library opened `global` lends its name to later lookups by name (the
// module finds the sound library that way).
void* OpenLibrary(const std::filesystem::path& file, bool global, std::string& why);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

// A new, empty folder only this process uses, under the temporary folder;
// empty on failure.
std::filesystem::path MakePrivateDir(const std::string& prefix);

// The folder that holds the running program.
std::filesystem::path ProgramDir();

// A path as narrow text for the C interfaces (UTF-8 on Windows).
std::string PathText(const std::filesystem::path& path);

// Runs a command line through the system's shell and collects its standard
// output; `status` is its exit status, -1 when it did not exit normally.
struct CommandResult {
  int status = -1;
  std::string out;
};
CommandResult RunCommand(const std::string& command);

// This process's id, for per-process file names.
long ProcessId();

// A named shared-memory block of the system. POSIX: shm_open of the
// system's name (SharedBlockSystemName: "/" + name, in the namespace the
// environment gives),
// read and written through its descriptor with pread and pwrite and never
// mapped, so that a companion that shrinks the block cannot fault this
// process; used only when it belongs to this user, and made private (mode
// 0600) before use. Windows: page-file-backed CreateFileMapping /
// OpenFileMapping of the bare name in the session's namespace, mapped for
// the copy; the block lives while any process holds a handle.
enum class SharedBlockState {
  kReady,       // read
  kAbsent,      // no block of that name
  kOtherUser,   // it belongs to another user
  kTooSmall,    // smaller than asked for
  kUnreadable,  // another failure: see `why`
};
struct SharedBlockRead {
  SharedBlockState state = SharedBlockState::kAbsent;
  std::string bytes;  // kReady: the first `size` bytes
  size_t found = 0;   // POSIX, kReady and kTooSmall: the block's size
  std::string why;    // what the system said, for a message
};
// The system's name of a block: POSIX "/" NAME, or "/" NAMESPACE "." NAME
// while VARN_LINK_NAMESPACE holds a namespace (fcu/link_layout.h: 1 to 32
// of [A-Za-z0-9_-]); empty while it holds anything else, and then every
// block operation fails with SharedBlockNamespaceProblem() as its reason.
// Windows: the bare name, whatever the environment says.
std::string SharedBlockSystemName(const std::string& name);
// "" while VARN_LINK_NAMESPACE is unset, empty or a namespace; otherwise the
// message for the user, with the variable's text made printable.
std::string SharedBlockNamespaceProblem();

// Reads the first `size` bytes of an existing block.
SharedBlockRead ReadSharedBlock(const std::string& name, size_t size);

// Reads one block again and again, finding each time what ReadSharedBlock
// would find: the block the name refers to at that moment, with the same
// checks, states and reasons. POSIX: the reader keeps the descriptor of the
// block it found and, at each read, asks the system what the name refers to
// now (an lstat of the block's file under /dev/shm, where shm_open keeps
// them): while that is the same object (device and inode), the checks are
// made on what the lstat shows (owner, a regular object, mode 0600, made so
// again when it changed) and the bytes are read through the kept
// descriptor; a block removed, or removed and made again, is another object
// or none, and is opened anew. Two calls a read instead of five. The owner
// is compared with the effective user the process had when the block was
// opened. Where the system does not keep the blocks there, every read
// opens the block. Windows: every read opens the block (a handle kept
// would keep the block alive).
class SharedBlockReader {
 public:
  SharedBlockReader(std::string name, size_t size);
  ~SharedBlockReader();
  SharedBlockReader(const SharedBlockReader&) = delete;
  SharedBlockReader& operator=(const SharedBlockReader&) = delete;

  // The block now; the result keeps its room from read to read.
  const SharedBlockRead& Read();

 private:
  void Close();

  std::string name_;
  size_t size_;
  SharedBlockRead read_;
#if !defined(_WIN32)
  std::string path_;     // empty: the blocks are not found by path here
  int fd_ = -1;          // the block found at the last read, or -1
  uint64_t device_ = 0, inode_ = 0;
  uint32_t owner_ = 0;   // this process's effective user when it was opened
#endif
};
// Writes `n` bytes at `offset`, making the block with `size` bytes when it
// does not exist and growing (never shrinking) one that is smaller. False,
// with the reason in `why`, when nothing was written.
bool WriteSharedBlock(const std::string& name, size_t size, size_t offset, const void* data, size_t n,
                      std::string& why);
// Removes the block's name: true when it is gone or was never there; false,
// with the reason in `why`, when it stays. On Windows a block goes with its
// last handle, and there is no name to remove.
bool RemoveSharedBlock(const std::string& name, std::string& why);

}  // namespace platform
