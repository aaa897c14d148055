// Fuzz target: the panel-file reader, and the bound on the pictures of what
// it read. A mistake in the file is a UserError; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const PanelConfig panel = ParsePanel(text, "fuzz.cfg");
    CheckPictureMemory(panel);
  } catch (const UserError&) {
  }
  return 0;
}
