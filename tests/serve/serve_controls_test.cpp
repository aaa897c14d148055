// Control lines and API commands at their edges: a press where no gauge or
// window is, a step while running, a link field set through the API and
// seen in the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "serving.h"

namespace {
TEST(ServeControls, APressWhereNothingIsDoesNothingAndBadOnesAreRefused) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  s.State();  // the log from here
  for (const char* nowhere : {"press 99 10 10", "press 0 -50 -50", "press 0 100000 100000", "press 1 5000 5000"}) {
    EXPECT_EQ(s.Control(nowhere).status, 200) << nowhere;
    EXPECT_EQ(s.Control("release").status, 200);
  }
  ASSERT_EQ(s.Command("update 3").status, 200);
  EXPECT_TRUE(s.State()["events"].empty()) << "no control was pressed";
  for (const char* bad : {"press 0 1", "press x 1 1", "press 0 1.5 1", "press 1001 1 1", "press -1 1 1", "release now"}) {
    const Answer a = s.Control(bad);
    EXPECT_EQ(a.status, 400) << bad;
    EXPECT_EQ(a.body.rfind("control: expected", 0), 0u) << bad << ": " << a.body;
  }
  ASSERT_EQ(s.Control("resume").status, 200);
  const Answer step = s.Control("step");
  EXPECT_EQ(step.status, 400);
  EXPECT_EQ(step.body, "control: step needs the cockpit paused\n");
}

TEST(ServeControls, ALinkFieldSetThroughTheApiIsInTheState) {
  Serving s;
  ASSERT_EQ(s.Control("pause").status, 200);
  const Answer link = s.Command("link NDPassData Range 40");
  ASSERT_EQ(link.status, 200) << link.body;
  const nlohmann::json state = s.State();
  ASSERT_TRUE(state["links"].contains("NDPassData")) << state["links"].dump();
  const nlohmann::json& fields = state["links"]["NDPassData"];
  EXPECT_NE(std::find(fields.begin(), fields.end(), "Range=40"), fields.end()) << fields.dump();
  const Answer bad = s.Command("link NDPassData Speed 1");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body.rfind("command:1: expected a field of NDPassData", 0), 0u) << bad.body;
}
}  // namespace
