// varn-panel serve's command line as a user meets it: every option read,
// --help on standard output, and each mistake one message with status 2
// before anything is loaded or served.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/serve/options.h"
#include "panel_run.h"
#include "serving.h"

namespace {
// Builds the argument vector a shell would pass, with the program and the subcommand in front, so
// parsing starts at index 2. The strings are taken by value because argv needs writable char
// pointers, and these must stay valid until ParseServeOptions returns.
ServeOptions Parse(std::vector<std::string> args) {
  std::vector<char*> argv = {const_cast<char*>("varn-panel"), const_cast<char*>("serve")};
  for (std::string& a : args) argv.push_back(a.data());
  return ParseServeOptions(static_cast<int>(argv.size()), argv.data(), 2);
}

// Left out, the file and listen options stay unset rather than empty, which is what the truth
// tests check.
TEST(ServeOptions, EveryOptionIsRead) {
  const ServeOptions none = Parse({});
  EXPECT_FALSE(none.panel_file || none.script_file || none.module_file || none.listen);
  EXPECT_TRUE(none.sound);
  EXPECT_FALSE(none.night || none.edit);
  EXPECT_EQ(none.port, kDefaultServePort);
  EXPECT_EQ(none.screen_w, 1024);
  EXPECT_EQ(none.screen_h, 768);

  // The values sit at the edges of what is accepted: a capital X between the screen's sides, an
  // IPv6 address, and port 0, which must come back as 0 and not turn into the default port.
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

// Help is asked for after another valid option, so it must be found anywhere in the line and must
// win over serving.
TEST(ServeOptions, HelpNamesEveryOption) {
  const PanelRun r = RunPanel("serve --port 1 --help");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* option : {"--panel", "--script", "--module", "--no-sound", "--night", "--port", "--listen",
                             "--screen", "--edit"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
}

TEST(ServeOptions, MistakesSayWhatWasExpectedWithStatus2) {
  // The arguments are shell text, so '' is an empty argument and $(printf ...) puts real control
  // bytes into one. The messages must show those bytes as visible text such as \x1B, so that they
  // cannot act on the terminal. A following option is not taken as a missing value (--panel
  // --night), yet -1 after --port is read as the value and refused by range. The port of 23 digits
  // overflows a 64-bit integer and must still get the range message.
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
      {"serve --script", "varn-panel: expected a file after --script\n"},
      {"serve --listen", "varn-panel: expected an address after --listen\n"},
      {"serve --screen --port 1", "varn-panel: expected WxH after --screen\n"},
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
    // rfind from position 0 can match only at the start, so this tests a prefix. Messages listed
    // without a final newline may go on after the listed text.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args << ": nothing was served";
  }
}

// Served until interrupted or terminated, then an orderly end with status
// 0: also when started with both signals ignored, as a background job is.
// With --listen the one URL printed carries the token.
TEST(ServeOptions, ServedUntilASignalThenItEndsWithStatusZero) {
  const std::filesystem::path dir = platform::MakePrivateDir("varn-serve-signal");
  ASSERT_FALSE(dir.empty());
  // An ignored signal stays ignored across exec, so the trap case passes only if the server sets
  // its own handling. The shell text stands inside single quotes below, hence its double quotes.
  struct Case {
    int signal;
    const char* shell;  // before the program
    const char* options;
    const char* url;  // how the printed address starts
  } cases[] = {
      {SIGTERM, "", "", "http://127.0.0.1:"},
      {SIGINT, "trap \"\" INT TERM; ", "", "http://127.0.0.1:"},
      {SIGTERM, "", " --listen 127.0.0.1", "http://127.0.0.1:"},
  };
  for (const Case& c : cases) {
    const std::string err = (dir / "err.txt").string();
    // popen gives no process id, so the inner shell prints its own and then execs the server,
    // which keeps that id and the same output pipe. The first line read is therefore the id to
    // signal, the second the server's address.
    const std::string command = "sh -c '" + std::string(c.shell) + "echo $$; exec " + VARN_PANEL_PATH +
                                " serve --panel " + kPanel + " --no-sound --port 0" + c.options + "' 2>" + err;
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    const long pid = std::stol(line);
    // What it printed, and an answer from the address it printed.
    const std::string said = fgets(line, sizeof line, out) != nullptr ? line : "";
    EXPECT_EQ(said.rfind(std::string("serving ") + c.url, 0), 0u) << said;
    const size_t colon = said.rfind(':');
    const size_t query = said.find("?token=");
    // Both sides are booleans: the token must be in the address exactly when --listen was given.
    EXPECT_EQ(query != std::string::npos, std::string(c.options).find("--listen") != std::string::npos) << said;
    if (colon != std::string::npos && said.size() > 9) {
      // stoi stops at the first character that is no digit, so whatever follows the port does no
      // harm.
      const uint16_t port = static_cast<uint16_t>(std::stoi(said.substr(colon + 1)));
      // Keeps "?token=" itself, ready to append to the path, and drops the final newline: in a
      // line of 60 characters with the query at 33, 60 - 1 - 33 = 26 characters are taken.
      const std::string token = query != std::string::npos ? said.substr(query, said.size() - 1 - query) : "";
      // The leading :: picks the parser of HTTP answers; a plain Parse would find the one for
      // options above.
      const Answer state = ::Parse(Exchange(port, "GET /api/state" + token + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                                      std::to_string(port) + "\r\nConnection: close\r\n\r\n"));
      EXPECT_EQ(state.status, 200) << said;
    }
    kill(static_cast<pid_t>(pid), c.signal);
    char rest[256];
    // Reading to the end keeps the pipe open while the server shuts down, so a late line neither
    // blocks it nor ends it with SIGPIPE.
    while (fgets(rest, sizeof rest, out) != nullptr) {
    }
    // A server killed by SIGTERM shows up as a signal status or, passed on by a shell, as exit
    // status 128 + 15 = 143. Neither gets through both checks, so the server has to end by itself.
    const int status = pclose(out);
    EXPECT_TRUE(WIFEXITED(status)) << c.signal << c.shell;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.signal << c.shell;
  }
  std::filesystem::remove_all(dir);
}
}  // namespace
