// The panel check as a designer uses it: windows at the size and place the
// simulator gives them, their backgrounds found in the panel's folder and
// read safely, gauges that run past their window, virtual cockpits, the
// gauges a panel needs, and the report that keeps the warnings that matter.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "bmp_writer.h"
#include "host/errors.h"
#include "host/io/bmp.h"
#include "host/io/gauge_reference.h"
#include "host/io/panel.h"
#include "test_bed.h"

namespace fs = std::filesystem;

namespace {
// A file's name as the file system tells names apart: a Windows folder
// finds a file under a name of any case and gives back the name looked for.
std::string OnDiskName(const std::filesystem::path& file) {
  // Only the last part of the path is compared, so the folder a file was found in does not matter
  // here. On Windows "Main_BG.BMP" and "main_bg.bmp" both become "main_bg.bmp"; elsewhere the case
  // is kept, and a check then demands the name exactly as it is on disk.
  std::string name = file.filename().string();
#ifdef _WIN32
  // The cast to unsigned char comes first because tolower is undefined for a negative char, which
  // a non-ASCII letter can be.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
  return name;
}
}  // namespace

namespace {
// A folder of the test's own, removed afterwards.
struct Folder {
  fs::path path;
  Folder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run at the same time out of each other's
    // folders. The remove_all that follows clears what an aborted run with the same id may have
    // left.
    path = fs::path(testing::TempDir()) /
           ("varn_design_" + std::string(info->name()) + "_" + std::to_string(platform::ProcessId()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early.
  ~Folder() { fs::remove_all(path); }
};

// Gives the window of that section, or null when the reader made none, which several tests expect.
// The pointer leads into the panel's own list, so the panel must outlive it.
const PanelWindow* WindowNamed(const PanelConfig& panel, const std::string& section) {
  for (const PanelWindow& w : panel.windows) {
    if (w.section == section) return &w;
  }
  return nullptr;
}

// Finds the first note that contains the text, so a test may quote just the part it cares about.
// Null means no such note, and tests check for that too. The result points into panel.notes and
// lasts no longer than the panel.
const PanelWarning* Note(const PanelConfig& panel, const std::string& text) {
  for (const PanelWarning& n : panel.notes) {
    if (n.text.find(text) != std::string::npos) return &n;
  }
  return nullptr;
}

// Makes the bytes of a 24-bit bitmap in one colour, given as 0xRRGGBB. Tests give their pictures
// different sizes, so that a design size taken from a background tells which file it was.
std::string Solid(int w, int h, uint32_t rgb) {
  return BmpBytes(w, h, 24, [rgb](int, int) { return rgb; });
}

TEST(PanelDesign, ARealisticPanelAsTheSimulatorMakesIt) {
  TestBed bed(false);
  Folder folder;
  fs::copy_file(VARN_FIXTURES "/designer/panel.cfg", folder.path / "panel.cfg");
  // The file names main_bg.bmp; Windows finds it whatever the case.
  WriteBmp(folder.path / "Main_BG.BMP", Solid(64, 48, 0x336699));
  // The reading is built from the host's linkage, so the parser knows the module's gauges and
  // their sizes. Without that, the missing-gauge and overhang checks would have nothing from the
  // module to go by.
  const PanelConfig panel = ReadPanelFile((folder.path / "panel.cfg").string(), PanelReadingFor(bed.host.linkage()));
  const std::string file = (folder.path / "panel.cfg").string();

  const PanelWindow* main = WindowNamed(panel, "Window00");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->frame.number, 0);
  EXPECT_EQ(main->frame.size_from, DesignSize::SizeMm);
  // The background is just 64 x 48, so these numbers can only come from size_mm.
  EXPECT_EQ(main->frame.w, 1024);
  EXPECT_EQ(main->frame.h, 768);
  EXPECT_EQ(OnDiskName(main->frame.background_file), OnDiskName("Main_BG.BMP"));
  EXPECT_EQ(main->frame.screen_x, 0);
  EXPECT_EQ(main->frame.screen_w, 1024);
  const PanelWindow* overhead = WindowNamed(panel, "Window01");
  ASSERT_NE(overhead, nullptr);
  EXPECT_FALSE(overhead->frame.visible);
  // Positions are rounded to the nearest pixel: 0.2 x 1024 is 204.8 and gives 205, while 0.6 x
  // 1024 is 614.4 and gives 614.
  EXPECT_EQ(overhead->frame.screen_x, 205) << "window_pos 0.2 of 1024";
  EXPECT_EQ(overhead->frame.screen_w, 614) << "window_size 0.6 of 1024";
  EXPECT_EQ(overhead->frame.screen_h, 230);
  const PanelWindow* pedestal = WindowNamed(panel, "Window02");
  ASSERT_NE(pedestal, nullptr);
  EXPECT_EQ(pedestal->frame.screen_x, 512) << "position 8: the bottom right corner";
  // The window is 461 high, so its top at 307 puts its bottom edge exactly on 768.
  EXPECT_EQ(pedestal->frame.screen_y, 768 - 461);
  EXPECT_EQ(WindowNamed(panel, "Window06"), nullptr) << "after the missing title Window05=";

  // The virtual cockpit's VARN gauge is created, as the simulator does.
  const PanelWindow* vc = WindowNamed(panel, "Vcockpit01");
  ASSERT_NE(vc, nullptr);
  EXPECT_TRUE(vc->virtual_cockpit);
  ASSERT_EQ(vc->gauges.size(), 1u);
  EXPECT_EQ(vc->gauges[0].name, "Engine Starters");
  EXPECT_EQ(WindowNamed(panel, "Vcockpit02"), nullptr) << "no VARN gauge on it";

  // The expected texts carry their arithmetic. The clock reaches x 969, inside 1024, but 700 + 69
  // is 769, one pixel past the height. Window03 starts at 0.9 x 1024 = 921.6, so 922, and 0.7 x
  // 768 = 537.6, so 538; adding 256 and 307 takes it to 1178 and 845, beyond both screen edges.
  struct Expected {
    const char* text;
    WarningAbout about;
  } expected[] = {
      {":26: VARN!Clock at 900,700 (69 x 69) lies partly outside [Window00] (1024 x 768): to y 769 past the height 768",
       WarningAbout::Varn},
      {":50: [Window03] would be off the 1024 x 768 screen: 256 x 307 at 922,538 (window_pos=0.9,0.7, "
       "window_size=0.25,0.4)",
       WarningAbout::Window},
      {":65: [Window06] is not shown: the simulator stops creating windows at the missing title Window05=; its 1 "
       "VARN gauge is not placed",
       WarningAbout::Window},
      {":69: [Vcockpit01] places 1 VARN gauge on the virtual cockpit's texture \"$VC01\": the simulator creates and "
       "runs them",
       WarningAbout::Varn},
  };
  for (const Expected& e : expected) {
    const PanelWarning* n = Note(panel, e.text);
    ASSERT_NE(n, nullptr) << e.text;
    EXPECT_EQ(n->about, e.about) << e.text;
  }

  // The report: one line per other module, in the order first met; with
  // --quiet only what is about VARN and the windows.
  const std::vector<std::string> report = PanelReport(panel, false);
  // Looks for the text anywhere in a line, so a match does not rule out more words before or after
  // it.
  auto has = [](const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has(report, file + ": 4 gauges of module \"RJ_Displays\" skipped (lines 16, 17, 76, 82)"));
  EXPECT_TRUE(has(report, file + ": 3 gauges of module \"RJ_Sound\" skipped (lines 23, 24, 25)"));
  EXPECT_TRUE(has(report, file + ": 1 gauge of module \"fs9gps\" skipped (line 63)"));
  EXPECT_FALSE(has(report, "gauge \"PFD\" of module")) << "counted, not listed";
  const std::vector<std::string> quiet = PanelReport(panel, true);
  EXPECT_FALSE(has(quiet, "skipped"));
  // The quiet report must lose the skipped modules and nothing else: each of the four warnings
  // above has to survive in it.
  for (const Expected& e : expected) EXPECT_TRUE(has(quiet, e.text)) << e.text;
  // The phrase " but no " marks the warnings about gauges a panel needs; other tests here count or
  // filter by it.
  EXPECT_FALSE(has(report, " but no ")) << "every gauge it needs is there";
}

TEST(PanelDesign, TheDesignSizeComesFromSizeMmElseTheBackgroundElseTheGauges) {
  Folder folder;
  WriteBmp(folder.path / "bg.bmp", Solid(200, 100, 0x808080));
  // Each row removes one source of the size and expects the next. With size_mm=400 alone the
  // height follows the 200 x 100 background's shape: 400 x 100 / 200 = 200. With no size and no
  // background the gauge's far corner decides: 68 + 92 = 160 and 20 + 107 = 127. In the file_1024
  // row the plain file= names a picture that does not exist, so the size shows which key was used.
  struct Case {
    const char* keys;
    DesignSize from;
    int w, h;
    const char* warning;  // none: no warning about the size
  } cases[] = {
      {"size_mm=640,480\nfile=bg.bmp\n", DesignSize::SizeMm, 640, 480, nullptr},
      {"size_mm=400\nfile=bg.bmp\n", DesignSize::SizeMm, 400, 200, nullptr},
      {"file=bg.bmp\n", DesignSize::Background, 200, 100, "[Window00] has no size_mm=: its design size 200 x 100 is its background's"},
      {"file_1024=bg.bmp\nfile=none.bmp\n", DesignSize::Background, 200, 100, "is its background's"},
      {"", DesignSize::Gauges, 160, 127, "[Window00] has neither size_mm= nor a background: its design size 160 x 127 is what its gauges cover"},
      {"size_mm=0,0\n", DesignSize::Gauges, 160, 127, "has a size_mm= without two positive sizes (\"0,0\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the reader opens the file. Each case overwrites the same file.
    std::ofstream(folder.path / "p.cfg") << "[Window Titles]\nWindow00=Main\n[Window00]\n" << c.keys
                                          << "gauge00=VARN!Baro, 68, 20, 92, 107\n";
    const PanelConfig panel = ReadPanelFile((folder.path / "p.cfg").string());
    ASSERT_EQ(panel.windows.size(), 1u);
    const WindowFrame& f = panel.windows[0].frame;
    EXPECT_EQ(f.size_from, c.from);
    EXPECT_EQ(f.w, c.w);
    EXPECT_EQ(f.h, c.h);
    const PanelWarning* n = Note(panel, "design size");
    if (c.warning == nullptr) {
      // The text after the arrows is evaluated only when the check fails, so n is not followed
      // while it is null.
      EXPECT_EQ(n, nullptr) << n->text;
    } else {
      ASSERT_NE(Note(panel, c.warning), nullptr) << panel.warnings.front();
      EXPECT_EQ(Note(panel, c.warning)->about, WarningAbout::Window);
    }
  }
}

TEST(PanelDesign, ABackgroundIsLookedForOnlyInsideThePanelsFolder) {
  Folder folder;
  // The panel sits one folder down, so that outside.bmp is a real picture just beyond it. Its
  // refusal then comes from where it lies and not from a missing file.
  fs::create_directories(folder.path / "panel" / "art");
  WriteBmp(folder.path / "outside.bmp", Solid(8, 8, 0xFF0000));
  WriteBmp(folder.path / "panel" / "art" / "Inside.bmp", Solid(8, 8, 0x00FF00));
  std::error_code ec;
  // The error_code form does not throw where links are not permitted. ec then stays set, and the
  // loop leaves out the link's case.
  fs::create_symlink(folder.path / "outside.bmp", folder.path / "panel" / "link.bmp", ec);
  // The first row mixes a backslash with the wrong case and must still find art/Inside.bmp. The
  // others each fail for a reason of their own; link.bmp has a harmless name inside the folder, so
  // it can be refused only by following it to its target.
  struct Case {
    const char* file;
    const char* why;  // none: found
  } cases[] = {
      {"art\\inside.BMP", nullptr},
      {"..\\outside.bmp", "leads out of the panel's folder"},
      {"art/../../outside.bmp", "leads out of the panel's folder"},
      {"/etc/passwd", "is not a path inside the panel's folder"},
      {"C:\\Windows\\win.bmp", "is not a path inside the panel's folder"},
      {"missing.bmp", "is not in the panel's folder"},
      {"art", "is not a file"},
      {"link.bmp", ec ? nullptr : "leads out of the panel's folder"},
  };
  for (const Case& c : cases) {
    if (std::string(c.file) == "link.bmp" && ec) continue;  // no links on this file system
    SCOPED_TRACE(c.file);
    std::ofstream(folder.path / "panel" / "p.cfg")
        << "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=100,100\nfile=" << c.file << "\ngauge00=VARN!FD, 1, 1\n";
    const PanelConfig panel = ReadPanelFile((folder.path / "panel" / "p.cfg").string());
    const WindowFrame& f = panel.windows.at(0).frame;
    if (c.why == nullptr) {
      EXPECT_EQ(OnDiskName(f.background_file), OnDiskName("Inside.bmp"));
    } else {
      // A refused background leaves the path empty and the window in place: the panel is still
      // read, and the note says that the window is drawn without the picture.
      EXPECT_TRUE(f.background_file.empty()) << f.background_file;
      const PanelWarning* n = Note(panel, c.why);
      ASSERT_NE(n, nullptr) << panel.warnings.front();
      EXPECT_NE(n->text.find("the window is drawn without it"), std::string::npos) << n->text;
    }
  }
}

TEST(PanelDesign, BitmapsAreReadAsWrittenAndMalformedOnesAreRefused) {
  // 3 x 2 with padded rows, bottom-up and top-down, 24 and 8 bits.
  auto pixel = [](int x, int y) { return static_cast<uint32_t>(0x100000 * (x + 1) + 0x10 * (y + 1)); };
  // The decoder's order is row by row from the top, left to right. The colour encodes its place,
  // so a swapped row or column shows: pixel(2, 1), for instance, is 0x300020.
  const std::vector<uint32_t> want = {pixel(0, 0), pixel(1, 0), pixel(2, 0), pixel(0, 1), pixel(1, 1), pixel(2, 1)};
  // The same picture is stored in both row orders and must decode to the same list. Three pixels
  // take 9 bytes at 24 bits and 3 bytes at 8 bits, padded to 12 and 4, so a reader that ignored
  // the padding would shift the second row.
  for (bool top_down : {false, true}) {
    const BmpImage a = DecodeBmp(BmpBytes(3, 2, 24, pixel, {}, top_down));
    ASSERT_TRUE(a) << a.error;
    EXPECT_EQ(a.rgb, want);
    // Here the six wanted colours are the palette and each pixel's index is its own place, y * 3 +
    // x, so a correct lookup gives the same list back.
    const BmpImage b = DecodeBmp(BmpBytes(3, 2, 8, [](int x, int y) { return static_cast<uint32_t>(y * 3 + x); },
                                          want, top_down));
    ASSERT_TRUE(b) << b.error;
    EXPECT_EQ(b.rgb, want);
  }
  const std::string good = BmpBytes(3, 2, 24, pixel);
  // Returns a copy of the good file with one little-endian field overwritten and the length
  // unchanged. Each case built with it therefore has a single defect, and the error can be tied to
  // that field.
  auto with = [&](size_t at, uint32_t v, int bytes) {
    std::string b = good;
    std::string put;
    PutLe(put, v, bytes);
    b.replace(at, static_cast<size_t>(bytes), put);
    return b;
  };
  // Several rows aim at arithmetic. A pixel offset of 0xFFFFFFF0 plus 24 bytes of pixels wraps to
  // 8 in 32 bits and would seem to fit. A height of 0x80000000 has no positive counterpart in 32
  // bits, and -8193 must meet the side limit as 8193 does. An offset of 20 points into the headers
  // and is refused as well. The cut palette holds 100 bytes where 256 colours need 1024.
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "not a Windows bitmap"},
      {"BM" + std::string(10, '\0'), "not a Windows bitmap"},
      {good.substr(0, good.size() - 1), "its pixels run past the end of the file"},
      {with(10, 0xFFFFFFF0u, 4), "its pixels run past the end of the file"},
      {with(14, 0x7FFFFFFF, 4), "an information header this reader does not know"},
      {with(18, 0, 4), "an empty or malformed picture size"},
      {with(22, 0x80000000u, 4), "an empty or malformed picture size"},
      {with(18, 100000, 4), "larger than 8192 pixels a side"},
      {with(28, 32, 2), "32 bits a pixel (8 or 24 are read)"},
      {with(30, 1, 4), "compressed"},
      {BmpBytes(2, 2, 8, [](int, int) { return 0u; }, std::vector<uint32_t>(256, 0)).substr(0, 54 + 100),
       "its palette runs past the end of the file"},
      {"BX" + good.substr(2), "not a Windows bitmap"},
      {"XM" + good.substr(2), "not a Windows bitmap"},
      {with(14, 12, 4), "an information header this reader does not know"},
      {with(18, 0xFFFFFFFFu, 4), "an empty or malformed picture size"},
      {with(22, 0, 4), "an empty or malformed picture size"},
      {with(22, 8193, 4), "larger than 8192 pixels a side"},
      {with(22, static_cast<uint32_t>(-8193), 4), "larger than 8192 pixels a side"},
      {with(10, 20, 4), "its pixels run past the end of the file"},
  };
  // An 8-bit picture's palette is 256 colours unless the header says fewer:
  // none, or more than 256, is 256, which a short file does not hold.
  const std::string two_colours = BmpBytes(2, 1, 8, [](int x, int) { return static_cast<uint32_t>(x); }, {0xFF0000, 0xFF});
  // The file is 54 bytes of headers, 8 of palette and one padded row of 4. A palette of 256
  // colours would need 1024 bytes, so both counts must be refused before any colour is looked up.
  for (uint32_t colours : {0u, 1000u}) {
    std::string b = two_colours;
    std::string put;
    PutLe(put, colours, 4);
    b.replace(46, 4, put);
    const BmpImage image = DecodeBmp(b);
    EXPECT_EQ(image.error, "its palette runs past the end of the file") << colours;
  }
  // The same file with its own count of two decodes, so the refusals above come from the changed
  // count alone.
  EXPECT_EQ(DecodeBmp(two_colours).rgb, (std::vector<uint32_t>{0xFF0000, 0xFF}));
  for (const Case& c : cases) {
    const BmpImage image = DecodeBmp(c.bytes);
    EXPECT_FALSE(image) << c.error;
    EXPECT_NE(image.error.find(c.error), std::string::npos) << image.error;
    // A refused picture hands out no pixels at all, not even those read before the defect was met.
    EXPECT_TRUE(image.rgb.empty());
  }
  // An index past a short palette is black, not a read beyond it.
  const BmpImage short_palette = DecodeBmp(BmpBytes(2, 1, 8, [](int x, int) { return x == 0 ? 0u : 200u; }, {0xFFFFFF}));
  ASSERT_TRUE(short_palette) << short_palette.error;
  EXPECT_EQ(short_palette.rgb, (std::vector<uint32_t>{0xFFFFFF, 0}));
}

// A file is read only when it is a regular file of a bounded size; its size
// alone is read without its pixels.
TEST(PanelDesign, ABitmapFileIsReadOnlyWhenItIsAFileOfABoundedSize) {
  Folder folder;
  WriteBmp(folder.path / "ok.bmp", Solid(5, 4, 0x00FF00));
  {
    // The content is a valid 5 x 4 picture, and the stream closes with this statement, before the
    // file is stretched. Only the length, one byte over the bound, is left as a reason to refuse
    // it.
    std::ofstream(folder.path / "huge.bmp", std::ios::binary) << Solid(5, 4, 0);
    fs::resize_file(folder.path / "huge.bmp", kMostBmpBytes + 1);  // sparse: no disk taken
  }
  const BmpImage ok = ReadBmp(folder.path / "ok.bmp");
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(ok.rgb, std::vector<uint32_t>(20, 0x00FF00));
  // With false the picture carries its size but no pixels, which is enough where just a design
  // size is wanted.
  const BmpImage size = ReadBmp(folder.path / "ok.bmp", false);
  EXPECT_EQ(size.width, 5);
  EXPECT_EQ(size.height, 4);
  EXPECT_TRUE(size.rgb.empty());
  EXPECT_EQ(ReadBmp(folder.path / "huge.bmp").error, "larger than 64 MiB");
  // A folder gets the same answer as a missing file: neither is a regular file, so neither is
  // opened as a picture.
  EXPECT_EQ(ReadBmp(folder.path).error, "not a file");
  EXPECT_EQ(ReadBmp(folder.path / "missing.bmp").error, "not a file");
}

TEST(PanelDesign, WindowsArePlacedOnTheStatedScreen) {
  // Positions count through a three by three grid, row by row: 0 is the top left, 2 the top right,
  // 4 the centre and 8 the bottom right. The centre on 1024 x 768 is (1024 - 400) / 2 = 312 and
  // (768 - 300) / 2 = 234. The first off-screen row starts at 768 and is 512 wide, so it ends at
  // 1280; the second is 1.5 x 1024 = 1536 wide from the start.
  struct Case {
    const char* keys;
    ScreenSize screen;
    int x, y, w, h;
    bool off;
  } cases[] = {
      {"position=0\n", {1024, 768}, 0, 0, 400, 300, false},
      {"position=4\n", {1024, 768}, 312, 234, 400, 300, false},
      {"position=8\n", {1600, 1200}, 1200, 900, 400, 300, false},
      {"window_size=0.5,0.5\nposition=2\n", {1024, 768}, 512, 0, 512, 384, false},
      {"window_size=0.5,0.5\nwindow_pos=0.75,0\n", {1024, 768}, 768, 0, 512, 384, true},
      {"window_size=1.5,1\n", {1024, 768}, 0, 0, 1536, 768, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The keys go in before the gauge line, so that they belong to [Window00]. Every case has
    // size_mm=400,300, the size a window takes when window_size is absent.
    const std::string text = std::string("[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n") + c.keys +
                             "gauge00=VARN!FD, 1, 1\n";
    PanelReading reading;
    reading.screen = c.screen;
    const PanelConfig panel = ParsePanel(text, "s.cfg", reading);
    const WindowFrame& f = panel.windows.at(0).frame;
    EXPECT_EQ(f.screen_x, c.x);
    EXPECT_EQ(f.screen_y, c.y);
    EXPECT_EQ(f.screen_w, c.w);
    EXPECT_EQ(f.screen_h, c.h);
    // Checked both ways: a window that fits must not be reported either.
    EXPECT_EQ(Note(panel, "would be off the") != nullptr, c.off);
  }
  // A window larger than the screen without window_size is shrunk to fit.
  const PanelConfig big =
      ParsePanel("[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=2048,1024\ngauge00=VARN!FD, 1, 1\n", "b.cfg");
  // One scale serves both sides, so the shape is kept: 1024 / 2048 is a half, and half of 1024 is
  // 512. The shrunk window fits, hence no warning.
  EXPECT_EQ(big.windows.at(0).frame.screen_w, 1024);
  EXPECT_EQ(big.windows.at(0).frame.screen_h, 512);
  EXPECT_EQ(Note(big, "would be off the"), nullptr);
  EXPECT_EQ(ParseScreenSize("1600x1200", "--screen").w, 1600);
  // "10x10" is well formed but below the smallest size taken; the others are not two plain whole
  // numbers joined by one x.
  for (const char* bad : {"1600", "x", "10x10", "1600x1200x3", "1e3x768"})
    EXPECT_THROW(ParseScreenSize(bad, "--screen"), UserError) << bad;
}

TEST(PanelDesign, APanelThatLacksAGaugeItsGaugesNeedSaysSo) {
  // The needs depend on which gauges are present. Baro alone lacks Autopilot2; Warnings lacks two
  // gauges and gets a warning for each; Autopilot2 alone needs nothing, so its list is empty.
  struct Case {
    const char* gauges;
    std::vector<const char*> warnings;
  } cases[] = {
      {"gauge00=VARN!Baro, 0, 0\n", {"the panel places Baro but no Autopilot2: Autopilot2 loads the sound library"}},
      {"gauge00=VARN!Autopilot2, 0, 0\ngauge01=VARN!Warnings, 0, 0\n",
       {"the panel places Warnings but no E/WD: the MASTER WARN and MASTER CAUT lights",
        "the panel places Warnings but no Page Keys: EMER CANC"}},
      {"gauge00=VARN!Autopilot2, 0, 0\ngauge01=VARN!SD, 0, 0\n",
       {"the panel places SD but no Page Keys: the system display's pages are chosen on Page Keys"}},
      {"gauge00=VARN!Autopilot2, 0, 0\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauges);
    const PanelConfig panel = ParsePanel(
        std::string("[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=900,900\n") + c.gauges, "n.cfg");
    size_t needs = 0;
    // Adds 1 for each note with the phrase. Comparing the total with the list catches a surplus
    // warning, which the search for each text below would miss.
    for (const PanelWarning& n : panel.notes) needs += n.text.find(" but no ") != std::string::npos;
    EXPECT_EQ(needs, c.warnings.size());
    for (const char* w : c.warnings) {
      // These warnings concern the panel as a whole, so the file's name is followed by the text
      // with no line number.
      const PanelWarning* n = Note(panel, std::string("n.cfg: ") + w);
      ASSERT_NE(n, nullptr) << w;
      EXPECT_EQ(n->about, WarningAbout::Varn);
    }
  }
}

TEST(PanelDesign, AGaugeTheModuleLacksIsLeftOutWhileAnotherCanBePlaced) {
  TestBed bed(false);
  // Names are matched by case against the module's own, so "baro" is not "Baro" and gets a
  // suggestion instead of being accepted.
  const PanelReading reading = PanelReadingFor(bed.host.linkage());
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=900,900\ngauge00=VARN!baro, 1, 2\ngauge01=VARN!Autopilot2, 1, 2\n",
      "u.cfg", reading);
  // The unknown gauge is dropped while parsing, so PlacePanel below sees just the one that can be
  // placed.
  ASSERT_EQ(panel.windows.at(0).gauges.size(), 1u);
  const PanelWarning* n = Note(panel, "u.cfg:5: the module has no gauge named \"baro\"; did you mean \"Baro\"?");
  ASSERT_NE(n, nullptr) << panel.warnings.front();
  EXPECT_EQ(n->about, WarningAbout::Varn);
  bed.host.PlacePanel(panel);
  EXPECT_EQ(bed.host.placements().size(), 1u);
  try {
    ParsePanel("[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!Barometer, 1, 2\n", "u.cfg", reading);
    ADD_FAILURE() << "a panel of which nothing can be placed";
  } catch (const UserError& e) {
    // rfind from position 0 compares the start of the message only, so text after the suggestion
    // is free to change.
    EXPECT_EQ(std::string(e.what()).rfind("u.cfg: none of its 1 VARN line can be placed; the first: u.cfg:4: the "
                                          "module has no gauge named \"Barometer\"; did you mean \"Baro\"?", 0),
              0u)
        << e.what();
  }
}
}  // namespace

namespace {
// The window's frame each way into it: which background key it takes for
// the screen, a background that cannot be had, a design size half given,
// gauges past each edge, a place off the screen.
TEST(PanelDesign, EachWayIntoAFrameWarningIsSaidWithItsLine) {
  Folder folder;
  fs::create_directories(folder.path / "art");
  // The two pictures differ in size, so the design size alone shows which file_NNN= was taken: 80
  // x 60 or 160 x 120.
  WriteBmp(folder.path / "art" / "w800.bmp", Solid(80, 60, 0x101010));
  WriteBmp(folder.path / "art" / "w1600.bmp", Solid(160, 120, 0x202020));
  std::ofstream(folder.path / "art" / "text.bmp") << "not a picture";
  // On the default 1024 x 768 screen file_800 is preferred to file_1600, yet file_1600 is used
  // when it is the only one. A gauge at y 100 in a window 100 high is already wholly outside, as
  // the last row inside is 99, while one at -5 that is 20 wide still shows 15 pixels. A place is
  // worked out as before: 0.9 x 768 is 691.2, so 691, and 691 + 100 passes 768.
  struct Case {
    const char* what;
    std::string keys;
    std::string gauges;
    std::string warning;  // whole; empty: none of the frame's
    int w = 0, h = 0;     // the design size, when given
  } cases[] = {
      {"the widest file_NNN= the screen holds", "file_800=art/w800.bmp\nfile_1600=art/w1600.bmp\nfile_12=x\nfile_abc=x\n"
                                                "file_12345678=x\n",
       "gauge00=VARN!FD, 1, 1\n", "[Window00] has no size_mm=: its design size 80 x 60 is its background's, \"art/w800.bmp\"",
       80, 60},
      {"the first of the file_NNN= the screen holds, in the keys' order", "file_1000=art/w800.bmp\nfile_1600=x\nfile_600=x\n",
       "gauge00=VARN!FD, 1, 1\n", "[Window00] has no size_mm=: its design size 80 x 60 is its background's, \"art/w800.bmp\"",
       80, 60},
      {"a file name of one letter", "size_mm=100,100\nfile=x\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] background file=\"x\" is not in the panel's folder " + Quoted(folder.path.string()) +
           "; the window is drawn without it"},
      {"a height beyond the bound", "size_mm=400,99999999999\n", "gauge00=VARN!Baro, 0, 0, 92, 107\n",
       "[Window00] has a size_mm= without two positive sizes (\"400,99999999999\"): its design size 92 x 107 is what "
       "its gauges cover"},
      {"a gauge wholly left of the window", "size_mm=100,100\n", "gauge00=VARN!FD, -30, 10, 20, 20\n",
       "VARN!FD at -30,10 (20 x 20) lies wholly outside [Window00] (100 x 100): left of x 0; the simulator shows none "
       "of it"},
      {"a gauge wholly below the window", "size_mm=100,100\n", "gauge00=VARN!FD, 10, 100, 20, 20\n",
       "VARN!FD at 10,100 (20 x 20) lies wholly outside [Window00] (100 x 100): to y 120 past the height 100; the "
       "simulator shows none of it"},
      {"only a file_NNN= wider than the screen", "file_1600=art/w1600.bmp\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] has no size_mm=: its design size 160 x 120 is its background's, \"art/w1600.bmp\"", 160, 120},
      {"empty folder names on the way", "size_mm=100,100\nfile=art\\\\.\\w800.bmp\n", "gauge00=VARN!FD, 1, 1\n", "", 100, 100},
      {"a background that is no bitmap", "size_mm=100,100\nfile=art/text.bmp\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] background file=\"art/text.bmp\" cannot be drawn: not a Windows bitmap (no BM header); the window is "
       "drawn without it"},
      {"an empty background", "size_mm=100,100\nfile=\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] background file=\"\" is empty; the window is drawn without it"},
      {"the folder itself as a background", "size_mm=100,100\nfile=.\\\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] background file=\".\\\" leads out of the panel's folder; the window is drawn without it"},
      {"a width alone without a background", "size_mm=400\n", "gauge00=VARN!Baro, 10, 20, 92, 107\n",
       "[Window00] has a size_mm= without two positive sizes (\"400\"): its design size 102 x 127 is what its gauges "
       "cover"},
      {"a size beyond the bound", "size_mm=99999999999,300\n", "gauge00=VARN!Baro, 0, 0, 92, 107\n",
       "[Window00] has a size_mm= without two positive sizes (\"99999999999,300\"): its design size 92 x 107 is what "
       "its gauges cover"},
      {"an empty size", "size_mm=\n", "gauge00=VARN!Baro, 0, 0, 92, 107\n",
       "[Window00] has a size_mm= without two positive sizes (\"\"): its design size 92 x 107 is what its gauges cover"},
      {"a gauge left of and above the window", "size_mm=100,100\n", "gauge00=VARN!FD, -5, -6, 20, 20\n",
       "VARN!FD at -5,-6 (20 x 20) lies partly outside [Window00] (100 x 100): left of x 0, above y 0; the simulator "
       "cuts it off at the edge"},
      {"a gauge wholly past the window", "size_mm=100,100\n", "gauge00=VARN!FD, 150, 10, 20, 20\n",
       "VARN!FD at 150,10 (20 x 20) lies wholly outside [Window00] (100 x 100): to x 170 past the width 100; the "
       "simulator shows none of it"},
      {"a gauge wholly above the window", "size_mm=100,100\n", "gauge00=VARN!FD, 10, -30, 20, 20\n",
       "VARN!FD at 10,-30 (20 x 20) lies wholly outside [Window00] (100 x 100): above y 0; the simulator shows none of "
       "it"},
      {"a place off the screen to the top left", "size_mm=100,100\nwindow_pos=-0.5,-0.5\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] would be off the 1024 x 768 screen: 100 x 100 at -512,-384 (window_pos=-0.5,-0.5)"},
      {"a place off the screen at the bottom", "size_mm=100,100\nwindow_pos=0,0.9\n", "gauge00=VARN!FD, 1, 1\n",
       "[Window00] would be off the 1024 x 768 screen: 100 x 100 at 0,691 (window_pos=0,0.9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder.path / "p.cfg") << "[Window Titles]\nWindow00=Main\n[Window00]\n" << c.keys << c.gauges;
    const PanelConfig panel = ReadPanelFile((folder.path / "p.cfg").string());
    ASSERT_EQ(panel.windows.size(), 1u);
    std::vector<std::string> frame;  // the warnings but those about the gauges a panel needs
    for (const std::string& n : panel.warnings) {
      // The panels here hold a single gauge and may lack others it needs. Those warnings are
      // tested elsewhere and would spoil the check that a case has none.
      if (n.find(" but no ") == std::string::npos) frame.push_back(n);
    }
    if (c.warning.empty()) {
      EXPECT_TRUE(frame.empty()) << frame.front();
    } else {
      const std::string line = std::to_string(4 + std::count(c.keys.begin(), c.keys.end(), '\n'));
      const std::string at = (folder.path / "p.cfg").string() + ":" + (c.warning[0] == '[' ? "3" : line) + ": ";
      // Compares the entire line, unlike Note, so a change in the wording, the path or the line
      // number fails the case.
      EXPECT_NE(std::find(frame.begin(), frame.end(), at + c.warning), frame.end()) << ::testing::PrintToString(frame);
    }
    // Zero means that the case states no design size, so there is nothing to compare.
    if (c.w != 0) {
      EXPECT_EQ(panel.windows[0].frame.w, c.w);
      EXPECT_EQ(panel.windows[0].frame.h, c.h);
    }
  }
}

// Placements the simulator does not take fall back as it does: a window_size
// that is not two positive fractions is none; a position beyond 0..8 is the
// top left; a window_pos that is not two numbers is none.
TEST(PanelDesign, APlaceThatIsNoPlaceFallsBackAsInTheSimulator) {
  // Each rejected key stands beside a position that gives a place of its own, so the result shows
  // that the reader went on to it. A bad window_size leaves 400 x 300 centred at 312,234. A bad
  // window_pos gives way to position 8, at 1024 - 400 = 624 and 768 - 300 = 468. The last row is a
  // good window_pos for contrast: 0.5 x 1024 = 512 and 0.25 x 768 = 192.
  struct Case {
    const char* keys;
    int x, y, w, h;
  } cases[] = {
      {"window_size=0,0.5\nposition=4\n", 312, 234, 400, 300},
      {"window_size=0.5,0\nposition=4\n", 312, 234, 400, 300},
      {"window_size=0.5\nposition=4\n", 312, 234, 400, 300},
      {"window_size=inf,0.5\nposition=4\n", 312, 234, 400, 300},
      {"position=9\n", 0, 0, 400, 300},
      {"position=-1\n", 0, 0, 400, 300},
      {"window_pos=abc,0.5\nposition=8\n", 624, 468, 400, 300},
      {"window_pos=,0.5\nposition=8\n", 624, 468, 400, 300},
      {"window_pos=200,0.5\nposition=8\n", 624, 468, 400, 300},
      {"window_pos=0.5,0.25\n", 512, 192, 400, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const PanelConfig panel = ParsePanel(
        std::string("[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n") + c.keys + "gauge00=VARN!FD, 1, 1\n",
        "s.cfg");
    const WindowFrame& f = panel.windows.at(0).frame;
    EXPECT_EQ(f.screen_x, c.x);
    EXPECT_EQ(f.screen_y, c.y);
    EXPECT_EQ(f.screen_w, c.w);
    EXPECT_EQ(f.screen_h, c.h);
  }
  // The first four lie one step beyond a limit, each on a different side; the last is in range but
  // not a whole number.
  for (const char* bad : {"319x768", "1024x199", "16385x768", "1024x16385", "1024x768.5"}) {
    try {
      ParseScreenSize(bad, "--screen");
      // Reached only if nothing was thrown, so a size wrongly accepted fails the test instead of
      // passing unnoticed.
      ADD_FAILURE() << bad;
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("--screen: expected a screen size WIDTHxHEIGHT such as 1024x768 "
                                                   "(320x200 to 16384x16384), found \"") + bad + "\"");
    }
  }
  // The upper limit itself is allowed, and a capital X separates the sides as well as a small one.
  EXPECT_EQ(ParseScreenSize("16384X16384", "--screen").h, 16384);
}

// A panel read without a folder has no backgrounds, and says so; a folder
// given to the reader is where it looks, not the file's own.
TEST(PanelDesign, BackgroundsAreLookedForInTheFolderTheReadingNames) {
  Folder folder;
  fs::create_directories(folder.path / "elsewhere");
  // The picture exists only in the other folder, while the panel file lies in the parent. A design
  // width of 40 can therefore come only from the folder named in the reading.
  WriteBmp(folder.path / "elsewhere" / "bg.bmp", Solid(40, 30, 0x404040));
  const std::string text = "[Window Titles]\nWindow00=Main\n[Window00]\nfile=bg.bmp\ngauge00=VARN!FD, 1, 1\n";
  std::ofstream(folder.path / "p.cfg") << text;
  PanelReading reading;
  reading.folder = folder.path / "elsewhere";
  const PanelConfig found = ReadPanelFile((folder.path / "p.cfg").string(), reading);
  EXPECT_EQ(found.windows.at(0).frame.w, 40);
  EXPECT_EQ(found.windows.at(0).frame.size_from, DesignSize::Background);
  // ParsePanel gets text and a name for its messages, which gives it no folder. The size then
  // falls back to what the gauges cover.
  const PanelConfig none = ParsePanel(text, "n.cfg");
  EXPECT_EQ(none.windows.at(0).frame.size_from, DesignSize::Gauges);
  ASSERT_NE(Note(none, "n.cfg:3: [Window00] background file=\"bg.bmp\" cannot be looked for (the panel has no folder); "
                       "the window is drawn without it"),
            nullptr)
      << none.warnings.front();
}

// A name the module lacks, with a reading that knows no nearest names or
// knows several.
TEST(PanelDesign, AGaugeTheModuleLacksNamesEveryNearestNameOrNone) {
  PanelReading reading;
  // Answers for the module: a size means that the gauge exists, and nullopt that it does not. FD
  // is the sole known name, and nearest_names is left unset until later, so the first parse has no
  // suggestions to make.
  reading.gauge_size = [](const std::string& name, std::optional<int>) -> std::optional<std::pair<int, int>> {
    if (name == "FD") return std::make_pair(10, 10);
    return std::nullopt;
  };
  // The FD line is there so that one gauge can still be placed; otherwise the unknown Fx would end
  // the parse with an error instead of a warning.
  const std::string text =
      "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=90,90\ngauge00=VARN!Fx, 1, 1\ngauge01=VARN!FD, 1, 1\n";
  const PanelConfig alone = ParsePanel(text, "a.cfg", reading);
  EXPECT_NE(Note(alone, "a.cfg:5: the module has no gauge named \"Fx\" The simulator creates no gauge for this line, "
                        "so it is not placed"),
            nullptr)
      << alone.warnings.front();
  reading.nearest_names = [](const std::string&) { return std::vector<std::string>{"FD", "FCU"}; };
  const PanelConfig two = ParsePanel(text, "a.cfg", reading);
  EXPECT_NE(Note(two, "a.cfg:5: the module has no gauge named \"Fx\"; did you mean \"FD\" or \"FCU\"? The simulator"),
            nullptr)
      << two.warnings.front();
  // The suggestions change the message and nothing else: Fx is still left out and not replaced by
  // one of the names offered.
  EXPECT_EQ(two.windows.at(0).gauges.size(), 1u);
  // Two lines the module lacks: the mistake is the first.
  try {
    ParsePanel("[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!Fx, 1, 1\ngauge01=VARN!Fy, 1, 1\n", "a.cfg",
               reading);
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("a.cfg: none of its 2 VARN lines can be placed; the first: a.cfg:4: the "
                                          "module has no gauge named \"Fx\"",
                                          0),
              0u)
        << e.what();
  }
}
}  // namespace
