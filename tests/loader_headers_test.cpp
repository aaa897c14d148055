// The loader reads an ELF file's headers before the platform's loader maps
// it: each field it trusts, damaged in a copy of the module, is refused with
// a message naming the file and what is wrong, and nothing of it runs.
#if !defined(_WIN32)
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "host/errors.h"
#include "host/loader.h"
#include "host/platform.h"
#include "panel_run.h"

namespace fs = std::filesystem;

namespace {
// The message LoadModule refuses `file` with ("" if it loads).
std::string Refusal(const fs::path& file, bool private_copy = false) {
  try {
    LoadedModule module = LoadModule(file, nullptr, private_copy);
    UnloadModule(module);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

// TMPDIR names `folder` while it lives (where private copies are made).
class TemporaryFolderFor {
 public:
  explicit TemporaryFolderFor(const fs::path& folder) {
    if (const char* now = std::getenv("TMPDIR")) saved_ = now;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderFor() {
    if (saved_) setenv("TMPDIR", saved_->c_str(), 1);
    else unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> saved_;
};

class LoaderHeaders : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-loader-headers-test");
    ASSERT_FALSE(dir_.empty());
    module_ = ReadAll(VARN_MODULE_PATH);
    ASSERT_GT(module_.size(), sizeof(ElfW(Ehdr)));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  ElfW(Ehdr) Header(const std::string& bytes) const {
    ElfW(Ehdr) eh{};
    std::memcpy(&eh, bytes.data(), sizeof eh);
    return eh;
  }
  // The module with its ELF header changed by `change`.
  std::string WithHeader(const std::function<void(ElfW(Ehdr)&)>& change) const {
    std::string bytes = module_;
    ElfW(Ehdr) eh = Header(bytes);
    change(eh);
    std::memcpy(bytes.data(), &eh, sizeof eh);
    return bytes;
  }
  // The module with its first loaded segment's header changed by `change`.
  std::string WithLoadSegment(const std::function<void(ElfW(Phdr)&)>& change) const {
    std::string bytes = module_;
    const ElfW(Ehdr) eh = Header(bytes);
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
      const size_t at = eh.e_phoff + i * sizeof(ElfW(Phdr));
      ElfW(Phdr) ph{};
      std::memcpy(&ph, bytes.data() + at, sizeof ph);
      if (ph.p_type != PT_LOAD) continue;
      change(ph);
      std::memcpy(bytes.data() + at, &ph, sizeof ph);
      return bytes;
    }
    ADD_FAILURE() << "the module has no loaded segment";
    return bytes;
  }
  fs::path dir_;
  std::string module_;
};

TEST_F(LoaderHeaders, EachDamagedHeaderFieldIsNamed) {
  const uint64_t size = module_.size();
  const std::string sz = std::to_string(size);
  const std::string cut = "is cut short: its ";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"big_endian", WithHeader([](ElfW(Ehdr)& eh) { eh.e_ident[EI_DATA] = ELFDATA2MSB; }),
       "is a library built for another machine; expected the module built with this host"},
      {"arm", WithHeader([](ElfW(Ehdr)& eh) { eh.e_machine = eh.e_machine == EM_ARM ? EM_386 : EM_ARM; }),
       "is a library built for another machine; expected the module built with this host"},
      {"program", WithHeader([](ElfW(Ehdr)& eh) { eh.e_type = ET_EXEC; }),
       "is not a shared library; expected the module built with this host"},
      {"object", WithHeader([](ElfW(Ehdr)& eh) { eh.e_type = ET_REL; }),
       "is not a shared library; expected the module built with this host"},
      {"entry_size", WithHeader([](ElfW(Ehdr)& eh) { eh.e_phentsize = 1; }),
       "is damaged: its program header table is not one a loader can read"},
      {"no_segments", WithHeader([](ElfW(Ehdr)& eh) { eh.e_phnum = 0; }),
       "is damaged: its program header table is not one a loader can read"},
      {"many_segments", WithHeader([](ElfW(Ehdr)& eh) { eh.e_phnum = 4097; }),
       "is damaged: its program header table is not one a loader can read"},
      {"program_table_beyond", WithHeader([&](ElfW(Ehdr)& eh) { eh.e_phoff = size + 1; }),
       cut + "program header table ends at byte " +
           std::to_string(size + 1 + Header(module_).e_phnum * sizeof(ElfW(Phdr))) + " but the file has " + sz},
      {"program_table_across_end", WithHeader([&](ElfW(Ehdr)& eh) { eh.e_phoff = size - sizeof(ElfW(Phdr)); }),
       cut + "program header table ends at byte "},
      {"section_table_beyond", WithHeader([&](ElfW(Ehdr)& eh) { eh.e_shoff = size + 1; }),
       cut + "section header table ends at byte "},
      {"section_table_across_end", WithHeader([&](ElfW(Ehdr)& eh) { eh.e_shoff = size - eh.e_shentsize; }),
       cut + "section header table ends at byte "},
      {"segment_beyond", WithLoadSegment([&](ElfW(Phdr)& ph) { ph.p_offset = size + 1; }), cut + "segment "},
      {"segment_across_end", WithLoadSegment([&](ElfW(Phdr)& ph) { ph.p_filesz = size + 1; }), cut + "segment "},
      {"segment_wraps", WithLoadSegment([&](ElfW(Phdr)& ph) {
         ph.p_offset = 16;
         ph.p_filesz = ~decltype(ph.p_filesz){0};
       }),
       cut + "segment "},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / (std::string(c.name) + ".gau");
    std::ofstream(file, std::ios::binary) << c.bytes;
    const std::string refusal = Refusal(file);
    EXPECT_EQ(refusal.rfind(file.string() + ": " + c.message, 0), 0u) << c.name << ": " << refusal;
  }
  // Without a section table (none is needed to load) the module loads.
  const fs::path sectionless = dir_ / "sectionless.gau";
  std::ofstream(sectionless, std::ios::binary) << WithHeader([](ElfW(Ehdr)& eh) {
    eh.e_shnum = 0;
    eh.e_shoff = 0;
  });
  EXPECT_EQ(Refusal(sectionless), "");
}

TEST_F(LoaderHeaders, WhatIsNotALoadableModuleIsRefusedAndNothingIsLeft) {
  // A program is an ELF file of this machine too (a position-independent
  // one even a shared object by its header), but no library the platform
  // loads; a library without the records, or with too small a one, is no
  // module.
  const fs::path program = dir_ / "program.gau";
  fs::copy_file(VARN_PANEL_PATH, program);
  const fs::path folder = dir_ / "folder.gau";
  fs::create_directory(folder);
  struct Case {
    fs::path file;
    std::string message;
  } cases[] = {
      {dir_ / "missing.gau", "no such module file"},
      {folder, "is a folder; expected a module file"},
      {VARN_SOUND_LIBRARY, "not a gauge module: Linkage or ImportTable missing"},
      {VARN_RECORDS_SMALL_IMPORTS_PATH,
       "not a gauge module: ImportTable is 2 bytes, expected at least " + std::to_string(sizeof(ImportEntry))},
  };
  // The private copies go into a folder of this test's own, which must be
  // empty again after each refusal.
  const fs::path copies = dir_ / "copies";
  fs::create_directory(copies);
  const TemporaryFolderFor private_copies_here(copies);
  for (const Case& c : cases) {
    for (bool private_copy : {false, true})
      EXPECT_EQ(Refusal(c.file, private_copy), c.file.string() + ": " + c.message) << private_copy;
  }
  for (bool private_copy : {false, true}) {
    // The platform's loader refuses it, and says why.
    const std::string refusal = Refusal(program, private_copy);
    EXPECT_EQ(refusal.rfind(program.string() + ": cannot load the module: ", 0), 0u) << refusal;
    EXPECT_GT(refusal.size(), (program.string() + ": cannot load the module: ").size()) << refusal;
  }
  EXPECT_TRUE(fs::is_empty(copies)) << "the private copies of refused modules are gone with them";
  // A private copy of the module itself loads, and unloading removes it.
  LoadedModule module = LoadModule(VARN_MODULE_PATH, nullptr, true);
  ASSERT_NE(module.linkage, nullptr);
  const fs::path copy = module.private_dir;
  EXPECT_TRUE(fs::exists(copy / fs::path(VARN_MODULE_PATH).filename()));
  EXPECT_EQ(copy.parent_path(), copies);
  UnloadModule(module);
  EXPECT_FALSE(fs::exists(copy));
}
}  // namespace
#endif
