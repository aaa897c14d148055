/*
 * Opens a gauge module, connects it to the host, and turns down anything else with a UserError
 * before its init entry is called. LoadModule first has the file's bytes checked, then opens the
 * library, finds its two records, measures them where the platform allows, stores the service
 * table and calls init. LoadedModule carries what has to be undone, and UnloadModule undoes it,
 * for a caller as well as for a load refused halfway. FindGauge relies on the end of the gauge
 * list that LoadModule looks for.
 */
#include "host/loader.h"

#include <array>
#include <cstring>
#include <fstream>

#include "host/errors.h"
#include "host/platform.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

namespace fs = std::filesystem;

namespace {
// Never returns, so the checks below can go on as if the condition they tested holds.
[[noreturn]] void Refuse(const fs::path& file, const std::string& what) { throw UserError(file.string(), 0, what); }

#if !defined(_WIN32)
// The platform's loader maps the file where its headers say and trusts them:
// a file cut short faults (SIGBUS) where it should fail. Every range the
// headers name is checked against the file's size first.
void CheckElfImage(const fs::path& file, std::ifstream& in, uint64_t size) {
  // Works from the headers alone, in the order they depend on each other: the ELF header, then the
  // tables it points to, then the segments the program header table lists.
  ElfW(Ehdr) eh{};
  if (size < sizeof eh) Refuse(file, "is cut short: " + std::to_string(size) + " bytes, less than an ELF header");
  in.seekg(0);
  in.read(reinterpret_cast<char*>(&eh), sizeof eh);
  if (!in) Refuse(file, "cannot be read");
  const bool ours = eh.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
                    eh.e_ident[EI_DATA] == ELFDATA2LSB &&
#if defined(__x86_64__)
                    eh.e_machine == EM_X86_64;
#elif defined(__i386__)
                    eh.e_machine == EM_386;
#elif defined(__aarch64__)
                    eh.e_machine == EM_AARCH64;
#else
                    true;
#endif
  if (!ours) Refuse(file, "is a library built for another machine; expected the module built with this host");
  if (eh.e_type != ET_DYN) Refuse(file, "is not a shared library; expected the module built with this host");
  // Reports the first range that runs past the end of the file; like Refuse, it does not come
  // back.
  auto cut = [&](const std::string& what, uint64_t end) {
    Refuse(file, "is cut short: its " + what + " ends at byte " + std::to_string(end) + " but the file has " +
                     std::to_string(size) + " (copy the module again)");
  };
  // The loop below reads entries one after another as ElfW(Phdr), which is right only if the
  // file's entry size is the same. The upper limit keeps a damaged count from making a long loop.
  if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 || eh.e_phnum > 4096)
    Refuse(file, "is damaged: its program header table is not one a loader can read");
  // With a table at 64 and nine entries of 56 bytes, the end is 64 + 504 = 568. The offset is also
  // compared by itself, so a huge one is caught even if the sum wraps.
  const uint64_t ph_end = uint64_t{eh.e_phoff} + uint64_t{eh.e_phnum} * sizeof(ElfW(Phdr));
  if (eh.e_phoff > size || ph_end > size) cut("program header table", ph_end);
  // A library may have no section headers, since loading works from the segments; a count of 0 is
  // accepted.
  if (eh.e_shnum != 0) {
    const uint64_t sh_end = uint64_t{eh.e_shoff} + uint64_t{eh.e_shnum} * uint64_t{eh.e_shentsize};
    if (eh.e_shoff > size || sh_end > size) cut("section header table", sh_end);
  }
  in.seekg(static_cast<std::streamoff>(eh.e_phoff));
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    ElfW(Phdr) ph{};
    in.read(reinterpret_cast<char*>(&ph), sizeof ph);
    if (!in) Refuse(file, "cannot be read");
    // Other segment types are skipped and their ranges left unchecked.
    if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC && ph.p_type != PT_INTERP && ph.p_type != PT_NOTE) continue;
    // Uses the size in the file, not in memory: zero-filled data takes no bytes of the file. An
    // offset of 4096 with 8192 bytes ends at 12288, so a file of 10000 bytes is refused.
    const uint64_t end = uint64_t{ph.p_offset} + uint64_t{ph.p_filesz};
    // The last test catches a sum that wrapped past 64 bits and came out small.
    if (ph.p_offset > size || end > size || end < ph.p_offset) cut("segment " + std::to_string(i), end);
  }
}

// The size the library's symbol table gives the symbol at `address` (0 when
// it gives none).
uint64_t SymbolSize(void* address) {
  Dl_info info{};
  void* entry = nullptr;
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) return 0;
  const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
  // dladdr1 may settle for a symbol that starts below the address; its size would say nothing
  // about this one.
  if (info.dli_saddr != address) return 0;
  return symbol->st_size;
}
#endif

// What the file is, from its first bytes, before any loader sees it.
void CheckImage(const fs::path& file) {
  std::error_code ec;
  const uint64_t size = fs::file_size(file, ec);
  if (ec) Refuse(file, "cannot be read: " + ec.message());
  std::ifstream in(file, std::ios::binary);
  if (!in) Refuse(file, "cannot be opened");
  std::array<unsigned char, 4> magic{};
  in.read(reinterpret_cast<char*>(magic.data()), magic.size());
  // A file shorter than four bytes is no read error here: with two or three it can still be
  // recognised as a Windows file, but not as ELF.
  const size_t got = static_cast<size_t>(in.gcount());
  in.clear();
  if (got == 0) Refuse(file, "is empty; expected a gauge module");
  const bool pe = got >= 2 && magic[0] == 'M' && magic[1] == 'Z';
  const bool elf = got == 4 && std::memcmp(magic.data(), "\x7f" "ELF", 4) == 0;
  // The host's own module, named in the messages as the one to use instead.
  const fs::path own = platform::ProgramDir() / "VARN.gau";
#if defined(_WIN32)
  if (elf)
    Refuse(file, "is the Linux build of the module; this is the Windows host, which loads the Windows build (" +
                     own.string() + ")");
  (void)pe;
  (void)size;
#else
  if (pe)
    Refuse(file, "is the Windows build of the module (a Windows DLL, for the simulator); this Linux host loads the "
                 "Linux build: use " + own.string());
  if (!elf) Refuse(file, "is not a gauge module: not a shared library (no ELF header)");
  CheckElfImage(file, in, size);
#endif
}
}  // namespace

LoadedModule LoadModule(const fs::path& file, ServiceSlot* services, bool private_copy) {
  LoadedModule module;
  std::error_code ec;
  if (!fs::exists(file, ec)) throw UserError(file.string(), 0, "no such module file");
  if (fs::is_directory(file, ec)) throw UserError(file.string(), 0, "is a folder; expected a module file");
  // Comes before the copy and the open, so a file of the wrong kind costs neither.
  CheckImage(file);
  fs::path open_path = file;
  if (private_copy) {
    module.private_dir = platform::MakePrivateDir("varn-module");
    if (module.private_dir.empty()) throw UserError(file.string(), 0, "cannot make a private copy");
    // The separate file matters because the system's loader hands back a library that is already
    // open when the same file is opened again, with its variables as they are. The file name stays
    // the same, only the folder differs.
    open_path = module.private_dir / file.filename();
    fs::copy_file(file, open_path, ec);
    if (ec) {
      // Taken now, because remove_all below overwrites `ec`.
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
  // For refusals once the library is open: UnloadModule closes it and removes the private copy.
  // `initialised` is still false then, so deinit is not called. The message is a finished string
  // by this time and no longer needs the records.
  auto refuse = [&](const std::string& what) {
    UnloadModule(module);
    throw UserError(file.string(), 0, what);
  };
  module.linkage = static_cast<LinkageHeader*>(platform::FindSymbol(module.handle, "Linkage"));
  module.imports = static_cast<ImportTableRecord*>(platform::FindSymbol(module.handle, "ImportTable"));
  if (module.linkage == nullptr || module.imports == nullptr)
    refuse("not a gauge module: Linkage or ImportTable missing");
  // The records are read only once the library says they are large enough
  // to hold what is read of them (the Windows image keeps no sizes).
  size_t import_entries = sizeof(ImportTableRecord) / sizeof(ImportEntry);
  size_t gauge_slots = 0;  // 0: not known
#if !defined(_WIN32)
  const uint64_t linkage_size = SymbolSize(module.linkage);
  const uint64_t import_size = SymbolSize(module.imports);
  // The header and at least the null entry that ends the gauge list.
  constexpr size_t kLeastLinkage = sizeof(LinkageHeader) + sizeof(GaugeHeader*);
  if (linkage_size < kLeastLinkage)
    refuse("not a gauge module: Linkage is " + std::to_string(linkage_size) + " bytes, expected at least " +
           std::to_string(kLeastLinkage));
  if (import_size < sizeof(ImportEntry))
    refuse("not a gauge module: ImportTable is " + std::to_string(import_size) + " bytes, expected at least " +
           std::to_string(sizeof(ImportEntry)));
  // The table's real size bounds the loop below, so a table without an ending entry is not read
  // past its end.
  import_entries = import_size / sizeof(ImportEntry);
  // A record with room for three pointers after the header gives 3: at most two gauges and the
  // null. The size check above guarantees at least 1, so 0 keeps its meaning of not known.
  gauge_slots = (linkage_size - sizeof(LinkageHeader)) / sizeof(GaugeHeader*);
#endif
  if (module.linkage->identifier != MODULE_IDENTIFIER)
    refuse("not a gauge module: Linkage's identifier is " + std::to_string(module.linkage->identifier) +
           ", expected " + std::to_string(MODULE_IDENTIFIER));
  if (gauge_slots != 0) {
    const GaugeHeader* const* gauges = LinkageGauges(*module.linkage);
    // Stops at the null or at the last slot; reaching gauge_slots means no null was found.
    // FindGauge walks the list without a bound and would run past the record.
    size_t n = 0;
    while (n < gauge_slots && gauges[n] != nullptr) ++n;
    if (n == gauge_slots) refuse("not a gauge module: Linkage's gauge list has no end within the record");
  }
  for (size_t i = 0; i < import_entries; ++i) {
    ImportEntry& entry = module.imports->entries[i];
    if (entry.id == 0) break;
    // Has to happen before init is called, so that init already finds the service table in place.
    if (entry.id == IMPORT_PANELS) entry.pointer = services;
  }
  if (module.linkage->init != nullptr) module.linkage->init();
  // From here on UnloadModule calls the deinit entry, if there is one.
  module.initialised = true;
  return module;
}

// The order matters: deinit is code inside the library, so it runs before the close, and the
// private copy is deleted only once it is no longer loaded. The reset at the end drops pointers
// into the closed library and makes a second call do nothing.
void UnloadModule(LoadedModule& module) {
  if (module.initialised && module.linkage->deinit != nullptr) module.linkage->deinit();
  if (module.handle != nullptr) platform::CloseLibrary(module.handle);
  if (!module.private_dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(module.private_dir, ignored);
  }
  module = LoadedModule{};
}

// Returns the first match in list order; headers without a name are passed over. The result points
// to the module's own data, so it must not be used after UnloadModule.
GaugeHeader* FindGauge(const LinkageHeader& linkage, const std::string& name) {
  for (GaugeHeader* const* g = LinkageGauges(linkage); *g != nullptr; ++g) {
    GaugeHeader* gauge = *g;
    if (gauge->name != nullptr && name == gauge->name) return gauge;
  }
  return nullptr;
}
