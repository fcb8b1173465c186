#include "tests/tsfhost/CallTimes.h"

namespace tesselin::tsfhost {

namespace {

CallTimes::Observer& CurrentObserver() {
  static CallTimes::Observer observer;
  return observer;
}

double Frequency() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return frequency;
}

// Calls into the text service nest (an edit session's end-edit inside a key
// call): only the outermost is reported, as the text service measures it.
thread_local int depth = 0;

}  // namespace

void CallTimes::Observe(Observer observer) { CurrentObserver() = std::move(observer); }

CallTimes::Timer::Timer(CallKind kind) : kind_(kind) {
  if (depth++ == 0) QueryPerformanceCounter(&start_);
}

CallTimes::Timer::~Timer() {
  if (--depth != 0 || !CurrentObserver()) return;
  LARGE_INTEGER end;
  QueryPerformanceCounter(&end);
  CurrentObserver()(static_cast<double>(end.QuadPart - start_.QuadPart) * 1000.0 / Frequency(), kind_);
}

}  // namespace tesselin::tsfhost
