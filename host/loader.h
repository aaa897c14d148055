// Loads VARN.gau the way the simulator does: open the library, find Linkage
// and ImportTable, hand over the panel-service table, call the init entry.
#pragma once

#include <filesystem>
#include <string>

#include "frame/gauge_model.h"

struct LoadedModule {
  void* handle = nullptr;
  LinkageHeader* linkage = nullptr;
  ImportTableRecord* imports = nullptr;
  bool initialised = false;  // init was called: deinit is called at unload
  std::filesystem::path private_dir;  // holds the private copy, if any
};

// With `private_copy` the file is copied first, so every load is a fresh
// instance whose cells start from their load values. The file's headers
// and the two records are checked before anything of it runs: a damaged or
// foreign file is a UserError naming the file and what is wrong.
LoadedModule LoadModule(const std::filesystem::path& file, ServiceSlot* services, bool private_copy);

// Calls the de-initialisation entry (if init was called) and unloads.
void UnloadModule(LoadedModule& module);

// The gauge header of that name, or null.
GaugeHeader* FindGauge(const LinkageHeader& linkage, const std::string& name);
