// Runs part of a test as an unprivileged user.  CI runs as root, which may
// write any file, so a test of file permissions does its work in a forked
// child that first drops to user and group 65534 (nobody, nogroup).  Run by
// an ordinary user, the child keeps that user.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

constexpr uid_t kUnprivilegedId = 65534;

// Hands folder to the unprivileged user when the test runs as root, so the
// child owns what it works in.
inline void HandToUnprivileged(const std::string& folder) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(folder.c_str(), kUnprivilegedId, kUnprivilegedId), 0) << folder;
}

// Runs body in the child; its EXPECT and ASSERT failures are printed there
// and make the child, and so the test, fail.
inline void RunUnprivileged(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0) << "fork failed";
  if (pid == 0) {
    if (geteuid() == 0) {
      // setgroups may be refused in a user namespace; the ids still change.
      (void)setgroups(0, nullptr);
      if (setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0 || geteuid() == 0) {
        std::fprintf(stderr, "cannot drop to user %u\n", static_cast<unsigned>(kUnprivilegedId));
        std::fflush(nullptr);
        _exit(2);
      }
    }
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (see its output above)";
}
