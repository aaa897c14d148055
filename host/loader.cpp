/*
 * Brings a gauge module into the process and takes it out again. LoadModule opens the library,
 * finds its two exported tables, fills in the panel services and only then runs the module's init.
 * UnloadModule undoes this in reverse and empties the record. Pointers into the module, such as
 * those FindGauge returns, are good only until then.
 */
#include "host/loader.h"

#include "host/errors.h"
#include "host/platform.h"

LoadedModule LoadModule(const std::filesystem::path& file, ServiceSlot* services, bool private_copy) {
  namespace fs = std::filesystem;
  LoadedModule module;
  std::error_code ec;
  if (!fs::exists(file, ec)) throw UserError(file.string(), 0, "no such module file");
  if (fs::is_directory(file, ec)) throw UserError(file.string(), 0, "is a folder; expected a module file");
  fs::path open_path = file;
  if (private_copy) {
    module.private_dir = platform::MakePrivateDir("varn-module");
    if (module.private_dir.empty()) throw UserError(file.string(), 0, "cannot make a private copy");
    // The copy has a path of its own because the system loader hands back the instance already
    // loaded when the same file is opened twice.
    open_path = module.private_dir / file.filename();
    fs::copy_file(file, open_path, ec);
    if (ec) {
      // Keeps the message before remove_all reuses ec and overwrites it.
      const std::string why = ec.message();
      fs::remove_all(module.private_dir, ec);
      throw UserError(file.string(), 0, "cannot make a private copy: " + why);
    }
  }
  std::string why;
  module.handle = platform::OpenLibrary(open_path, false, why);
  if (module.handle == nullptr) {
    if (!module.private_dir.empty()) fs::remove_all(module.private_dir, ec);
    throw UserError(file.string(), 0, "cannot load the module: " + why);
  }
  module.linkage = static_cast<LinkageHeader*>(platform::FindSymbol(module.handle, "Linkage"));
  module.imports = static_cast<ImportTableRecord*>(platform::FindSymbol(module.handle, "ImportTable"));
  if (module.linkage == nullptr || module.imports == nullptr) {
    UnloadModule(module);
    throw UserError(file.string(), 0, "not a gauge module: Linkage or ImportTable missing");
  }
  // An id of 0 ends the table early. The services must be in place before init runs, as the module
  // may call them from there.
  for (ImportEntry& entry : module.imports->entries) {
    if (entry.id == 0) break;
    if (entry.id == IMPORT_PANELS) entry.pointer = services;
  }
  if (module.linkage->init != nullptr) module.linkage->init();
  return module;
}

void UnloadModule(LoadedModule& module) {
  // The linkage record lies inside the library, so deinit has to run before the library is closed;
  // the folder goes last, once its file is no longer loaded.
  if (module.linkage != nullptr && module.linkage->deinit != nullptr) module.linkage->deinit();
  if (module.handle != nullptr) platform::CloseLibrary(module.handle);
  if (!module.private_dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(module.private_dir, ignored);
  }
  // Clears every pointer, which makes a second call harmless.
  module = LoadedModule{};
}

// Walks the null-terminated list, passing over gauges without a name; the match is case-sensitive
// and the first one wins.
GaugeHeader* FindGauge(const LinkageHeader& linkage, const std::string& name) {
  for (GaugeHeader* const* g = LinkageGauges(linkage); *g != nullptr; ++g) {
    GaugeHeader* gauge = *g;
    if (gauge->name != nullptr && name == gauge->name) return gauge;
  }
  return nullptr;
}
