// The layout editor of serve --edit, through the control lines the page
// sends: a gauge moved live and saved changes that one line of the file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/errors.h"
#include "host/platform.h"
#include "host/serve/cockpit.h"
#include "host/serve/serve.h"

namespace fs = std::filesystem;

namespace {
// Runs a real serve session on a thread of its own and edits a copy of a fixture panel through
// HTTP requests on the loopback address. An edit changes the panel in the session first; the file
// changes only at edit save, which answers with the lines it replaced or added. Read takes the
// file in binary, so comparisons before and after a save are byte for byte, line endings included.
// Each test makes its Folder before its Editing, so the session has stopped by the time the folder
// is removed.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Owns the session and the thread that runs it.
class Editing {
 public:
  explicit Editing(const fs::path& panel, bool edit = true) {
    ServeOptions options;
    // Port 0 lets the system pick a free port, so that tests running side by side do not collide;
    // Control asks the session which one it got.
    options.port = 0;
    options.panel_file = panel.string();
    options.edit = edit;
    session_ = std::make_unique<ServeSession>(options, fs::path(VARN_PANEL_PATH).parent_path());
    thread_ = std::thread([this] { session_->Run(); });
  }
  ~Editing() {
    // Stop has to come before join, which waits for Run to return. Without the join, destroying a
    // running std::thread would end the whole program.
    session_->Stop();
    thread_.join();
  }
  // POST /api/control, as the page's controls are sent by a script.
  ApiReply Control(const std::string& line) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(session_->port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Status 0 stands for no answer, so a failed connection shows up as a wrong status in the test
    // that made the request.
    ApiReply reply{0, "", ""};
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return reply;
    }
    // Connection: close matters to the reading below, which goes on until the server closes its
    // end.
    const std::string request = "POST /api/control HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(session_->port()) +
                                "\r\nConnection: close\r\nContent-Length: " + std::to_string(line.size()) + "\r\n\r\n" + line;
    for (size_t sent = 0; sent < request.size();) {
      // send may take only part of the request, so the loop goes on from what was sent.
      // MSG_NOSIGNAL makes a closed connection an error here and not a SIGPIPE that would kill the
      // test program.
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    std::string raw;
    char buffer[65536];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, static_cast<size_t>(n));
    close(fd);
    // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9.
    if (raw.size() > 12) reply.status = std::stoi(raw.substr(9, 3));
    const size_t end = raw.find("\r\n\r\n");
    if (end != std::string::npos) reply.body = raw.substr(end + 4);
    return reply;
  }

 private:
  std::unique_ptr<ServeSession> session_;
  std::thread thread_;
};

// Emptied at the start as well as removed at the end, since a run that was cut short may have left
// files under the same process number.
struct Folder {
  fs::path path = fs::path(testing::TempDir()) / ("varn_editor_" + std::to_string(platform::ProcessId()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
};

TEST(LayoutEditor, AGaugeMovedAndSavedChangesItsLineAndNothingElse) {
  Folder folder;
  const fs::path panel = folder.path / "panel.cfg";
  fs::copy_file(VARN_FIXTURES "/designer/panel.cfg", panel);
  const std::string original = Read(panel);
  Editing e(panel);
  // The Clock is the main panel's sixth VARN gauge, placement 5.
  ASSERT_EQ(e.Control("edit diff").body, "no change\n");
  ASSERT_EQ(e.Control("edit move 5 880 690").status, 200);
  const ApiReply saved = e.Control("edit save");
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.body,
            "-26: gauge10=VARN!Clock, 900, 700, 69, 69    ; runs past the bottom edge\n"
            "+26: gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\n");
  const std::string now = Read(panel);
  ASSERT_EQ(now.size(), original.size());
  // Closes in on the changed bytes from both ends. "900, 700" became "880, 690": the first
  // difference is the 9 that is now 8, and from the back the final 0 still matches, which leaves
  // "880, 69".
  size_t first = 0;
  while (first < now.size() && now[first] == original[first]) ++first;
  size_t last = now.size();
  while (last > first && now[last - 1] == original[last - 1]) --last;
  EXPECT_EQ(now.substr(first, last - first), "880, 69") << "only the moved gauge's position differs";
  // The save keeps the file's earlier content beside it as panel.cfg.bak.
  EXPECT_EQ(Read(folder.path / "panel.cfg.bak"), original);
  // After a save the saved panel is what later edits are compared with, so there is nothing left
  // to write.
  EXPECT_EQ(e.Control("edit save").body, "no change\n");
  // Added and given a parameter: new lines in their sections, the old one's own kept.
  const ApiReply add = e.Control("edit add 0 200 200 Signs");
  ASSERT_EQ(add.status, 200) << add.body;
  const ApiReply param = e.Control("edit param 3 20000");
  ASSERT_EQ(param.status, 200) << param.body;
  // One save writes both pending edits. The added gauge gets the next free number, 11 after
  // gauge10, and a size that the command did not give.
  const ApiReply more = e.Control("edit save");
  EXPECT_NE(more.body.find("+27: gauge11=VARN!Signs, 200, 200, 106, 28\n"), std::string::npos) << more.body;
  EXPECT_NE(more.body.find("+21: gauge05=VARN!Warnings, 120, 10, 31, 65, 20000\n"), std::string::npos) << more.body;
  // Refused: a bad line, and a file someone else changed meanwhile.
  EXPECT_EQ(e.Control("edit move 99 1 1").status, 400);
  std::ofstream(panel, std::ios::binary) << "changed\n";
  // The move is still accepted, because it only changes the live panel; the save is what compares
  // the file with the one read.
  ASSERT_EQ(e.Control("edit move 5 1 1").status, 200);
  const ApiReply refused = e.Control("edit save");
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("the file changed on disk since it was read"), std::string::npos) << refused.body;
}

TEST(LayoutEditor, IsOffWithoutEditAndNeedsThePanelFile) {
  Folder folder;
  const fs::path panel = folder.path / "panel.cfg";
  fs::copy_file(VARN_FIXTURES "/serve_panel.cfg", panel);
  const std::string original = Read(panel);
  {
    Editing e(panel, false);
    const ApiReply off = e.Control("edit move 0 5 5");
    EXPECT_EQ(off.status, 400);
    EXPECT_NE(off.body.find("the layout editor is off"), std::string::npos) << off.body;
  }
  // The session has ended with the block above, so this also covers anything it might have written
  // while stopping.
  EXPECT_EQ(Read(panel), original);
  const char* argv[] = {"varn-panel", "serve", "--edit"};
  // The arguments are read from index 2, after the program and command names, which leaves --edit
  // alone with no panel file to edit.
  EXPECT_THROW(ParseServeOptions(3, const_cast<char**>(argv), 2), UserError);
}
}  // namespace
