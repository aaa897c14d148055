// The module's exported records and the frame's contract with the host.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "host/loader.h"
#include "test_bed.h"

namespace {
// The module's gauges in the table's order, with their widths in mm.
struct GaugeRow {
  // The lookup key as well as the expected text: the tests below pass it to FindGauge and compare
  // it letter by letter.
  const char* name;
  uint32_t width;
};
// The order is part of the expectation, since the test below compares row i with entry i of the
// module's list. A gauge added to or moved in the module needs the same change here.
const GaugeRow kGauges[] = {
    {"Baro", 92},           {"Autopilot2", 379},      {"FCU", 142},          {"FD", 53},
    {"Airspeed", 69},       {"Stdby Altimeter", 69},  {"Landing Light", 23}, {"Landing Gear", 71},
    {"Gear Lever", 55},     {"Parking Brake", 63},    {"Spoilers", 89},      {"Radio", 222},
    {"XPNDR", 222},         {"Clock", 69},            {"DDRMI", 99},         {"Lights switches", 144},
    {"E/WD", 225},          {"Signs", 106},           {"Flaps", 89},         {"Warnings", 31},
    {"Rudder Trim", 63},    {"Page Keys", 222},       {"Engine Starters", 204},
    {"Standby Attitude", 73}, {"SD", 198},            {"Throttle", 215},
};

// The table lists exactly the 26 gauges, in order, with their widths, and
// ends with a null; a lookup finds each name exactly as written.
TEST(Linkage, ListsTheGaugesInOrderFollowedByNull) {
  TestBed bed;
  const LinkageHeader& linkage = bed.host.linkage();
  GaugeHeader* const* gauges = LinkageGauges(linkage);
  EXPECT_EQ(linkage.identifier, 0x13u);
  // OR-ing the three words gives zero only when all three are zero, so one check covers them.
  EXPECT_EQ(linkage.unused[0] | linkage.unused[1] | linkage.unused[2], 0u);
  for (size_t i = 0; i < std::size(kGauges); ++i) {
    const GaugeHeader* g = gauges[i];
    // An assertion rather than an expectation: a list that ends early must stop the test here,
    // before the lines below read through the pointer.
    ASSERT_NE(g, nullptr) << i;
    EXPECT_STREQ(g->name, kGauges[i].name) << i;
    EXPECT_EQ(g->width_mm, kGauges[i].width) << g->name;
    EXPECT_EQ(g->version, 700u);
    EXPECT_EQ(g->parameters, nullptr);
    EXPECT_EQ(g->user_data, 0u);
    ASSERT_NE(g->elements, nullptr);
    EXPECT_NE(g->elements[0], nullptr);
    EXPECT_EQ(g->elements[1], nullptr) << "one root per gauge";
    // Pointer equality: the lookup has to return the header in the list itself, not a copy with
    // the same name.
    EXPECT_EQ(FindGauge(linkage, kGauges[i].name), g);
  }
  EXPECT_EQ(gauges[std::size(kGauges)], nullptr);
  EXPECT_EQ(FindGauge(linkage, "baro"), nullptr) << "names are exact";
  EXPECT_EQ(FindGauge(linkage, "Autopilot"), nullptr);
}

// Five gauges have no gauge callback; every other one has one.
TEST(Linkage, GaugeCallbacksAreWhereTheTableHasThem) {
  TestBed bed;
  const std::set<std::string> without = {"Airspeed", "Stdby Altimeter", "Clock", "DDRMI", "Standby Attitude"};
  // Comparing two booleans checks both directions: a listed gauge that has a callback fails, and
  // so does an unlisted one without.
  for (const GaugeRow& row : kGauges)
    EXPECT_EQ(FindGauge(bed.host.linkage(), row.name)->callback == nullptr, without.count(row.name) == 1) << row.name;
}

TEST(Linkage, ImportTableCarriesTheHostServiceTable) {
  TestBed bed;
  const ImportTableRecord& imports = bed.host.imports();
  EXPECT_EQ(imports.entries[0].id, 0x0Fu);
  EXPECT_EQ(imports.entries[0].pointer, static_cast<void*>(bed.host.services()));
  // An entry of id 0 with a null pointer closes the table after its single service entry.
  EXPECT_EQ(imports.entries[1].id, 0u);
  EXPECT_EQ(imports.entries[1].pointer, nullptr);
  // The module reaches the host's lookup through the filled table: a Baro
  // window reads the host's setting.
  bed.Set(tokens::kBaroHpa, 1020.0);
  // The setting is made before the first update and differs from the 1013 that a fresh window
  // shows, so " 1020" can only come from the host's variable. The text is five characters wide,
  // hence the leading space.
  bed.Place("Baro");
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", "window"), " 1020");
}

#if !defined(_WIN32)
// The PE build checks its export table in windows_image_test.cpp.
TEST(Linkage, ModuleExportsOnlyTheTwoRecords) {
  const std::string command = std::string("nm -D --defined-only ") + VARN_MODULE_PATH;
  // The unique_ptr runs pclose on any way out of the test, a failed assertion included, and leaves
  // a null pipe alone.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  char line[512];
  std::vector<std::string> names;
  bool coverage_build = false;
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    // fgets keeps the line end, which would otherwise stay attached to the name and spoil the
    // comparison below.
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const size_t space = s.find_last_of(' ');
    // A line such as "0000000000004010 D Linkage" has its type letter right after the first space
    // and its name after the last one.
    const std::string type = s.size() > 2 ? s.substr(s.find(' ') + 1, 1) : "";
    const std::string name = s.substr(space + 1);
    // The sanitizer runtime's interceptors and the coverage build's runtime
    // (libgcov: its __gcov_ entries and one helper) are not the module's.
    if (name.rfind("__asan", 0) == 0 || name.rfind("__ubsan", 0) == 0 || name.rfind("__sanitizer", 0) == 0 ||
        name.rfind("__odr_asan", 0) == 0)
      continue;
    if (name.rfind("__gcov", 0) == 0) {
      coverage_build = true;
      continue;
    }
    // Upper-case letters are global symbols: data, code, zeroed data, weak ones and read-only
    // data. Entries with other letters are not counted.
    if (type == "D" || type == "T" || type == "B" || type == "W" || type == "V" || type == "R") names.push_back(name);
  }
  // Done after the loop because the helper may be listed before the first __gcov entry. An
  // ordinary build that exports this name still fails.
  if (coverage_build) std::erase(names, "mangle_path");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"}));
}
#endif

namespace {
// The element-list services as the module calls them, noted before the
// host's own answer: services 2 and 5 take an argument.
struct ElementServiceCall {
  int service;  // 1 to 7
  ElementHeader* element;
  uint32_t argument;
};
std::vector<ElementServiceCall> NotedCalls;
ServiceSlot HostElementList[7] = {};

// A plain function pointer carries no context, so the service number is compiled in as N. It runs
// from 1 to 7, and the saved host function sits at N - 1.
template <int N>
uintptr_t NoteList0(ElementHeader* element) {
  NotedCalls.push_back({N, element, 0});
  return reinterpret_cast<uintptr_t (*)(ElementHeader*)>(HostElementList[N - 1])(element);
}
template <int N>
uintptr_t NoteList1(ElementHeader* element, uint32_t argument) {
  // The argument is passed on unchanged and the host's result returned, so the routines still give
  // their usual values while being watched.
  NotedCalls.push_back({N, element, argument});
  return reinterpret_cast<uintptr_t (*)(ElementHeader*, uint32_t)>(HostElementList[N - 1])(element, argument);
}

// Call it once per host. A second call would save the noting functions as the host's own, and they
// would then call themselves without end.
void NoteElementListCalls(Host& host) {
  const ServiceSlot notes[7] = {reinterpret_cast<ServiceSlot>(NoteList0<1>), reinterpret_cast<ServiceSlot>(NoteList1<2>),
                                reinterpret_cast<ServiceSlot>(NoteList0<3>), reinterpret_cast<ServiceSlot>(NoteList0<4>),
                                reinterpret_cast<ServiceSlot>(NoteList1<5>), reinterpret_cast<ServiceSlot>(NoteList0<6>),
                                reinterpret_cast<ServiceSlot>(NoteList0<7>)};
  for (int i = 0; i < 7; ++i) {
    // The host's entry must be saved before the next line overwrites it, or there is nothing left
    // to forward to.
    HostElementList[i] = host.services()[SERVICE_ELEMENT_LIST[i]];
    host.services()[SERVICE_ELEMENT_LIST[i]] = notes[i];
  }
}
}  // namespace

TEST(DefaultRoutines, AlwaysPassTheRootOfTheFirstGauge) {
  TestBed bed;
  NoteElementListCalls(bed.host);
  GaugeHeader* const* gauges = LinkageGauges(bed.host.linkage());
  ElementHeader* baro_root = gauges[0]->elements[0];
  for (size_t g = 0; gauges[g] != nullptr; ++g) {
    GaugeHeader* h = gauges[g];
    // Cleared for each gauge, so that the count of seven and the indices below refer to this
    // gauge's calls alone.
    NotedCalls.clear();
    EXPECT_EQ(h->routine1(), 1000u);
    // The results are a thousand times the service number plus the argument, here 2 * 1000 + 7,
    // which shows that the argument reached the host's function.
    EXPECT_EQ(h->routine2(7), 2007u);
    EXPECT_EQ(h->routine3(), 3000u);
    EXPECT_EQ(h->routine4(), 4000u);
    EXPECT_EQ(h->routine5(9), 5009u);
    EXPECT_EQ(h->routine6(), 6000u);
    EXPECT_EQ(h->routine7(), 7000u);
    ASSERT_EQ(NotedCalls.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(NotedCalls[i].service, i + 1);
      EXPECT_EQ(NotedCalls[i].element, baro_root) << h->name;
    }
  }
}

TEST(Instances, EveryLoadStartsFromTheLoadValues) {
  {
    // The inner block destroys this bed before the next one loads. Had the standard setting
    // survived in the module's cells, the fresh window would read " Std " instead of " 1013".
    TestBed bed;
    bed.Place("Baro");
    bed.host.Click("Baro", 30, 50);  // PULL STD
    bed.Update();
    EXPECT_EQ(bed.Text("Baro", "window"), " Std ");
  }
  TestBed fresh;
  fresh.Place("Baro");
  fresh.Update();
  EXPECT_EQ(fresh.Text("Baro", "window"), " 1013");
}

TEST(Placements, TwoCopiesShareTheCellsButNotTheirElements) {
  TestBed bed;
  bed.Place("Baro");
  bed.Place("Baro");
  // A single click, yet both windows must change: the setting lives in cells that the copies
  // share.
  bed.host.Click("Baro", 30, 50);
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", "window", 0), " Std ");
  EXPECT_EQ(bed.Text("Baro", "window", 1), " Std ");
  EXPECT_NE(bed.View("Baro", "window", 0).element, bed.View("Baro", "window", 1).element);
  Placement* second = bed.host.Find("Baro", 1);
  // The element must point back to the header inside its own placement, not to the one of the
  // first copy.
  EXPECT_EQ(FindView(*second, "window")->element->gauge, &second->header);
}
}  // namespace
