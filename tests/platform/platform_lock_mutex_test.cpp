/*
 * Tests NamedMutex, a lock named by a string that excludes other threads and processes through a
 * <name>.lock file in the runtime folder. The fixture points XDG_RUNTIME_DIR at a fresh temporary
 * folder, so each test gets its own lock files. acquire waits up to a timeout and reports
 * Acquired, TimedOut or Error. The lock is given up by release, by moving it to another object, by
 * destroying the object, or by ending the process.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/lock_mutex.hpp"
#include "platform_test_support.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::LockResult;
using platform::NamedMutex;

namespace {

class NamedMutexTest : public ::testing::Test {
 protected:
  platform_test::TempDir runtime_;
  // Declared after runtime_, so the folder exists before its path goes into the environment.
  platform_test::ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
};

// Runs `body` in a child process and answers its exit status.
template <typename Body>
int inChild(Body body) {
  const pid_t pid = fork();
  // The child leaves through _exit, which skips the exit handlers and static destructors copied
  // from the parent, and the body's return becomes the exit status.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that did not exit normally, for instance one killed by a signal, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(NamedMutexTest, ExcludesAnotherThreadUntilReleased) {
  NamedMutex mine("SCENDRA_INIT_MUTEX");
  ASSERT_EQ(mine.acquire(0ms), LockResult::Acquired);
  EXPECT_TRUE(fs::exists(runtime_.path() / "SCENDRA_INIT_MUTEX.lock"));

  auto attempt = [](std::chrono::milliseconds timeout) {
    // Each attempt uses a fresh object on a new thread, so exclusion holds between separate
    // objects.
    return std::async(std::launch::async, [timeout] { return NamedMutex("SCENDRA_INIT_MUTEX").acquire(timeout); });
  };
  EXPECT_EQ(attempt(0ms).get(), LockResult::TimedOut);
  EXPECT_EQ(attempt(30ms).get(), LockResult::TimedOut);

  // A waiter that is already waiting gets the mutex once it is released.
  std::promise<void> waiting;
  auto waiter = std::async(std::launch::async, [&waiting] {
    NamedMutex other("SCENDRA_INIT_MUTEX");
    // Signalled before acquire starts, so the release below comes while the waiter is waiting or
    // about to wait.
    waiting.set_value();
    return other.acquire(10'000ms);
  });
  waiting.get_future().wait();
  mine.release();
  EXPECT_FALSE(mine.held());
  EXPECT_EQ(waiter.get(), LockResult::Acquired);

  // The waiter's object is gone, so its lock is too.
  EXPECT_EQ(mine.acquire(0ms), LockResult::Acquired);
}

TEST_F(NamedMutexTest, ExcludesAnotherProcessUntilReleased) {
  NamedMutex mine("shared");
  ASSERT_EQ(mine.acquire(0ms), LockResult::Acquired);
  // The LockResult becomes the child's exit status, and inChild reads it back.
  auto childAcquire = [] { return static_cast<int>(NamedMutex("shared").acquire(20ms)); };
  EXPECT_EQ(inChild(childAcquire), static_cast<int>(LockResult::TimedOut));
  mine.release();
  EXPECT_EQ(inChild(childAcquire), static_cast<int>(LockResult::Acquired));

  // The other way round: a child holds it until told to let go.
  int toChild[2];
  int fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    NamedMutex held("shared");
    const char locked = held.acquire(0ms) == LockResult::Acquired ? 'y' : 'n';
    char go = 0;
    // The child reports whether it locked and then blocks until the parent writes. Exit status 2
    // marks a failed pipe exchange.
    if (write(fromChild[1], &locked, 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(2);
    _exit(0);  // ending the process drops the lock
  }
  char locked = 0;
  ASSERT_EQ(read(fromChild[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  EXPECT_EQ(mine.acquire(20ms), LockResult::TimedOut);
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  // The long timeout covers the time the child needs to exit after the parent's go.
  EXPECT_EQ(mine.acquire(10'000ms), LockResult::Acquired);
  waitpid(pid, nullptr, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
}

TEST_F(NamedMutexTest, NamesAreIndependentAndReacquiringIsHarmless) {
  NamedMutex a("alpha");
  NamedMutex b("beta");
  EXPECT_EQ(a.acquire(0ms), LockResult::Acquired);
  EXPECT_EQ(b.acquire(0ms), LockResult::Acquired);
  // Acquiring again through an object that already holds the lock still reports Acquired.
  EXPECT_EQ(a.acquire(0ms), LockResult::Acquired);
  a.release();
  EXPECT_EQ(NamedMutex("alpha").acquire(0ms), LockResult::Acquired);

  // Ownership moves with the object.
  NamedMutex moved = std::move(b);
  EXPECT_TRUE(moved.held());
  // After the move the lock is still held, so a new object times out.
  EXPECT_EQ(NamedMutex("beta").acquire(0ms), LockResult::TimedOut);
}

TEST_F(NamedMutexTest, ErrorsAreReportedAsErrors) {
  // Empty names, ".", ".." and names with a slash are all rejected with invalid_argument.
  for (const char *name : {"", ".", "..", "a/b"}) {
    NamedMutex bad(name);
    EXPECT_EQ(bad.acquire(0ms), LockResult::Error) << '"' << name << '"';
    EXPECT_EQ(bad.lastError(), std::errc::invalid_argument);
  }
  // A runtime folder that cannot be made.
  platform_test::ScopedEnv env("XDG_RUNTIME_DIR", "/proc/no-such-place");
  NamedMutex unreachable("x");
  EXPECT_EQ(unreachable.acquire(0ms), LockResult::Error);
  // Only checks that some error code is set, not which one.
  EXPECT_TRUE(unreachable.lastError());
}

}  // namespace
