// A mistake a user can make in a panel file, a script or a command line:
// one message naming the file and line, and exit status 2.
#pragma once

#include <stdexcept>
#include <string>

struct UserError : std::runtime_error {
  UserError(const std::string& file, int line, const std::string& what)
      : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + what
                                    : file + ": " + what) {}
};
