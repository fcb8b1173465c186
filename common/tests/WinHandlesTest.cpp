#include "common/win/WinHandles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tesselin {
namespace {

// What the recording owner released, in order; each release also sets an
// error code of its own, as a failing platform release does.
std::vector<int>* releasedLog = nullptr;
constexpr DWORD kReleaseError = ERROR_ACCESS_DENIED;
void RecordRelease(int* value) {
  releasedLog->push_back(*value);
  SetLastError(kReleaseError);
}
using RecordingOwner = UniqueResource<int*, &RecordRelease>;

class OwnerTest : public ::testing::Test {
 protected:
  void SetUp() override { releasedLog = &released; }
  void TearDown() override { releasedLog = nullptr; }

  int one = 1, two = 2;
  std::vector<int> released;
};

// The error a caller reads after a failed call, with an owner released in between.
constexpr DWORD kCallerError = ERROR_FILE_NOT_FOUND;

TEST_F(OwnerTest, EveryWayOfReleasingKeepsTheCallersLastError) {
  struct Case {
    const char* name;
    std::function<void(int*, int*)> release;  // checks the code after each release
  };
  const Case cases[] = {
      {"end of scope",
       [](int* a, int*) {
         {
           RecordingOwner owner(a);
           SetLastError(kCallerError);
         }
         EXPECT_EQ(GetLastError(), kCallerError);
       }},
      {"reset",
       [](int* a, int*) {
         RecordingOwner owner(a);
         SetLastError(kCallerError);
         owner.Reset();
         EXPECT_EQ(GetLastError(), kCallerError);
       }},
      {"reset to another",
       [](int* a, int* b) {
         RecordingOwner owner(a);
         SetLastError(kCallerError);
         owner.Reset(b);
         EXPECT_EQ(GetLastError(), kCallerError);
       }},
      {"move-assigned over",
       [](int* a, int* b) {
         RecordingOwner owner(a);
         RecordingOwner other(b);
         SetLastError(kCallerError);
         owner = std::move(other);
         EXPECT_EQ(GetLastError(), kCallerError);
       }},
      {"slot lent out again",
       [](int* a, int*) {
         RecordingOwner owner(a);
         SetLastError(kCallerError);
         static_cast<void>(owner.Receive());
         EXPECT_EQ(GetLastError(), kCallerError);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    released.clear();
    c.release(&one, &two);
    EXPECT_FALSE(released.empty()) << "something was released";
  }
}

TEST_F(OwnerTest, EachResourceIsReleasedOnceAndTheOldOneFirst) {
  {
    RecordingOwner owner(&one);
    RecordingOwner other(&two);
    owner = std::move(other);
    EXPECT_EQ(released, std::vector<int>{1}) << "the one replaced goes at once";
    EXPECT_FALSE(other.Valid());
    EXPECT_EQ(owner.Get(), &two);
  }
  EXPECT_EQ(released, (std::vector<int>{1, 2})) << "the moved-from owner releases nothing";

  released.clear();
  {
    RecordingOwner owner(&one);
    owner.Reset(&two);
    EXPECT_EQ(released, std::vector<int>{1});
    int* taken = owner.Release();
    EXPECT_EQ(taken, &two);
    EXPECT_FALSE(owner.Valid());
  }
  EXPECT_EQ(released, std::vector<int>{1}) << "what was given up is not released";
}

// A platform release that fails (no view at that address) sets its own code;
// through an owner, the caller's code survives it.
TEST(PlatformOwnerTest, AFailedPlatformReleaseKeepsTheCallersLastError) {
  int notAView = 0;
  SetLastError(kCallerError);
  ASSERT_FALSE(UnmapViewOfFile(&notAView));
  ASSERT_NE(GetLastError(), kCallerError) << "the bare call changes the code";

  {
    MappedView view(&notAView);
    SetLastError(kCallerError);
  }
  EXPECT_EQ(GetLastError(), kCallerError);
}

TEST(PlatformOwnerTest, KernelHandleOwnersTreatBothFailureValuesAsNone) {
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).Valid());
  EXPECT_FALSE(UniqueHandle(nullptr).Valid());
  EXPECT_FALSE(FolderChangeWatch(INVALID_HANDLE_VALUE).Valid());
  UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event.Valid());
  const HANDLE raw = event.Get();
  UniqueHandle moved(std::move(event));
  EXPECT_EQ(moved.Get(), raw);
  EXPECT_TRUE(SetEvent(moved.Get())) << "the handle stays open across the move";
}

// The hold gives the mutex back before closing its handle: a handle closed
// first would leave the mutex owned for as long as the holding thread lives.
TEST(PlatformOwnerTest, AMutexHoldGivesTheMutexBackWhileItsThreadLivesOn) {
  const std::wstring name = L"Local\\TesselinOwnerTest-" + std::to_wstring(GetCurrentProcessId());
  // Kept open here, so that the mutex outlives the hold's handle.
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, name.c_str()));
  UniqueHandle dropped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle finish(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(mutex.Valid() && dropped.Valid() && finish.Valid());
  bool held = false;
  DWORD errorAfterDrop = 0;
  std::thread holder([&] {
    {
      NamedMutexHold hold(name.c_str(), 0);
      held = hold.Held();
      SetLastError(kCallerError);
    }
    errorAfterDrop = GetLastError();
    SetEvent(dropped.Get());
    WaitForSingleObject(finish.Get(), INFINITE);
  });
  WaitForSingleObject(dropped.Get(), INFINITE);

  const DWORD wait = WaitForSingleObject(mutex.Get(), 0);
  if (wait == WAIT_OBJECT_0) ReleaseMutex(mutex.Get());
  SetEvent(finish.Get());
  holder.join();

  EXPECT_TRUE(held);
  EXPECT_EQ(errorAfterDrop, kCallerError);
  EXPECT_EQ(wait, WAIT_OBJECT_0) << "free for another thread at once, not owned or abandoned";
}

}  // namespace
}  // namespace tesselin
