// The loader refuses a file it cannot trust before anything of it runs: cut
// copies of the module, the Windows build, libraries whose records are not a
// module's. Each refusal names the file and what is wrong.
#if !defined(_WIN32)
#include <elf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>

#include "frame/gauge_model.h"
#include "host/errors.h"
#include "host/loader.h"
#include "host/platform.h"
#include "panel_run.h"

namespace fs = std::filesystem;

namespace {
// The stream is a temporary, so it is flushed and closed when the statement ends, and a loader
// call on the next line sees the whole file.
void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Each test gets its own fixture object, and so a folder of its own for the files it makes,
// removed again in TearDown.
class Loader : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-loader-test");
    // A fatal failure here skips the test body, which would otherwise build its paths on an empty
    // folder name and write into the working directory.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    // With an error code the removal reports a failure instead of throwing, so cleaning up cannot
    // fail a test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The message LoadModule refuses `file` with ("" if it loads).
  static std::string Refusal(const fs::path& file) {
    // Only a UserError counts as a refusal; another exception escapes to the test framework and
    // fails the test.
    try {
      LoadedModule module = LoadModule(file, nullptr, false);
      UnloadModule(module);
    } catch (const UserError& e) {
      return e.what();
    }
    return "";
  }
  fs::path dir_;
};

TEST_F(Loader, RefusesCutCopiesOfTheModuleBeforeMappingThem) {
  const std::string module = ReadAll(VARN_MODULE_PATH);
  // The largest fixed cut must be shorter than the module: substr past the end would return the
  // whole file, which is not cut at all.
  ASSERT_GT(module.size(), 150000u);
  // The cuts run from 40 bytes, less than an ELF header (52 or 64 bytes), to a file that lacks
  // only its last byte.
  for (size_t size : {size_t{40}, size_t{4096}, size_t{60000}, size_t{150000}, module.size() - 1}) {
    const fs::path cut = dir_ / ("cut_" + std::to_string(size) + ".gau");
    WriteAll(cut, module.substr(0, size));
    const std::string refusal = Refusal(cut);
    // rfind with position 0 matches only at the start, so this is a prefix test and the rest of
    // the message may vary.
    EXPECT_EQ(refusal.rfind(cut.string() + ": is cut short", 0), 0u) << size << ": " << refusal;
  }
}

TEST_F(Loader, NamesWhatAForeignFileIs) {
  const std::string module = ReadAll(VARN_MODULE_PATH);
  std::string other_machine = module;
  // Only the class byte changes, so a 64-bit module claims to be a 32-bit one while the rest of
  // its header stays as built.
  other_machine[EI_CLASS] = ELFCLASS32;
  std::string pe(512, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  // The ELF magic is split into two literals because E is a hex digit and would otherwise be read
  // as part of the \x7f escape. The near misses matter: M alone or MQ must not pass for the
  // Windows build's MZ, nor ELG for ELF.
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"windows.gau", pe,
       "is the Windows build of the module (a Windows DLL, for the simulator); this Linux host loads the Linux "
       "build: use " + (platform::ProgramDir() / "VARN.gau").string()},
      {"other.gau", other_machine, "is a library built for another machine"},
      {"empty.gau", "", "is empty; expected a gauge module"},
      {"text.gau", "[Window00]\n", "is not a gauge module: not a shared library"},
      {"one_byte.gau", "M", "is not a gauge module: not a shared library (no ELF header)"},
      {"mq.gau", "MQ" + std::string(100, '\0'), "is not a gauge module: not a shared library (no ELF header)"},
      {"three_bytes.gau", "\x7f" "EL", "is not a gauge module: not a shared library (no ELF header)"},
      {"elf_typo.gau", "\x7f" "ELG" + std::string(100, '\0'), "is not a gauge module: not a shared library (no ELF header)"},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.name;
    WriteAll(file, c.bytes);
    EXPECT_EQ(Refusal(file).rfind(file.string() + ": " + c.message, 0), 0u) << Refusal(file);
  }
}

// A device is no module file: its size cannot be read as a file's.
TEST_F(Loader, RefusesADeviceForAModule) {
  EXPECT_EQ(Refusal("/dev/null").rfind("/dev/null: cannot be read: ", 0), 0u) << Refusal("/dev/null");
}

TEST_F(Loader, ChecksTheRecordsBeforeCallingInit) {
  // The smallest record is a header and one gauge pointer, the null that ends an empty list.
  const std::string least = std::to_string(sizeof(LinkageHeader) + sizeof(GaugeHeader*));
  // The identifier is printed in decimal: four bytes of 'A' are 0x41414141, or 1094795585, and the
  // expected 0x13 is 19.
  struct Case {
    const char* library;
    std::string message;
  } cases[] = {
      {VARN_RECORDS_INT_LINKAGE_PATH, "not a gauge module: Linkage or ImportTable missing"},
      {VARN_RECORDS_SMALL_LINKAGE_PATH, "not a gauge module: Linkage is 4 bytes, expected at least " + least},
      {VARN_RECORDS_WRONG_IDENTIFIER_PATH, "not a gauge module: Linkage's identifier is 1094795585, expected 19"},
      {VARN_RECORDS_ENDLESS_GAUGES_PATH, "not a gauge module: Linkage's gauge list has no end within the record"},
      {VARN_SOUND_LIBRARY, "not a gauge module: Linkage or ImportTable missing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(c.library), std::string(c.library) + ": " + c.message);
  }
}

// Only the panels' entry of the import table is given the service table,
// and a table without its null entry is read no further than it reaches.
TEST_F(Loader, GivesTheServicesToThePanelsEntryAlone) {
  // An empty table is enough, since the test compares only its address and the library has no
  // gauge to call through it.
  ServiceSlot services[SERVICE_TABLE_SLOTS] = {};
  LoadedModule module = LoadModule(VARN_RECORDS_OTHER_IMPORTS_PATH, services, false);
  EXPECT_EQ(module.imports->entries[0].id, 0x22u);
  EXPECT_EQ(module.imports->entries[0].pointer, nullptr);
  EXPECT_EQ(module.imports->entries[1].id, IMPORT_PANELS);
  EXPECT_EQ(module.imports->entries[1].pointer, services);
  EXPECT_EQ(*LinkageGauges(*module.linkage), nullptr) << "no gauges";
  UnloadModule(module);
  EXPECT_EQ(module.handle, nullptr);
  UnloadModule(module);  // once unloaded, nothing more to do
}

TEST_F(Loader, ACutModuleIsAUserErrorOfVarnPanel) {
  const fs::path cut = dir_ / "t.gau";
  WriteAll(cut, ReadAll(VARN_MODULE_PATH).substr(0, 60000));
  const PanelRun r = RunPanel("run --module " + cut.string() + " --script " VARN_FIXTURES "/baro_std.vps");
  // The refusal must reach the command line as exit status 2 and a single line of error output,
  // which the newline count below checks.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind(cut.string() + ": is cut short", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}
}  // namespace
#endif
