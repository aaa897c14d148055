// What varn-panel lists for a user on standard output: the gauge reference
// (the page docs/gauges.md is made from) and the host's event table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/sim/sim.h"
#include "panel_run.h"

namespace {
TEST(VarnPanelListings, GaugesPrintsTheDocsPage) {
  const PanelRun r = RunPanel("gauges");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::ifstream in(VARN_DOCS "/gauges.md", std::ios::binary);
  std::stringstream page;
  page << in.rdbuf();
  std::string out = r.out;  // (the Windows build's standard output ends lines in CR LF)
  std::erase(out, '\r');
  EXPECT_TRUE(out == page.str()) << "`varn-panel gauges > docs/gauges.md` makes the page";
}

TEST(VarnPanelListings, EventsPrintsOneLinePerEventOfTheTable) {
  const PanelRun r = RunPanel("events");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  std::set<uint32_t> ids;
  size_t n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    std::istringstream fields(line);
    std::string id, name, effect;
    ASSERT_TRUE(std::getline(fields, id, '\t') && std::getline(fields, name, '\t') && std::getline(fields, effect))
        << "id, name and effect apart by tabs: " << line;
    EXPECT_FALSE(name.empty() || effect.empty()) << line;
    EXPECT_EQ(effect.find('\t'), std::string::npos) << line;
    ids.insert(static_cast<uint32_t>(std::stoul(id)));
  }
  EXPECT_EQ(n, EventTable().size());
  EXPECT_EQ(ids.size(), n) << "each id once";
  for (const EventRow& row : EventTable()) EXPECT_EQ(ids.count(row.id), 1u) << row.name;
}

#ifndef _WIN32
// A listing that cannot reach standard output is a failure, not a success.
TEST(VarnPanelListings, AListingThatCannotBeWrittenIsAFailure) {
  for (const char* command : {"gauges", "gauges --json", "events", "panel"}) {
    const PanelRun r = RunPanel(std::string(command) + " >/dev/full");
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.err, "varn-panel: cannot write to standard output\n") << command;
  }
}
#endif
}  // namespace
