// The companion's side: varn-link as the peer between updates, the script's
// `link` command and the dump's `links`, and a whole varn-panel run.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/io/dump.h"
#include "host/errors.h"
#include "host/io/script.h"
#include "link_bed.h"

namespace {
struct CommandRun {
  int status;
  std::string out;
};

CommandRun Command(const std::string& command) {
  CommandRun r{};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

CommandRun VarnLink(const std::string& args) { return Command(std::string(VARN_LINK_PATH) + " " + args); }

struct PanelBed : TestBed {
  PanelBed() {
    Place("Autopilot2");
    Place("FCU");
    Place("FD");
  }
  int Range() { return View("FCU", "range selector").picture; }
  int Mode() { return View("FCU", "mode selector").picture; }
  bool FdLit() { return View("FD", "FD key").picture == 1; }
};

using CompanionLink = LinkTest;

TEST_F(CompanionLink, VarnLinkShowsTheBlocksAsTheyAre) {
  EXPECT_EQ(VarnLink("show").out, "NDPassData absent\nPassData absent\n");
  PanelBed bed;
  EXPECT_EQ(VarnLink("show").out, "NDPassData NDMode=1 MapMode=0 Item=0x1E Range=320\nPassData FDMode=0\n");
  // Another process's bytes are printed escaped, never as they are.
  CompanionBytes(kPassData, "FDMode", "FD\x1b[2J \\");
  EXPECT_EQ(VarnLink("show").out, "NDPassData NDMode=1 MapMode=0 Item=0x1E Range=320\n"
                                  "PassData FD\\x1B[2J\\x20\\x5C\n");
}

// A block the panel cannot use is told apart from one that is not there.
TEST_F(CompanionLink, VarnLinkShowsWhyABlockCannotBeUsed) {
  WriteBytes(kNdPassData, 0, "NDMode=1", 20);
  WriteBytes(kPassData, 0, "FDMode=2", 20);
  ASSERT_EQ(chown(ShmPath(kPassData).c_str(), 12345, 12345), 0);
  const CommandRun r = VarnLink("show");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "NDPassData too small: 20 bytes of 60\nPassData belongs to another user\n");
  Clear();
  Obstruct(kNdPassData);
  EXPECT_EQ(VarnLink("show").out,
            "NDPassData unreadable: the shared block NDPassData is not a shared-memory object\nPassData absent\n");
}

// Removing what is not there succeeds; a name that stays is a failure.
TEST_F(CompanionLink, VarnLinkRemoveThatCannotRemoveABlockFails) {
  EXPECT_EQ(VarnLink("remove").status, 0) << "no block: nothing to do";
  Obstruct(kNdPassData);
  ASSERT_EQ(VarnLink("set FDMode 1").status, 0);
  const CommandRun r = VarnLink("remove");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "varn-link: cannot remove the shared block NDPassData: Is a directory\n");
  EXPECT_FALSE(ReadLinkBlock(kPassData)) << "the other block is removed all the same";
}

TEST_F(CompanionLink, VarnLinkWritesBetweenTwoUpdates) {
  PanelBed bed;
  bed.Update();
  ASSERT_EQ(VarnLink("set Range 80").status, 0);
  ASSERT_EQ(VarnLink("set NDMode 1").status, 0);
  ASSERT_EQ(VarnLink("set MapMode 2").status, 0);
  ASSERT_EQ(VarnLink("set FDMode 1").status, 0);
  EXPECT_EQ(Field(kNdPassData, 3), "Range=80");
  bed.Update();
  EXPECT_EQ(bed.Range(), 3) << "80 NM";
  EXPECT_EQ(bed.Mode(), 4) << "PLAN";
  EXPECT_TRUE(bed.FdLit());
  bed.host.Click("FCU", 90, 50);
  EXPECT_EQ(Field(kNdPassData, 3), "Range=040") << "the panel writes its own form again";
}

TEST_F(CompanionLink, VarnLinkCreatesAMissingBlockForTheOwnerOnly) {
  ASSERT_EQ(VarnLink("set FDMode 2").status, 0);
  struct stat st;
  ASSERT_EQ(stat(ShmPath(kPassData).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 20);
  EXPECT_EQ(VarnLink("show").out, "NDPassData absent\nPassData FDMode=2\n");
  ASSERT_EQ(VarnLink("remove").status, 0);
  EXPECT_EQ(VarnLink("show").out, "NDPassData absent\nPassData absent\n");
}

TEST_F(CompanionLink, VarnLinkMistakesExitWithStatusTwo) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"set Range 1234", "varn-link: Range= leaves room for 3 characters, found \"1234\"\n"},
      {"set Heading 90", "varn-link: expected a field (NDMode, MapMode, Item, Range, FDMode), found \"Heading\"\n"},
      {"watch --interval 0", "varn-link: expected a whole number from 1 to 60000 after --interval\n"},
      {"watch --often", "varn-link: unknown option \"--often\"\n"},
  };
  for (const Case& c : cases) {
    const CommandRun r = VarnLink(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.message);
  }
  EXPECT_EQ(VarnLink("").status, 2);
  EXPECT_EQ(VarnLink("show extra").status, 2);
  EXPECT_FALSE(ReadLinkBlock(kNdPassData)) << "nothing written";
}

TEST_F(CompanionLink, VarnLinkWatchPrintsEachChange) {
  PanelBed bed;
  bed.Update();
  FILE* watch = popen(VARN_LINK_PATH " watch --interval 5 --changes 2", "r");
  ASSERT_NE(watch, nullptr);
  char line[256];
  std::string seen;
  for (int i = 0; i < 2 && fgets(line, sizeof line, watch) != nullptr; ++i) seen += line;
  EXPECT_EQ(seen, "NDPassData NDMode=1 MapMode=0 Item=0x1E Range=320\nPassData FDMode=0\n");
  bed.host.Click("FCU", 90, 50);
  ASSERT_NE(fgets(line, sizeof line, watch), nullptr);
  EXPECT_STREQ(line, "NDPassData Range=160\n");
  bed.host.Click("FD", 10, 8);
  ASSERT_NE(fgets(line, sizeof line, watch), nullptr);
  EXPECT_STREQ(line, "PassData FDMode=1\n");
  EXPECT_EQ(fgets(line, sizeof line, watch), nullptr) << "stops after two changes";
  EXPECT_EQ(pclose(watch), 0);
}

// ---- the script's link command and the dump's links --------------------------------------

Json RunAndDump(TestBed& bed, const std::string& script) {
  std::ostringstream out;
  RunScript(bed.host, ParseScript(script, "s.vps"), out, nullptr);
  return Json::parse(out.str());
}

TEST_F(CompanionLink, ScriptPlaysTheCompanionBetweenUpdates) {
  PanelBed bed;
  const Json dump = RunAndDump(bed, "update\nlink NDPassData Range 080\nlink PassData FDMode 1\nupdate\ndump\n");
  EXPECT_EQ(dump["links"], Json::parse(R"({"NDPassData": ["NDMode=1", "MapMode=0", "Item=0x1E", "Range=080"],
                                           "PassData": ["FDMode=1"]})"));
  EXPECT_EQ(dump["gauges"][1]["elements"][DumpOrder("FCU", "range selector")]["picture"], 3) << "FCU range selector at 80";
  EXPECT_EQ(dump["gauges"][2]["elements"][DumpOrder("FD", "FD key")]["picture"], 1) << "FD lit";
}

TEST_F(CompanionLink, DumpListsOnlyTheBlocksOfThisPanel) {
  Companion(kNdPassData, "Range", "040");  // left by someone else
  TestBed bed;
  bed.Place("Baro");
  EXPECT_TRUE(RunAndDump(bed, "update\ndump\n")["links"].empty());
  const Json dump = RunAndDump(bed, "link PassData FDMode 2\ndump\n");
  EXPECT_EQ(dump["links"], Json::parse(R"({"PassData": ["FDMode=2"]})"));
}

TEST_F(CompanionLink, DumpSurvivesBytesThatAreNotText) {
  PanelBed bed;
  CompanionBytes(kNdPassData, "NDMode", "ND\xff\xfe\x01");
  const Json dump = RunAndDump(bed, "dump\n");
  EXPECT_EQ(dump["links"]["NDPassData"][0], "ND\xEF\xBF\xBD\xEF\xBF\xBD\x01") << "replaced, not thrown";
}

TEST(LinkScript, MistakesNameTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"link Foo Range 1\n", "s.vps:1: expected a link block (NDPassData, PassData), found \"Foo\""},
      {"link PassData Range 1\n", "s.vps:1: expected a field of PassData (FDMode), found \"Range\""},
      {"link NDPassData Range 0800\n",
       "s.vps:1: expected a shorter value: Range= leaves room for 3 characters, found \"0800\""},
      {"update\nlink NDPassData Range\n", "s.vps:2: expected link BLOCK FIELD VALUE"},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.text, "s.vps");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const UserError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// ---- a whole run ---------------------------------------------------------------------------

// The default flight switches the ND to ROSE LS at 40 NM and the LS key on
// before landing; the blocks outlive the run, as they do for a companion that
// is still attached.
TEST_F(CompanionLink, DefaultFlightLeavesTheLastSettingsInTheBlocks) {
  const CommandRun r = Command(VARN_PANEL_PATH " run");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* seen : {"AP_TOGGLE x1", "ALTITUDE_SET x15", "SPEED_UP x40", "ALTITUDE_SET x17", "VS_DOWN x20"}) {
    EXPECT_NE(r.out.find(seen), std::string::npos) << seen << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("\".78\""), std::string::npos) << "MACH in the cruise";
  EXPECT_EQ(VarnLink("show").out, "NDPassData NDMode=0 MapMode=0 Item=0x1E Range=040\nPassData FDMode=2\n");
}

TEST_F(CompanionLink, ScriptedRunSeesTheCompanionAndDumpsTheBlocks) {
  const std::string script = testing::TempDir() + "companion.vps";
  {
    std::ofstream(script) << "update 2\nlink NDPassData Range 080\nlink NDPassData Item 0x01\nupdate\ndump\n";
  }
  const CommandRun r = Command(VARN_PANEL_PATH " run --script " + script + " 2>/dev/null");
  ASSERT_EQ(r.status, 0) << r.out;
  const Json dump = Json::parse(r.out);
  EXPECT_EQ(dump["links"]["NDPassData"][3], "Range=080");
  const Json& fcu = dump["gauges"][2];
  ASSERT_EQ(fcu["name"], "FCU");
  EXPECT_EQ(fcu["elements"][DumpOrder("FCU", "range selector")]["picture"], 3);
  EXPECT_EQ(fcu["elements"][DumpOrder("FCU", "CSTR lamp")]["picture"], 1) << "CSTR lit";
  EXPECT_EQ(fcu["elements"][DumpOrder("FCU", "WPT lamp")]["picture"], 0) << "WPT dark";
}
}  // namespace
