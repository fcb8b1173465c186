/*
 * Exercises the background queue through its two public functions: tasks run in order, one at a
 * time and off the calling thread, and an exception in one task doesn't stop the next. The tasks
 * capture locals by reference, so each test waits for the queue to drain before it reads them.
 */
#include "textservice/win/BackgroundQueue.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace tesselin {
namespace {

TEST(RunInBackground, RunsTasksOneAtATimeInOrderOffTheCallingThread) {
  std::mutex lock;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> overlapped{0};
  std::atomic<int> onCaller{0};
  const DWORD caller = GetCurrentThreadId();
  for (int i = 0; i < 50; ++i) {
    RunInBackground([&, i] {
      // A nonzero previous value means another task was still running.
      if (running.fetch_add(1) != 0) overlapped.fetch_add(1);
      if (GetCurrentThreadId() == caller) onCaller.fetch_add(1);
      // Uneven durations give a later task the chance to overtake if tasks ran in parallel.
      if (i % 7 == 0) Sleep(1);
      {
        std::lock_guard guard(lock);
        order.push_back(i);
      }
      running.fetch_sub(1);
    });
  }
  ASSERT_TRUE(WaitForBackgroundWork(10000));
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_EQ(overlapped.load(), 0);
  EXPECT_EQ(onCaller.load(), 0);
}

TEST(RunInBackground, ATaskThatThrowsDoesNotStopTheQueue) {
  std::atomic<int> ran{0};
  RunInBackground([] { throw std::runtime_error("append failed"); });
  RunInBackground([&] { ran.fetch_add(1); });
  ASSERT_TRUE(WaitForBackgroundWork(10000));
  EXPECT_EQ(ran.load(), 1);
  // The queue accepts work again after it drained.
  RunInBackground([&] { ran.fetch_add(1); });
  ASSERT_TRUE(WaitForBackgroundWork(10000));
  EXPECT_EQ(ran.load(), 2);
}

}  // namespace
}  // namespace tesselin
