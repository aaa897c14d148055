// Fuzz target: the script reader, whole scripts and single lines as the
// browser cockpit sends them. A mistake is a UserError; anything else is a
// fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/errors.h"
#include "host/io/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    ParseScript(text, "fuzz.vps");
  } catch (const UserError&) {
  }
  try {
    ParseScriptLine(text, "fuzz.vps", 1);
  } catch (const UserError&) {
  }
  return 0;
}
