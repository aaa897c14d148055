// The machine-wide lock of every test step that opens or removes the display
// link blocks. The blocks have fixed names shared by the whole machine, so
// two test runs at once (a plain and a sanitized build, two checkouts) would
// otherwise delete or overwrite each other's blocks. CTest's RESOURCE_LOCK
// only keeps apart the tests of one ctest run; this lock is an flock on one
// fixed file, VARN_LINK_TEST_LOCK, which CMake also hands to flock(1) for the
// `varn-link remove` steps before and after the link tests.
//
// The file is not /tmp/varn-link-blocks.lock, which people wrap whole ctest
// runs in: a test taking the lock its own run is wrapped in would wait for
// itself.
//
// On Windows the blocks live in the session's namespace (under wine, the
// prefix's), not the machine's, and the lock does nothing.
#pragma once

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

class LinkBlockLock {
 public:
  // Waits until the lock is held.
  LinkBlockLock() {
#if !defined(_WIN32)
    // Created readable for every user, as flock(1) makes it; opened without
    // O_CREAT where another user made it (a sticky /tmp refuses that).
    fd_ = open(VARN_LINK_TEST_LOCK, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) fd_ = open(VARN_LINK_TEST_LOCK, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int locked = -1;
    while (fd_ >= 0 && (locked = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = locked == 0;
#endif
  }
  ~LinkBlockLock() {
#if !defined(_WIN32)
    if (fd_ >= 0) close(fd_);  // releases the lock
#endif
  }
  LinkBlockLock(const LinkBlockLock&) = delete;
  LinkBlockLock& operator=(const LinkBlockLock&) = delete;

  // False when the lock file could not be opened or locked (the test fails).
  bool held() const {
#if defined(_WIN32)
    return true;
#else
    return held_;
#endif
  }

 private:
  int fd_ = -1;
  bool held_ = false;
};
