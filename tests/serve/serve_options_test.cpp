// varn-panel serve's command line as a user meets it: every option read,
// --help on standard output, and each mistake one message with status 2
// before anything is loaded or served.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/errors.h"
#include "host/serve/options.h"
#include "panel_run.h"

namespace {
ServeOptions Parse(std::vector<std::string> args) {
  std::vector<char*> argv = {const_cast<char*>("varn-panel"), const_cast<char*>("serve")};
  for (std::string& a : args) argv.push_back(a.data());
  return ParseServeOptions(static_cast<int>(argv.size()), argv.data(), 2);
}

TEST(ServeOptions, EveryOptionIsRead) {
  const ServeOptions none = Parse({});
  EXPECT_FALSE(none.panel_file || none.script_file || none.module_file || none.listen);
  EXPECT_TRUE(none.sound);
  EXPECT_FALSE(none.night || none.edit);
  EXPECT_EQ(none.port, kDefaultServePort);
  EXPECT_EQ(none.screen_w, 1024);
  EXPECT_EQ(none.screen_h, 768);

  const ServeOptions all = Parse({"--panel", "p.cfg", "--script", "s.vps", "--module", "m.gau", "--no-sound", "--night",
                                  "--edit", "--listen", "::", "--screen", "1920X1080", "--port", "0"});
  EXPECT_EQ(all.panel_file, "p.cfg");
  EXPECT_EQ(all.script_file, "s.vps");
  EXPECT_EQ(all.module_file, "m.gau");
  EXPECT_FALSE(all.sound);
  EXPECT_TRUE(all.night);
  EXPECT_TRUE(all.edit);
  EXPECT_EQ(all.listen, "::");
  EXPECT_EQ(all.screen_w, 1920);
  EXPECT_EQ(all.screen_h, 1080);
  EXPECT_EQ(all.port, 0);
  EXPECT_EQ(Parse({"--port", "65535"}).port, 65535);
  EXPECT_EQ(Parse({"--port", "8318", "--port", "9000"}).port, 9000) << "the last one counts";
}

TEST(ServeOptions, HelpNamesEveryOption) {
  const PanelRun r = RunPanel("serve --port 1 --help");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* option : {"--panel", "--script", "--module", "--no-sound", "--night", "--port", "--listen",
                             "--screen", "--edit"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
}

TEST(ServeOptions, MistakesSayWhatWasExpectedWithStatus2) {
  struct Case {
    const char* args;
    const char* message;  // the start of standard error
  } cases[] = {
      {"serve --port", "varn-panel: expected a port number after --port\n"},
      {"serve --port 65536", "varn-panel: expected a port number from 0 to 65535 after --port, found \"65536\"\n"},
      {"serve --port -1", "varn-panel: expected a port number from 0 to 65535 after --port, found \"-1\"\n"},
      {"serve --port 80x", "varn-panel: expected a port number from 0 to 65535 after --port, found \"80x\"\n"},
      {"serve --port ''", "varn-panel: expected a port number from 0 to 65535 after --port, found \"\"\n"},
      {"serve --port 99999999999999999999999",
       "varn-panel: expected a port number from 0 to 65535 after --port, found \"99999999999999999999999\"\n"},
      {"serve --port \"$(printf '1\\033[2J')\"",
       "varn-panel: expected a port number from 0 to 65535 after --port, found \"1\\x1B[2J\"\n"},
      {"serve --panel", "varn-panel: expected a file after --panel\n"},
      {"serve --panel --night", "varn-panel: expected a file after --panel\n"},
      {"serve --script --edit", "varn-panel: expected a file after --script\n"},
      {"serve --module", "varn-panel: expected a file after --module\n"},
      {"serve --listen --port 1", "varn-panel: expected an address after --listen\n"},
      {"serve --screen", "varn-panel: expected WxH after --screen\n"},
      {"serve --screen 100x100", "--screen: expected a screen size WIDTHxHEIGHT such as 1024x768"},
      {"serve --screen 1024", "--screen: expected a screen size WIDTHxHEIGHT such as 1024x768"},
      {"serve --edit", "varn-panel: expected --panel FILE with --edit"},
      {"serve --sound", "varn-panel: unknown option \"--sound\" of serve; see `varn-panel serve --help`\n"},
      {"serve \"$(printf 'x\\033]0;t\\007')\"", "varn-panel: unknown option \"x\\x1B]0;t\\x07\" of serve"},
  };
  for (const Case& c : cases) {
    const PanelRun r = RunPanel(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args << ": nothing was served";
  }
}
}  // namespace
