#pragma once
// How long the text service's key and edit calls took, for tests that must
// tell an overloaded machine from a fault and for the keystroke benchmark.
// The host times each outermost call it makes into the text service's key and
// text-edit sinks, and each queued edit session it runs later outside such a
// call, and hands the length and kind to the observer; set and called on the
// host's thread.
#include <windows.h>

#include <functional>

namespace tesselin::tsfhost {

enum class CallKind {
  SinkCall,       // a key or text-edit sink call, with all it runs synchronously
  QueuedSession,  // an edit session the document granted after the call that asked
};

class CallTimes {
 public:
  using Observer = std::function<void(double milliseconds, CallKind kind)>;
  // An empty observer stops the reports.
  static void Observe(Observer observer);

  // Times one call; the destructor reports it unless it ran inside another.
  class Timer {
   public:
    explicit Timer(CallKind kind = CallKind::SinkCall);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

   private:
    CallKind kind_;
    LARGE_INTEGER start_{};
  };
};

}  // namespace tesselin::tsfhost
