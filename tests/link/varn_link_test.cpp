// The companion's side: varn-link as the peer between updates, the script's
// `link` command and the dump's `links`, and a whole varn-panel run.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "host/io/dump.h"
#include "host/errors.h"
#include "host/io/script.h"
#include "link_bed.h"

namespace {
// Runs varn-link and varn-panel as child processes and checks their exit status and printed text.
// The two sides meet in the shared blocks: a child sets a field and the next Update of a panel in
// this process picks it up, or a click changes a field and the child prints it. Further tests
// change the same blocks through a script run in this process and read the result from the JSON
// dump. The fixture's lock and clean-up cover the children too, as they open the same names.
struct CommandRun {
  int status;
  std::string out;
};

CommandRun Command(const std::string& command) {
  CommandRun r{};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  // The output is read to its end before pclose, which waits for the child: one blocked on a full
  // pipe would not finish.
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit status; -1 matches none of the codes the tests expect.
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
  // Both blocks get 20 bytes. That is too short for NDPassData but the full size of PassData,
  // whose owner is then the reason left to report.
  WriteBytes(kNdPassData, 0, "NDMode=1", 20);
  WriteBytes(kPassData, 0, "FDMode=2", 20);
  ASSERT_EQ(chown(ShmPath(kPassData).c_str(), 12345, 12345), 0);
  const CommandRun r = VarnLink("show");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "NDPassData too small: 20 bytes of 60\nPassData belongs to another user\n");
  // mkdir cannot take a name that still exists, so the blocks go first.
  Clear();
  Obstruct(kNdPassData);
  EXPECT_EQ(VarnLink("show").out,
            "NDPassData unreadable: the shared block NDPassData is not a shared-memory object\nPassData absent\n");
}

// Removing what is not there succeeds; a name that stays is a failure.
TEST_F(CompanionLink, VarnLinkRemoveThatCannotRemoveABlockFails) {
  EXPECT_EQ(VarnLink("remove").status, 0) << "no block: nothing to do";
  // One name is blocked while the other block is real, so the run must carry on after its failure
  // and still report it.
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
  // The panel sees none of these writes until Update, so it does not act on the new NDMode
  // together with the old MapMode.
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
      {"watch --changes", "varn-link: expected a whole number from 1 to 1000000 after --changes\n"},
      {"watch --interval 60001", "varn-link: expected a whole number from 1 to 60000 after --interval\n"},
      {"watch --interval 5 --changes 1x", "varn-link: expected a whole number from 1 to 1000000 after --changes\n"},
  };
  for (const Case& c : cases) {
    const CommandRun r = VarnLink(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.message);
  }
  EXPECT_EQ(VarnLink("").status, 2);
  EXPECT_EQ(VarnLink("show extra").status, 2);
  EXPECT_EQ(VarnLink("set Range").status, 2);
  EXPECT_EQ(VarnLink("remove extra").status, 2);
  EXPECT_FALSE(ReadLinkBlock(kNdPassData)) << "nothing written";
}

// A block whose name is taken cannot be written: a failure, status 1.
TEST_F(CompanionLink, VarnLinkSetThatCannotWriteTheBlockFails) {
  Obstruct(kPassData);
  const CommandRun r = VarnLink("set FDMode 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("varn-link: cannot open the shared block PassData: ", 0), 0u) << r.out;
}

// A value the field cannot carry is refused before anything is written: a
// zero byte (which would end the text early), or more than the field's room.
TEST_F(CompanionLink, AValueTheFieldCannotCarryIsNotWritten) {
  const LinkFieldLayout& range = *FindLinkFieldLayout(kNdPassData, "Range");
  EXPECT_EQ(WriteLinkField(kNdPassData, range, std::string("8\0" "0", 3)), "the value holds a zero byte");
  EXPECT_EQ(WriteLinkField(kNdPassData, range, "1234"), "Range= leaves room for 3 characters, found \"1234\"");
  EXPECT_FALSE(ReadLinkBlock(kNdPassData)) << "no block made";
  EXPECT_EQ(WriteLinkField(kNdPassData, range, "080"), "");
  EXPECT_EQ(Field(kNdPassData, 3), "Range=080");
}

// A block that goes (or comes) is one change, printed as `show` prints it.
// (Its removal is one step; a block being made could be seen half made.)
TEST_F(CompanionLink, VarnLinkWatchSeesABlockGo) {
  Companion(kPassData, "FDMode", "2");
  FILE* watch = popen(VARN_LINK_PATH " watch --interval 5 --changes 1", "r");
  ASSERT_NE(watch, nullptr);
  char line[256];
  std::string seen;
  for (int i = 0; i < 2 && fgets(line, sizeof line, watch) != nullptr; ++i) seen += line;
  EXPECT_EQ(seen, "NDPassData absent\nPassData FDMode=2\n");
  RemoveLinkBlock(kPassData);
  ASSERT_NE(fgets(line, sizeof line, watch), nullptr);
  EXPECT_STREQ(line, "PassData absent\n");
  EXPECT_EQ(fgets(line, sizeof line, watch), nullptr) << "stops after one change";
  EXPECT_EQ(pclose(watch), 0);
}

TEST_F(CompanionLink, VarnLinkWatchPrintsEachChange) {
  PanelBed bed;
  bed.Update();
  FILE* watch = popen(VARN_LINK_PATH " watch --interval 5 --changes 2", "r");
  ASSERT_NE(watch, nullptr);
  char line[256];
  std::string seen;
  // These two lines are the starting state and do not count as changes. They must be read before
  // the first click, or the watcher could take the clicked value as its start. Testing i first
  // avoids a third fgets, which would wait for a change.
  for (int i = 0; i < 2 && fgets(line, sizeof line, watch) != nullptr; ++i) seen += line;
  EXPECT_EQ(seen, "NDPassData NDMode=1 MapMode=0 Item=0x1E Range=320\nPassData FDMode=0\n");
  bed.host.Click("FCU", 90, 50);
  // fgets waits until the watcher has printed, so the second click cannot fall into the same poll
  // as the first.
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
  // ParseScript runs first and throws on a mistake, so a bad script changes no block.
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
  // The script's own link brings PassData into the list, while NDPassData, which exists but is
  // used by neither panel nor script, stays out.
  const Json dump = RunAndDump(bed, "link PassData FDMode 2\ndump\n");
  EXPECT_EQ(dump["links"], Json::parse(R"({"PassData": ["FDMode=2"]})"));
}

TEST_F(CompanionLink, DumpSurvivesBytesThatAreNotText) {
  PanelBed bed;
  CompanionBytes(kNdPassData, "NDMode", "ND\xff\xfe\x01");
  const Json dump = RunAndDump(bed, "dump\n");
  // The bytes 0xFF and 0xFE never occur in UTF-8, so each becomes U+FFFD, encoded as EF BF BD;
  // 0x01 is valid and stays.
  EXPECT_EQ(dump["links"]["NDPassData"][0], "ND\xEF\xBF\xBD\xEF\xBF\xBD\x01") << "replaced, not thrown";
}

// Needs no fixture: ParseScript rejects the line before anything runs, so no block is opened.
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

// ---- namespaces and blocks made anew -----------------------------------------------------

// The names a user and the companion know stay as they are without a
// namespace; with one, the blocks are that namespace's.
TEST(LinkNamespace, NamesAreTheSimulatorsUnlessANamespaceIsGiven) {
  struct Case {
    const char* ns;
    const char* name;
  } cases[] = {
      {nullptr, "/NDPassData"}, {"", "/NDPassData"}, {"seat2", "/seat2.NDPassData"},
      {"A-z_09", "/A-z_09.NDPassData"}, {"abcdefghijklmnopqrstuvwxyz012345", "/abcdefghijklmnopqrstuvwxyz012345.NDPassData"},
  };
  for (const Case& c : cases) {
    ScopedLinkNamespace scoped(c.ns);
    EXPECT_EQ(platform::SharedBlockSystemName("NDPassData"), c.name) << (c.ns ? c.ns : "unset");
    char formed[kLinkSystemNameRoom];
    ASSERT_TRUE(FormLinkSystemName(kNdPassData, c.ns, formed));
    EXPECT_STREQ(formed, c.name) << "the module forms the same name";
    EXPECT_EQ(platform::SharedBlockNamespaceProblem(), "");
  }
}

// The namespace becomes part of a shared-memory name: only the safe set is
// taken, by the host (status 2, the variable named) and by the module (no
// block at all, never the shared names).
TEST_F(CompanionLink, ANamespaceOutsideTheSafeSetIsRefused) {
  const std::string long_name(33, 'a');
  for (const char* ns : {"../x", "a/b", "a.b", "seat 2", "$(id)", "caf\xc3\xa9", "-\n-", long_name.c_str()}) {
    ScopedLinkNamespace scoped(ns);
    EXPECT_EQ(platform::SharedBlockSystemName("NDPassData"), "") << ns;
    char formed[kLinkSystemNameRoom];
    EXPECT_FALSE(FormLinkSystemName(kNdPassData, ns, formed)) << ns;
    const CommandRun link = VarnLink("show");
    EXPECT_EQ(link.status, 2) << ns;
    EXPECT_EQ(link.out.rfind("varn-link: VARN_LINK_NAMESPACE: expected 1 to 32 letters, digits, \"_\" or \"-\", found \"", 0),
              0u) << link.out;
    const CommandRun panel = Command(VARN_PANEL_PATH " run");
    EXPECT_EQ(panel.status, 2) << ns;
    EXPECT_EQ(panel.out.rfind("varn-panel: VARN_LINK_NAMESPACE: expected", 0), 0u) << panel.out;
    EXPECT_EQ(panel.out.find('\n'), panel.out.size() - 1) << "one line, the variable's bytes made printable";
    PanelBed bed;
    bed.Update();
    bed.host.Click("FCU", 90, 50);
    bed.Update();
    EXPECT_EQ(bed.Range(), 3) << "the panel works locally: 160 NM at install, 80 after the click";
  }
  EXPECT_FALSE(ReadLinkBlock(kNdPassData)) << "and made no block of this test's namespace";
  struct stat st;
  EXPECT_NE(lstat("/dev/shm/a.b.NDPassData", &st), 0) << "nor one of the name pieced together";
}

// Two cockpits on one machine: each namespace has its own blocks.
TEST_F(CompanionLink, TwoNamespacesKeepTheirBlocksApart) {
  const std::string other = std::string(std::getenv(kLinkNamespaceVariable)) + "-2";
  const std::string in_other = "VARN_LINK_NAMESPACE=" + other + " ";
  PanelBed bed;
  bed.Update();
  ASSERT_EQ(Command(in_other + VARN_LINK_PATH " set Range 080").status, 0);
  const std::string shown = Command(in_other + VARN_LINK_PATH " show").out;
  EXPECT_NE(shown.find("Range=080\nPassData absent\n"), std::string::npos) << shown;
  bed.Update();
  EXPECT_EQ(bed.Range(), 5) << "the other cockpit's companion does not reach this panel";
  EXPECT_EQ(Field(kNdPassData, 3), "Range=320");
  EXPECT_EQ(Command(in_other + VARN_LINK_PATH " remove").status, 0);
  EXPECT_EQ(Command(in_other + VARN_LINK_PATH " show").out, "NDPassData absent\nPassData absent\n");
  EXPECT_EQ(Field(kNdPassData, 3), "Range=320") << "removing the other's blocks leaves these";
}

// A companion that removes a block and makes it anew while the panel runs:
// within a second of updates the panel is on the new block, with its fields
// written as at install, and both sides' next writes meet there.
TEST_F(CompanionLink, ThePanelFollowsABlockTheCompanionMadeAnew) {
  PanelBed bed;
  bed.Update();
  bed.host.Click("FCU", 90, 50);  // range 160
  bed.host.Click("FD", 10, 8);    // FD on
  bed.Update();
  ASSERT_EQ(Field(kNdPassData, 3), "Range=160");

  // Removed and not made again: the panel does not make it again itself.
  ASSERT_EQ(RemoveLinkBlock(kNdPassData), "");
  ASSERT_EQ(RemoveLinkBlock(kPassData), "");
  bed.Update(2 * static_cast<int>(kLinkReadsPerLook));
  EXPECT_FALSE(ReadLinkBlock(kNdPassData));
  EXPECT_FALSE(ReadLinkBlock(kPassData));

  Companion(kNdPassData, "Range", "010");
  Companion(kPassData, "FDMode", "2");
  bed.Update(static_cast<int>(kLinkReadsPerLook));
  EXPECT_EQ(Fields(kNdPassData), (std::vector<std::string>{"NDMode=1", "MapMode=0", "Item=0x1E", "Range=160"}))
      << "the panel's current fields, written as at install";
  EXPECT_EQ(Fields(kPassData), (std::vector<std::string>{"FDMode=1"}));
  EXPECT_EQ(Mode(kNdPassData), 0600);

  Companion(kNdPassData, "Range", "040");
  Companion(kPassData, "FDMode", "0");
  bed.Update();
  EXPECT_EQ(bed.Range(), 2) << "the companion's next write reaches the panel";
  EXPECT_FALSE(bed.FdLit());
  bed.host.Click("FCU", 120, 50);  // range 80
  bed.host.Click("FD", 10, 8);
  EXPECT_EQ(Field(kNdPassData, 3), "Range=080") << "the panel's next write is on the new block";
  EXPECT_EQ(Field(kPassData, 0), "FDMode=1");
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
