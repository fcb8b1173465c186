#pragma once
// How long the text service's key and edit calls took, for tests that must
// tell an overloaded machine from a fault. The host times each outermost call
// it makes into the text service's key and text-edit sinks and hands the
// length to the observer; set and called on the host's thread.
#include <windows.h>

#include <functional>

namespace tesselin::tsfhost {

class CallTimes {
 public:
  using Observer = std::function<void(double milliseconds)>;
  // An empty observer stops the reports.
  static void Observe(Observer observer);

  // Times one call; the destructor reports it unless it ran inside another.
  class Timer {
   public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    LARGE_INTEGER start_{};
  };
};

}  // namespace tesselin::tsfhost
