/*
 * Replaces regular files in one step and keeps track of unfinished and finished names for a stop
 * signal. A WholeFile chooses in its constructor between a temporary file and direct writing,
 * takes bytes through out(), and Commit checks the stream before it renames; the destructor
 * discards what was not committed. Two kinds of global state are shared between writers: fixed
 * arrays of atomics, which a signal handler can read without a lock, and a mutex-guarded list for
 * ordinary callers.
 */
#include "host/io/whole_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
// What a signal handler may read: the temporary files being written and the
// files finished, as C strings that are never freed. Slots are filled before
// the count that shows them is raised.
constexpr size_t kTrackedSlots = 4096;
constexpr size_t kInProgressSlots = 16;
constexpr size_t kNameBytes = 4096;
// `used` claims the slot for one writer, `named` tells the handler that the name is complete. Two
// flags are needed because the copy into `name` happens between them.
struct InProgress {
  std::atomic<bool> used{false};
  std::atomic<bool> named{false};
  char name[kNameBytes];
};
InProgress g_in_progress[kInProgressSlots];
std::atomic<const char*> g_written[kTrackedSlots];
std::atomic<size_t> g_written_count{0};
std::mutex g_mutex;
std::vector<fs::path> g_written_paths;  // under g_mutex, each once

// The vector keeps every path, while the array the handler reads takes only the first 4096. A path
// written again is not added, so the order is that of first writing.
void NoteWritten(const fs::path& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (std::find(g_written_paths.begin(), g_written_paths.end(), path) != g_written_paths.end()) return;
  g_written_paths.push_back(path);
  const size_t n = g_written_count.load();
  if (n < kTrackedSlots) {
    g_written[n].store(strdup(path.string().c_str()));
    g_written_count.store(n + 1);
  }
}

// Claims a slot by swapping `used` from false to true, so two threads cannot take the same one.
// With -1, for a name over 4095 bytes or when all 16 slots are taken, the file is still written,
// but a stop signal will not remove it.
int Track(const fs::path& temp) {
  const std::string name = temp.string();
  if (name.size() >= kNameBytes) return -1;
  for (size_t i = 0; i < kInProgressSlots; ++i) {
    bool expected = false;
    if (!g_in_progress[i].used.compare_exchange_strong(expected, true)) continue;
    std::memcpy(g_in_progress[i].name, name.c_str(), name.size() + 1);
    g_in_progress[i].named.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

// `named` falls before `used`: the other way round, a new owner could overwrite the name while the
// handler still took it for valid. A slot of -1 is accepted, so callers need not ask whether
// tracking worked.
void Untrack(int slot) {
  if (slot < 0) return;
  g_in_progress[slot].named.store(false);
  g_in_progress[slot].used.store(false);
}

#if !defined(_WIN32)
// Plain write() and no stream: this runs in a signal handler, where a stream could wait for a lock
// the interrupted code holds.
void Say(const char* text) {
  const size_t n = std::strlen(text);
  ssize_t ignored = write(STDERR_FILENO, text, n);
  (void)ignored;
}

// SIGINT, SIGTERM, SIGHUP while files are written: the one being written is
// removed, the finished ones are named, and the signal ends the process as
// it would have.
void OnStopSignal(int signal) {
  for (InProgress& slot : g_in_progress) {
    if (slot.named.load()) unlink(slot.name);
  }
  const size_t n = g_written_count.load();
  if (n > 0) {
    Say("varn-panel: stopped by a signal; the files written before it are complete:\n");
    for (size_t i = 0; i < n; ++i) {
      if (const char* name = g_written[i].load()) {
        Say("  ");
        Say(name);
        Say("\n");
      }
    }
  } else {
    Say("varn-panel: stopped by a signal before any file was complete; none was left half-written\n");
  }
  // The signal is blocked while its handler runs, so the raised one stays pending until the return
  // and then takes the default action: the parent process sees a death by signal, not an ordinary
  // exit.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallStopHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction now {};
      // Under nohup, for example, SIGHUP is already ignored; a handler put over that would end the
      // run when the terminal closes.
      if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;  // ignored or handled: left so
      struct sigaction act {};
      act.sa_handler = OnStopSignal;
      sigemptyset(&act.sa_mask);
      sigaction(s, &act, nullptr);
    }
  });
}
#else
void InstallStopHandlers() {}
#endif

// A new file of a name nobody else has, beside `path`, known to the signal
// handler before it exists; -1 and errno.
int CreateTemp(const fs::path& path, fs::path& temp, int& slot) {
  // The counter tells threads of one process apart, the pid tells processes apart: out/a.html may
  // get out/.a.html.1234-0.part. The same folder keeps the later rename within one file system.
  static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
  const long pid = _getpid();
#else
  const long pid = getpid();
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path.parent_path() / ("." + path.filename().string() + "." + std::to_string(pid) + "-" +
                                 std::to_string(counter++) + ".part");
    slot = Track(temp);
#if defined(_WIN32)
    const int fd = _wopen(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      _close(fd);
      return 0;
    }
#else
    // O_EXCL refuses a name that exists, so nobody else's file is opened. The descriptor only
    // claims the name and is closed at once; the WholeFile constructor opens it again as a stream.
    const int fd = open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return 0;
    }
#endif
    const int err = errno;
    Untrack(slot);
    slot = -1;
    errno = err;
    // Only a taken name is worth another try, with the next counter value; a missing folder would
    // fail again.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

#if defined(_WIN32)
// NUL, CON, COM1 and the like name devices in every folder.
bool WindowsDevice(const fs::path& path) {
  // The extension does not count: nul.txt and com1.log are devices too, while COM10 is not, its
  // stem having five characters.
  std::string stem = path.stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "NUL" || stem == "CON" || stem == "PRN" || stem == "AUX") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}
#else
bool WindowsDevice(const fs::path&) { return false; }
#endif
}  // namespace

WholeFile::WholeFile(fs::path path) : path_(std::move(path)) {
  std::error_code ec;
  // Does not follow links, so a link is seen as one and takes the direct way below.
  const fs::file_status status = fs::symlink_status(path_, ec);
  if (fs::is_directory(status)) {
    error_ = "cannot write " + path_.string() + ": it is a folder";
    return;
  }
  if (WindowsDevice(path_) || (!ec && fs::exists(status) && !fs::is_regular_file(status))) {
    // A device, a link, a pipe: written as it is, never replaced.
    out_.open(path_, std::ios::binary);
    if (!out_) Fail("cannot write " + path_.string(), errno);
    return;
  }
#if !defined(_WIN32)
  struct stat st {};
  // A st_mode of 0100644 gives 0644. For a new name mode_ stays -1 and Commit leaves the
  // permissions alone.
  if (fs::is_regular_file(status) && ::stat(path_.c_str(), &st) == 0) mode_ = static_cast<int>(st.st_mode & 07777);
#endif
  InstallStopHandlers();
  const fs::path folder = path_.parent_path().empty() ? fs::path(".") : path_.parent_path();
  if (CreateTemp(path_.parent_path().empty() ? folder / path_ : path_, temp_, slot_) != 0) {
    const int err = errno;
    // temp_ still holds the last name tried, which may be another's file; cleared, it is not
    // removed by Discard.
    temp_.clear();
    Fail("cannot write a file in " + folder.string(), err);
    return;
  }
  out_.open(temp_, std::ios::binary | std::ios::trunc);
  if (!out_) Fail("cannot write " + path_.string(), errno);
}

WholeFile::~WholeFile() {
  if (!done_) Discard();
}

// The first reason stays, whatever fails after it. With `err` 0 the message goes without a system
// reason.
void WholeFile::Fail(const std::string& what, int err) {
  if (error_.empty()) error_ = err != 0 ? what + ": " + std::strerror(err) : what;
}

void WholeFile::Discard() {
  done_ = true;
  if (out_.is_open()) out_.close();
  if (!temp_.empty()) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
  }
  Untrack(slot_);
  slot_ = -1;
}

bool WholeFile::Commit() {
  // A second call changes nothing and reports the outcome of the first.
  if (done_) return ok();
  if (!ok()) {
    Discard();
    return false;
  }
  // A write that failed on the way left its reason in errno.
  if (!out_) Fail("cannot write " + path_.string(), errno);
  // Cleared so that a failure below that sets no errno is not given a stale reason.
  errno = 0;
  out_.flush();
  if (!out_) Fail("cannot write " + path_.string(), errno);
  out_.close();
  if (out_.fail() && ok()) Fail("cannot write " + path_.string(), errno);
  if (!ok()) {
    Discard();
    return false;
  }
  if (!temp_.empty()) {
#if !defined(_WIN32)
    // Done before the rename, so the final name does not first show up with the temporary file's
    // permissions.
    if (mode_ >= 0) chmod(temp_.c_str(), static_cast<mode_t>(mode_));
#endif
    // The name was new or a regular file when the write began; what took
    // its place meanwhile (a folder, a link, a device) is never replaced.
    std::error_code ec;
    const fs::file_status now = fs::symlink_status(path_, ec);
    if (!ec && fs::exists(now) && !fs::is_regular_file(now)) {
      error_ = "cannot write " + path_.string() + ": it became " +
               (fs::is_directory(now) ? "a folder" : fs::is_symlink(now) ? "a link" : "something other than a file") +
               " while being written; left as it is";
      Discard();
      return false;
    }
    fs::rename(temp_, path_, ec);
    if (ec) {
      error_ = "cannot write " + path_.string() + ": " + ec.message();
      Discard();
      return false;
    }
  }
  done_ = true;
  Untrack(slot_);
  slot_ = -1;
  NoteWritten(path_);
  return true;
}

// Needs no ok() check before writing: if the constructor failed, Commit returns false and its
// error is passed on.
std::string WriteWholeFile(const fs::path& path, std::string_view bytes) {
  WholeFile file(path);
  file.out().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.Commit() ? std::string() : file.error();
}

std::vector<fs::path> WrittenFiles() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_written_paths;
}

std::string WrittenFilesNote() {
  const std::vector<fs::path> files = WrittenFiles();
  if (files.empty()) return "";
  constexpr size_t kNamed = 8;
  std::string note = "wrote " + std::to_string(files.size()) + (files.size() == 1 ? " file: " : " files: ");
  for (size_t i = 0; i < files.size() && i < kNamed; ++i) note += (i > 0 ? ", " : "") + files[i].string();
  // Ten files give eight names and then ", ...".
  if (files.size() > kNamed) note += ", ...";
  return note;
}
