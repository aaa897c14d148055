// The PE image of VARN.gau as the simulator finds it: the two exports by
// name, imports from KERNEL32 and msvcrt only, every bitmap of the resource
// script under its id; and the sound library stand-in with its three
// operations at ordinals 1, 7 and 14. Windows build only.
#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform.h"

namespace {
// The module mapped as an image, without running it.
struct Image {
  // The path is given backslashes, which LoadLibraryEx requires, and is passed in wide form. On
  // failure the handle stays null, so a test must check `module` before it uses the other members.
  explicit Image(const char* path) {
    const std::wstring wide = std::filesystem::path(path).make_preferred().wstring();
    // The image flag lays the sections out at their virtual addresses. At() depends on this, as a
    // plain data-file mapping keeps file offsets, where an RVA would lead to the wrong bytes.
    module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
  }
  // Each Image owns one load of the module and must not be copied, since the copy would free the
  // same handle again. Pointers obtained through it end with it.
  ~Image() {
    if (module != nullptr) FreeLibrary(module);
  }
  // LoadLibraryEx marks data-file mappings in the low bits of the handle.
  const BYTE* Base() const { return reinterpret_cast<const BYTE*>(reinterpret_cast<uintptr_t>(module) & ~uintptr_t{3}); }
  // The DOS header at the base holds in e_lfanew the offset of the PE headers.
  const IMAGE_NT_HEADERS* Nt() const {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(Base() + dos->e_lfanew);
  }
  // An entry whose VirtualAddress is 0 means that the image has no such table; callers check this
  // before following it.
  const IMAGE_DATA_DIRECTORY& Directory(int entry) const { return Nt()->OptionalHeader.DataDirectory[entry]; }
  // Turns an RVA, an offset from the image base, into a pointer. The offset is not checked, so it
  // has to come from the image's own tables.
  template <typename T>
  const T* At(DWORD rva) const {
    return reinterpret_cast<const T*>(Base() + rva);
  }
  HMODULE module = nullptr;
};

std::string Lower(std::string s) {
  // The parameter is an unsigned char because tolower is undefined for negative values other than
  // EOF, which a plain char above 127 can become.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

TEST(ModuleImage, ExportsOnlyLinkageAndImportTableUndecorated) {
  Image image(VARN_MODULE_PATH);
  ASSERT_NE(image.module, nullptr);
  EXPECT_EQ(image.Nt()->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_TRUE(image.Nt()->FileHeader.Characteristics & IMAGE_FILE_DLL);
  const IMAGE_DATA_DIRECTORY& dir = image.Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
  // Without an export table the address is 0, and the reads below would take the image's first
  // bytes for the directory.
  ASSERT_NE(dir.VirtualAddress, 0u);
  const auto* exports = image.At<IMAGE_EXPORT_DIRECTORY>(dir.VirtualAddress);
  // NumberOfFunctions also counts entries that have no name. Two here, together with exactly two
  // names below, leave no room for an unnamed one.
  EXPECT_EQ(exports->NumberOfFunctions, 2u) << "nothing exported by ordinal alone";
  // The table holds RVAs of the names and not the names themselves, so each entry goes through
  // At() once more.
  const DWORD* names = image.At<DWORD>(exports->AddressOfNames);
  std::vector<std::string> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) found.emplace_back(image.At<char>(names[i]));
  std::sort(found.begin(), found.end());
  // The comparison is exact, so a decorated form such as "_Linkage" would fail. ImportTable comes
  // first because the names were sorted.
  EXPECT_EQ(found, (std::vector<std::string>{"ImportTable", "Linkage"}));
}

TEST(ModuleImage, ImportsFromKernel32AndMsvcrtOnly) {
  Image image(VARN_MODULE_PATH);
  ASSERT_NE(image.module, nullptr);
  std::vector<std::string> found;
  const IMAGE_DATA_DIRECTORY& dir = image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  // The descriptors end with one whose Name is 0. The directory's address is tested first in the
  // condition, so an image without imports is not read at all and gives an empty list.
  for (const auto* d = image.At<IMAGE_IMPORT_DESCRIPTOR>(dir.VirtualAddress); dir.VirtualAddress != 0 && d->Name != 0;
       ++d)
    found.push_back(Lower(image.At<char>(d->Name)));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"kernel32.dll", "msvcrt.dll"}))
      << "the C++ runtime, libgcc and winpthread are linked in";
  // Delay-loaded libraries have a directory of their own that the loop above does not visit, so
  // one could otherwise slip past the list.
  EXPECT_EQ(image.Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
}

#if defined(VARN_BITMAP_SCRIPT)
struct ScriptBitmap {
  unsigned id;
  std::string file;
};

// `<decimal id> BITMAP "bmp/XXXX.bmp"`, one a line, paths relative to the
// script's folder.
std::vector<ScriptBitmap> ReadBitmapScript(const std::filesystem::path& script) {
  std::vector<ScriptBitmap> bitmaps;
  std::ifstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    // Lines that are not bitmap entries are passed over. With a single quote mark, find and rfind
    // give the same position, and close <= open drops the line too.
    if (line.find("BITMAP") == std::string::npos || open == std::string::npos || close <= open) continue;
    char* end = nullptr;
    const unsigned long id = std::strtoul(line.c_str(), &end, 10);
    // strtoul leaves `end` at the start when it finds no number, which tells a missing id from an
    // id of 0.
    if (end == line.c_str()) continue;
    bitmaps.push_back({static_cast<unsigned>(id),
                       (script.parent_path() / line.substr(open + 1, close - open - 1)).string()});
  }
  return bitmaps;
}

// The count arrives as an address in the LONG_PTR that EnumResourceNamesW hands through. Returning
// TRUE continues the enumeration; FALSE would stop it after the first name.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST(ModuleImage, CarriesEveryBitmapOfTheResourceScriptUnderItsId) {
  const std::vector<ScriptBitmap> bitmaps = ReadBitmapScript(VARN_BITMAP_SCRIPT);
  // With an empty list the loop below would check nothing and still pass, for instance when the
  // script cannot be opened.
  ASSERT_FALSE(bitmaps.empty());
  Image image(VARN_MODULE_PATH);
  ASSERT_NE(image.module, nullptr);
  for (const ScriptBitmap& b : bitmaps) {
    HRSRC found = FindResourceW(image.module, MAKEINTRESOURCEW(b.id), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    ASSERT_NE(found, nullptr) << "bitmap " << b.id;
    // A bitmap resource is the file without its 14-byte file header.
    std::ifstream in(b.file, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This must come before the comparison, as substr(14) throws on a shorter text, and an
    // unreadable file gives an empty one.
    ASSERT_GT(file.size(), 14u) << b.file;
    const DWORD size = SizeofResource(image.module, found);
    const void* data = LockResource(LoadResource(image.module, found));
    ASSERT_NE(data, nullptr);
    // The string is built with the resource's size, so zero bytes inside the bitmap are compared
    // and do not end it.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), file.substr(14)) << "bitmap " << b.id;
  }
  int count = 0;
  // The loop has shown that each bitmap of the script is in the module; the equal count now shows
  // the reverse.
  EnumResourceNamesW(image.module, MAKEINTRESOURCEW(2), CountName, reinterpret_cast<LONG_PTR>(&count));
  EXPECT_EQ(count, static_cast<int>(bitmaps.size())) << "no bitmap beyond the script's";
}
#endif

TEST(SoundStandIn, OffersLoadPlayAndReleaseByOrdinalOnly) {
  std::string why;
  void* library = platform::OpenLibrary(VARN_SOUND_LIBRARY, true, why);
  ASSERT_NE(library, nullptr) << why;
  HMODULE module = static_cast<HMODULE>(library);
  // MAKEINTRESOURCEA puts the ordinal where GetProcAddress otherwise takes a name. The pointer
  // types here must match the library's functions, because no compiler or linker compares them.
  auto load = reinterpret_cast<int32_t (*)(uintptr_t*, const char*)>(
      reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
  auto play = reinterpret_cast<int32_t (*)(uintptr_t, int32_t)>(
      reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(7))));
  auto release =
      reinterpret_cast<void (*)(uintptr_t*)>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(14))));
  // All three pointers are called below, so a missing ordinal has to end the test here.
  ASSERT_TRUE(load != nullptr && play != nullptr && release != nullptr);
  for (const char* name : {"SoundLoad", "SoundPlay", "SoundRelease"})
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name << " has no name";
  // The root is set before the first load, since the sound paths below are relative.
  reinterpret_cast<void (*)(const char*)>(reinterpret_cast<void*>(GetProcAddress(module, "VarnSoundSetRoot")))(
      VARN_SOUND_ROOT);
  uintptr_t handle = 0;
  EXPECT_EQ(load(&handle, "Sound\\TOLV_ORSA_CHIME.wav"), 1);
  EXPECT_NE(play(handle, 0), 0);
  release(&handle);
  // Release takes the handle's address and sets it to 0. Load reports 1 for success and 0 for a
  // file that is not there.
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(load(&handle, "Sound\\missing.wav"), 0);
  // The library is closed last, as the function pointers are invalid from here on.
  platform::CloseLibrary(library);
}
}  // namespace
#endif
