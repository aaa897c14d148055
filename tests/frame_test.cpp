// The module's exported records and the frame's contract with the host.
#include <cstdio>
#include <memory>
#include <string>

#include "host/loader.h"
#include "test_bed.h"

namespace {
// The gauges built so far, in the table's order.
const char* const kGaugeNames[] = {"Baro"};
const uint32_t kGaugeWidths[] = {92};

TEST(Linkage, ListsTheGaugesInOrderFollowedByNull) {
  TestBed bed;
  const LinkageRecord& linkage = bed.host.linkage();
  EXPECT_EQ(linkage.identifier, 0x13u);
  EXPECT_EQ(linkage.unused[0] | linkage.unused[1] | linkage.unused[2], 0u);
  const size_t n = std::size(kGaugeNames);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_NE(linkage.gauges[i], nullptr) << i;
    EXPECT_STREQ(linkage.gauges[i]->name, kGaugeNames[i]);
    EXPECT_EQ(linkage.gauges[i]->width_mm, kGaugeWidths[i]);
    EXPECT_EQ(linkage.gauges[i]->version, 700u);
    EXPECT_EQ(linkage.gauges[i]->parameters, nullptr);
    ASSERT_NE(linkage.gauges[i]->elements, nullptr);
    EXPECT_NE(linkage.gauges[i]->elements[0], nullptr);
    EXPECT_EQ(linkage.gauges[i]->elements[1], nullptr) << "one root per gauge";
  }
  EXPECT_EQ(linkage.gauges[n], nullptr);
  EXPECT_EQ(FindGauge(linkage, "baro"), nullptr) << "names are exact";
}

TEST(Linkage, ImportTableCarriesTheHostServiceTable) {
  TestBed bed;
  void* handle = nullptr;
  (void)handle;
  const LinkageRecord& linkage = bed.host.linkage();
  ASSERT_NE(linkage.gauges[0], nullptr);
  // The module reaches the host's lookup through the filled table: a Baro
  // window reads the host's setting.
  bed.Set(75, 1020.0);
  bed.Place("Baro");
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", 1), " 1020");
}

TEST(Linkage, ModuleExportsOnlyTheTwoRecords) {
  const std::string command = std::string("nm -D --defined-only ") + VARN_MODULE_PATH;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_NE(pipe, nullptr);
  char line[512];
  std::vector<std::string> names;
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const size_t space = s.find_last_of(' ');
    const std::string type = s.size() > 2 ? s.substr(s.find(' ') + 1, 1) : "";
    const std::string name = s.substr(space + 1);
    // The sanitizer runtime's interceptors are not the module's.
    if (name.rfind("__asan", 0) == 0 || name.rfind("__ubsan", 0) == 0 || name.rfind("__sanitizer", 0) == 0)
      continue;
    if (type == "D" || type == "T" || type == "B" || type == "W" || type == "V" || type == "R") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"}));
}

TEST(DefaultRoutines, AlwaysPassTheRootOfTheFirstGauge) {
  TestBed bed;
  const LinkageRecord& linkage = bed.host.linkage();
  ElementHeader* baro_root = linkage.gauges[0]->elements[0];
  for (size_t g = 0; linkage.gauges[g] != nullptr; ++g) {
    GaugeHeader* h = linkage.gauges[g];
    bed.host.element_service_calls.clear();
    EXPECT_EQ(h->routine1(), 1000u);
    EXPECT_EQ(h->routine2(7), 2007u);
    EXPECT_EQ(h->routine3(), 3000u);
    EXPECT_EQ(h->routine4(), 4000u);
    EXPECT_EQ(h->routine5(9), 5009u);
    EXPECT_EQ(h->routine6(), 6000u);
    EXPECT_EQ(h->routine7(), 7000u);
    ASSERT_EQ(bed.host.element_service_calls.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(bed.host.element_service_calls[i].service, i + 1);
      EXPECT_EQ(bed.host.element_service_calls[i].element, baro_root) << h->name;
    }
  }
}

TEST(Instances, EveryLoadStartsFromTheLoadValues) {
  {
    TestBed bed;
    bed.Place("Baro");
    bed.host.Click("Baro", 30, 50);  // PULL STD
    bed.Update();
    EXPECT_EQ(bed.Text("Baro", 1), " Std ");
  }
  TestBed fresh;
  fresh.Place("Baro");
  fresh.Update();
  EXPECT_EQ(fresh.Text("Baro", 1), " 1013");
}

TEST(Placements, TwoCopiesShareTheCellsButNotTheirElements) {
  TestBed bed;
  bed.Place("Baro");
  bed.Place("Baro");
  bed.host.Click("Baro", 30, 50);
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", 1, 0), " Std ");
  EXPECT_EQ(bed.Text("Baro", 1, 1), " Std ");
  EXPECT_NE(bed.View("Baro", 1, 0).element, bed.View("Baro", 1, 1).element);
  Placement* second = bed.host.Find("Baro", 1);
  EXPECT_EQ(second->views[1].element->gauge, &second->header);
}
}  // namespace
