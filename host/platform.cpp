#include "host/platform.h"

#include <array>
#include <cstdio>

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
#include <cstring>
#endif

namespace fs = std::filesystem;

namespace platform {

#if defined(_WIN32)
// ---- Windows -------------------------------------------------------------

namespace {
std::string LastErrorText() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string why = n > 0 && text != nullptr ? std::string(text, n) : "error " + std::to_string(code);
  if (text != nullptr) LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
  return why;
}
}  // namespace

// Windows matches a library asked for by bare name against the libraries
// already in the process, so every library is "global" here.
void* OpenLibrary(const fs::path& file, bool, std::string& why) {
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
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

fs::path ProgramDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fs::current_path();
    if (n < buffer.size()) {
      buffer.resize(n);
      return fs::path(buffer).parent_path();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string PathText(const fs::path& path) {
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

bool MapSharedBlock(const std::string& name, size_t size, bool create, bool writable, SharedView& view,
                    std::string& why) {
  view = SharedView{};
  HANDLE mapping = create ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               static_cast<DWORD>(size), name.c_str())
                          : OpenFileMappingA(writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, FALSE, name.c_str());
  if (mapping == nullptr) {
    why = "cannot open the shared block " + name + ": " + LastErrorText();
    return false;
  }
  // A block smaller than the size cannot be mapped this far: no view.
  void* data = MapViewOfFile(mapping, writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0, 0, size);
  if (data == nullptr) {
    why = "cannot map the shared block " + name + ": " + LastErrorText();
    CloseHandle(mapping);
    return false;
  }
  view.data = static_cast<unsigned char*>(data);
  view.size = size;
  view.handle = reinterpret_cast<intptr_t>(mapping);
  return true;
}

void UnmapSharedBlock(SharedView& view) {
  if (view.data != nullptr) UnmapViewOfFile(view.data);
  if (view.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(view.handle));
  view = SharedView{};
}

bool RemoveSharedBlock(const std::string&) { return false; }

#else
// ---- POSIX -----------------------------------------------------------------

void* OpenLibrary(const fs::path& file, bool global, std::string& why) {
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
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

fs::path ProgramDir() {
  std::error_code ec;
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
  result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

long ProcessId() { return static_cast<long>(getpid()); }

bool MapSharedBlock(const std::string& name, size_t size, bool create, bool writable, SharedView& view,
                    std::string& why) {
  view = SharedView{};
  const std::string os_name = "/" + name;
  const int flags = (writable ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0);
  const int fd = shm_open(os_name.c_str(), flags, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    why = "cannot open the shared block " + name + ": " + std::strerror(errno);
    return false;
  }
  std::string error;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = "cannot inspect the shared block " + name + ": " + std::strerror(errno);
  } else if (st.st_uid != geteuid()) {
    error = "the shared block " + name + " belongs to another user";
  } else if (st.st_size < static_cast<off_t>(size)) {
    // posix_fallocate only ever extends the object.
    const int e = create && writable ? posix_fallocate(fd, 0, static_cast<off_t>(size)) : EINVAL;
    if (e != 0) error = "the shared block " + name + " is smaller than " + std::to_string(size) + " bytes";
  }
  if (error.empty()) {
    void* data = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
      error = "cannot map the shared block " + name + ": " + std::strerror(errno);
    } else {
      view.data = static_cast<unsigned char*>(data);
      view.size = size;
    }
  }
  close(fd);
  if (!error.empty()) why = error;
  return view.data != nullptr;
}

void UnmapSharedBlock(SharedView& view) {
  if (view.data != nullptr) munmap(view.data, view.size);
  view = SharedView{};
}

bool RemoveSharedBlock(const std::string& name) { return shm_unlink(("/" + name).c_str()) == 0; }

#endif

}  // namespace platform
