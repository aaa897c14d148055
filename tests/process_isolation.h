// What makes a test process keep to its own (process_isolation.cpp): a
// link-block namespace of its own, for the test programs and for the runner
// of the tests that are not gtest's (tests/runner/).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fcu/link_layout.h"
#include "host/devices/link_blocks.h"
#include "host/platform.h"

#if !defined(_WIN32)
#include <random>
#endif

inline void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// Sets VARN_LINK_NAMESPACE to PREFIX, the pid and a random part
// ("t81234-5f0a2c"): unique on the machine while the process lives, and
// unlike what an earlier process with the same pid may have left. Returns
// it; "" on Windows, where the blocks keep their names.
inline std::string UseOwnLinkNamespace(const std::string& prefix) {
#if defined(_WIN32)
  (void)prefix;
  return "";
#else
  std::random_device random;
  char part[16];
  std::snprintf(part, sizeof part, "%06x", static_cast<unsigned>(random() & 0xffffffu));
  const std::string ns = prefix + std::to_string(platform::ProcessId()) + "-" + part;
  SetEnvironment(kLinkNamespaceVariable, ns);
  return ns;
#endif
}

// Removes both link blocks of the namespace in use; "" or what stayed. On
// Windows a block goes with its last handle, and there is nothing to remove.
inline std::string RemoveOwnLinkBlocks() {
  std::string problems;
  for (const LinkBlockLayout* block : kLinkBlocks) problems += RemoveLinkBlock(*block);
  return problems;
}
