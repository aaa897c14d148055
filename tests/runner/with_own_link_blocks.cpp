// with_own_link_blocks COMMAND [ARG...]: runs a test that is not a gtest
// program (the soak, the browser cockpit's soak, the fuzz replays) with
// display link blocks of its own, as the gtest programs have them
// (tests/process_isolation.cpp): a fresh VARN_LINK_NAMESPACE for the command
// and everything it starts, and that namespace's blocks removed when it
// ends. The exit status is the command's (128 + the signal when one ended
// it); 1 when it could not be started.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "process_isolation.h"

namespace {
pid_t child = -1;

// A stop asked of the runner (CTest's timeout, Ctrl-C) goes to the command,
// and the blocks are still removed after it ends.
void Forward(int signal) {
  if (child > 0) kill(child, signal);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: with_own_link_blocks COMMAND [ARG...]\n");
    return 2;
  }
  const std::string ns = UseOwnLinkNamespace("c");
  struct sigaction forward = {};
  forward.sa_handler = Forward;
  sigemptyset(&forward.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &forward, nullptr);
  child = fork();
  if (child < 0) {
    std::perror("with_own_link_blocks: fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "with_own_link_blocks: cannot run %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("with_own_link_blocks: waitpid");
      return 1;
    }
  }
  const std::string left = RemoveOwnLinkBlocks();
  if (!left.empty()) std::fprintf(stderr, "with_own_link_blocks: %s\n", left.c_str());
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
