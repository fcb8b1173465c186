#pragma once
// The host's own record of how long the text service's timed calls took.
// A text service switches itself off for the rest of the process after one
// call of a second or three of 150 ms within a minute; on a machine that is
// overloaded this can happen to ordinary typing, and a test that compares the
// text with the engine's corrections must tell that apart from a fault.
#include <windows.h>

#include <cstdint>

namespace tesselin::tsfhost {

class SlowCalls {
 public:
  // Starts timing one call; the destructor records it.
  class Timer {
   public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    LARGE_INTEGER start_{};
  };

  // Whether the calls timed since the last Reset would have switched a text
  // service off by that rule.
  static bool WouldHaveBraked();
  static void Reset();

 private:
  static void Record(double milliseconds);
};

}  // namespace tesselin::tsfhost
