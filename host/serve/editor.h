// The layout editor behind `varn-panel serve --panel FILE --edit`: the
// page's "edit ..." control lines move, resize, add and re-parameter VARN
// gauges live, and "edit save" writes the panel file back, changing only the
// lines edited (host/io/panel_edit.h), and answers with the diff.
//
//   edit move N X Y        placement N (panel order, as the hello lists them) to X, Y
//   edit size N W H        its width and height
//   edit param N TEXT      its parameter text; the gauge is installed again to read it
//   edit add WINDOW X Y NAME  a gauge at its native size into window WINDOW (the hello's index)
//   edit diff              what a save would change
//   edit save              writes the file; the answer is the diff
//
// Runs on the cockpit's cycle thread, between two update cycles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/io/panel.h"

class PanelEditor {
 public:
  // The panel as read from `file` and placed on `host`.
  PanelEditor(std::filesystem::path file, Host& host, const PanelConfig& panel);

  // One "edit ..." line: "" or what was expected; `reply` is what to show.
  // `windows` are the cockpit's window names by index.
  std::string Line(const std::string& line, const std::vector<std::string>& windows, std::string& reply);

 private:
  struct Entry {
    Placement* placement;
    int line = 0;  // in the file as read; 0 for a gauge added here
    std::string section;
    bool touched = false;    // moved, resized or given a parameter here
    bool parameter = false;  // given a parameter here
  };
  std::string Text() const;  // the file as a save would write it
  // Placement N of the host, with its entry; null when there is none.
  Entry* Find(long index);

  std::filesystem::path file_;
  std::string original_;  // the bytes the edits apply to
  std::string on_disk_;   // the bytes last read or written
  Host& host_;
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, std::string>> sections_;  // window name -> section
};
