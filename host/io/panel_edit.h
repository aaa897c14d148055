// Writing a designer's changes back into a panel file: only the gauge lines
// edited change, and only in their fields; every other byte of the file
// (comments, other modules' lines, the order, the line ends, the encoding)
// stays as it was. The file is replaced atomically, and only while it is
// the regular file, byte for byte, that was read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A change to the VARN gauge line at `line` (1-based, as PanelGauge::line):
// the fields given replace the line's own.
struct GaugeEdit {
  int line = 0;
  std::optional<int> x, y, w, h;
  std::optional<std::string> parameters;
};

// A gauge added at the end of a window section, as gaugeNN= with the next
// free number of the section.
struct GaugeAddition {
  std::string section;  // "Window02"
  std::string name;     // "Baro"
  int x = 0, y = 0, w = 0, h = 0;
  std::optional<std::string> parameters;
};

// The file's text with the edits made. Throws UserError naming `file` for a
// line that is no VARN gauge line, a section the file does not have, or a
// parameter text a panel line cannot hold (a line end, a comment, a control
// byte or a non-ASCII character).
std::string EditPanelText(const std::string& text, const std::string& file, const std::vector<GaugeEdit>& edits,
                          const std::vector<GaugeAddition>& additions = {});

// The lines that differ, each "-N: old" and "+N: new" (N the line in the
// old, respectively new, text); empty when nothing changed.
std::string PanelLineDiff(const std::string& before, const std::string& after);

// Replaces `path` with `text`: written to a new file in the same folder,
// flushed to the disk, then renamed over it, after the old file is kept as
// `path` + ".bak". Refused (UserError) unless `path` is a regular file, not
// a link, whose bytes are still `read`.
void SavePanelFile(const std::filesystem::path& path, const std::string& read, const std::string& text);
