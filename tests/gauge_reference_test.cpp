// The gauge reference in docs/gauges.md is what the module itself says.
#include <fstream>
#include <sstream>

#include "host/io/gauge_reference.h"
#include "test_bed.h"

namespace {
// The file is opened in binary mode, so the comparison covers line endings too. It uses
// EXPECT_TRUE on the equality, so a failure prints the hint and not two whole pages.
TEST(GaugeReference, DocsPageIsWhatTheModuleSays) {
  TestBed bed(false);
  std::ifstream in(VARN_DOCS "/gauges.md", std::ios::binary);
  ASSERT_TRUE(in) << VARN_DOCS "/gauges.md";
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_TRUE(page.str() == GaugeReferenceMarkdown(bed.host.linkage()))
      << "docs/gauges.md is out of date: build, then run build/varn-panel gauges > docs/gauges.md";
}

TEST(GaugeReference, MouseAreasTellTheirEventByName) {
  TestBed bed(false);
  const Json gauges = GaugeReference(bed.host.linkage());
  size_t named = 0, callbacks = 0;
  for (const Json& g : gauges) {
    for (const Json& a : g["mouse_areas"]) {
      // An area without an event holds null there and is passed over. is_string() gives a bool,
      // which adds 1 or 0 to the count.
      if (!a["event"].is_null()) named += a["event"]["name"].is_string();
      callbacks += a["callback"].get<bool>();
    }
  }
  EXPECT_GT(named, 0u) << "some areas send a host event of the table";
  EXPECT_GT(callbacks, 0u);
}
}  // namespace
