// Runs varn-panel as a user would and collects its status, standard output
// and standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/platform.h"

// A file's bytes as they are ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PanelRun {
  int status;
  std::string out;
  std::string err;
};

inline PanelRun RunPanel(const std::string& args) {
  // One file per process: tests run in parallel, and other builds' tests too.
  const std::string err_file = testing::TempDir() + "varn_err_" + std::to_string(platform::ProcessId()) + ".txt";
  const std::string program = std::filesystem::path(VARN_PANEL_PATH).make_preferred().string();
  const std::string command = program + " " + args + " 2>" + err_file;
  const platform::CommandResult run = platform::RunCommand(command);
  PanelRun r{run.status, run.out, ""};
  {
    std::ifstream err(err_file);
    std::stringstream s;
    s << err.rdbuf();
    r.err = s.str();
  }  // closed first: Windows does not remove an open file
  std::remove(err_file.c_str());
  return r;
}

