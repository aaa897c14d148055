// The page's script in the live cockpit: started by a control line, it runs
// to its end; one that acts on a gauge the panel does not place, or fails
// on the way (a dump it cannot write), stops with the reason in the page's
// state, and the live cockpit goes on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/platform.h"
#include "plain_page.h"
#include "serving.h"

namespace fs = std::filesystem;

namespace {
class PageScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-page-script");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  ServeOptions WithScript(const std::string& text) {
    const fs::path script = dir_ / "page.vps";
    std::ofstream(script) << text;
    ServeOptions options;
    options.script_file = script.string();
    return options;
  }
  fs::path dir_;
};

TEST_F(PageScript, RunsToItsEndWhenStarted) {
  Serving s(WithScript("set 61 42\nupdate 3\n"));
  PlainPage page(s.port());
  ASSERT_TRUE(page.upgraded());
  ASSERT_EQ(s.Control("script start").status, 200);
  const nlohmann::json ended = page.ScriptStateWhen([](const nlohmann::json& script) {
    return !script["running"].get<bool>() && script["line"] == 0;
  });
  EXPECT_EQ(ended["error"], "");
  EXPECT_EQ(s.State()["vars"]["61"], 42);
  // Looped, it runs until stopped.
  ASSERT_EQ(s.Control("script loop").status, 200);
  page.ScriptStateWhen([](const nlohmann::json& script) { return script["running"] && script["loop"]; });
  ASSERT_EQ(s.Control("script stop").status, 200);
  EXPECT_EQ(page.ScriptStateWhen([](const nlohmann::json& script) { return !script["running"].get<bool>(); })["error"],
            "");
}

TEST_F(PageScript, OneThatCannotRunStopsWithTheReasonAndTheCockpitGoesOn) {
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      // The serving panel places no Clock.
      {"update 1\nclick Clock 1 1\n", ":2: expected a placed gauge, found \"Clock\""},
      {"update 1\ndump " + (dir_ / "no" / "such.json").string() + "\n", ":2: cannot write the dump file "},
      // Written as it is, and the write fails: the system's failure, which
      // ends varn-panel run, stops only the script here.
      {"update 1\ndump /dev/full\nupdate 1\n", ":2: cannot write the dump file \"/dev/full\": "},
  };
  for (const Case& c : cases) {
    Serving s(WithScript(c.script));
    PlainPage page(s.port());
    ASSERT_TRUE(page.upgraded());
    ASSERT_EQ(s.Control("script start").status, 200);
    const nlohmann::json stopped = page.ScriptStateWhen([](const nlohmann::json& script) {
      return !script["running"].get<bool>() && !script["error"].get<std::string>().empty();
    });
    const std::string error = stopped["error"];
    EXPECT_EQ(error.rfind((dir_ / "page.vps").string() + c.error, 0), 0u) << c.script << "\n" << error;
    // Still serving, and still flying.
    const int64_t cycle = s.State()["cycle"];
    for (int i = 0; i < 100000 && s.State()["cycle"] == cycle; ++i) std::this_thread::yield();
    EXPECT_GT(s.State()["cycle"], cycle) << c.script;
  }
}

TEST_F(PageScript, TheRecordingSaysHowToReplayItWithTheSameCockpit) {
  struct Case {
    bool sound;
    std::optional<std::string> module;
    int w, h;
    std::string run;
  } cases[] = {
      {true, std::nullopt, 1024, 768, "  varn-panel run --script FILE --panel " + kPanel + "\n"},
      {false, VARN_MODULE_PATH, 1600, 1200,
       "  varn-panel run --script FILE --panel " + kPanel + " --no-sound --module " VARN_MODULE_PATH
       " --screen 1600x1200\n"},
      {true, std::nullopt, 1024, 600, "  varn-panel run --script FILE --panel " + kPanel + " --screen 1024x600\n"},
  };
  for (const Case& c : cases) {
    ServeOptions options;
    options.sound = c.sound;
    options.module_file = c.module;
    options.screen_w = c.w;
    options.screen_h = c.h;
    Serving s(options);
    ASSERT_EQ(s.Control("pause").status, 200);
    ASSERT_EQ(s.Command("set 61 7").status, 200);
    PlainPage page(s.port());
    ASSERT_TRUE(page.upgraded());
    page.NextOf("state");  // joined
    page.Line("recording");
    const std::string script = page.NextOf("recording")["script"];
    EXPECT_NE(script.find(c.run), std::string::npos) << script;
    EXPECT_NE(script.find("\nset 61 7\n"), std::string::npos) << script;
    // Only a page is answered with it.
    EXPECT_EQ(s.Control("recording").status, 400);
  }
}
}  // namespace
