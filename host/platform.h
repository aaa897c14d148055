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

// A named shared-memory block of the system, mapped whole. POSIX: shm_open of
// "/" + name, mode 0600, used only when it belongs to this user, grown (never
// shrunk) to the size when created. Windows: page-file-backed
// CreateFileMapping / OpenFileMapping of the bare name in the session's
// namespace; the block lives while any process holds a handle.
struct SharedView {
  unsigned char* data = nullptr;
  size_t size = 0;
  intptr_t handle = -1;
};
// `create` makes the block when it does not exist; otherwise only an existing
// one is opened. False, with the reason in `why`, when there is no view.
bool MapSharedBlock(const std::string& name, size_t size, bool create, bool writable, SharedView& view,
                    std::string& why);
void UnmapSharedBlock(SharedView& view);
// Removes the block's name (POSIX); on Windows a block goes with its last
// handle, and this returns false.
bool RemoveSharedBlock(const std::string& name);

}  // namespace platform
