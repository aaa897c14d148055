// Files the host writes (pictures, index.html, the dumps a script names, a
// soak's reproducing script) are written whole or not at all: into a
// temporary name in the same folder, renamed onto the final name once
// complete. So an interrupted or failed run never leaves a cut file under a
// name that looks finished.
//
// Only a new name or a regular file is replaced that way. Anything else that
// is not a folder (a device such as /dev/null, a link such as /dev/stdout, a
// pipe) is written directly, as it is: it is never replaced. A folder is
// refused, and so is a name that became a folder, a link or a device while
// the file was written: the commit fails and leaves it as it is.
//
// Every file written is remembered, so that a run that stops (an error, or
// SIGINT, SIGTERM or SIGHUP, which remove the file being written) can say
// which files it did write.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

class WholeFile {
 public:
  // Opens the temporary file (or the path itself, see above); check ok().
  explicit WholeFile(std::filesystem::path path);
  ~WholeFile();  // not committed: the temporary file is removed
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  bool ok() const { return error_.empty(); }
  // What went wrong, as "cannot ...: reason".
  const std::string& error() const { return error_; }
  std::ostream& out() { return out_; }
  // Flushes, closes and renames onto the final name; false (and error())
  // when any of it failed, and then nothing is left under the final name
  // that was not there before.
  bool Commit();

 private:
  void Fail(const std::string& what, int err);
  void Discard();

  std::filesystem::path path_;
  std::filesystem::path temp_;  // empty: written directly
  std::ofstream out_;
  std::string error_;
  bool done_ = false;
  int mode_ = -1;  // the replaced file's permissions, kept
  int slot_ = -1;  // where the signal handler finds the temporary name
};

// Writes `bytes` whole to `path`; "" or what went wrong.
std::string WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// The files this process wrote through WholeFile, in order.
std::vector<std::filesystem::path> WrittenFiles();
// "wrote 3 files: a, b, c" (the first few named), or "" when none.
std::string WrittenFilesNote();
