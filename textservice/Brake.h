// The slow-call brake: after one very slow framework call, or a burst of slow
// ones, the text service gets out of the way for the rest of the process.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <shared_mutex>

namespace tesselin {

// Time sources of the brake: a high-resolution counter for call durations and
// a millisecond tick count for the one-minute window.
class BrakeClock {
 public:
  virtual ~BrakeClock() = default;
  virtual int64_t Counter() const = 0;
  virtual int64_t Frequency() const = 0;
  virtual uint64_t TickCount() const = 0;
};

// The performance counter and GetTickCount64 (steady clock natively).
const BrakeClock& SystemBrakeClock();

// The tick counts of the last three slow calls.
class SlowCallRing {
 public:
  // Records a slow call at tick; true when it is the third within a minute.
  bool RecordSlowCall(uint64_t tick);

 private:
  std::shared_mutex lock_;
  std::array<uint64_t, 3> ticks_{};
  size_t index_ = 0;
};

class Brake {
 public:
  explicit Brake(const BrakeClock& clock) : clock_(clock) {}

  bool Engaged() const { return engaged_.load(); }
  void Engage() { engaged_.exchange(true); }
  // Judges one finished outermost call of the given length.
  void JudgeCall(double milliseconds);
  const BrakeClock& Clock() const { return clock_; }

 private:
  const BrakeClock& clock_;
  std::atomic<bool> engaged_{false};
  SlowCallRing ring_;
};

// The brake of this process.
Brake& ProcessBrake();
inline bool BrakeEngaged() { return ProcessBrake().Engaged(); }
inline void EngageBrake() { ProcessBrake().Engage(); }
// Excuses the current outermost timed call on this thread from measurement.
void ExemptFromBrake();

// Measures one framework call; only the outermost timed call of a thread counts.
class BrakeTimer {
 public:
  explicit BrakeTimer(Brake& brake = ProcessBrake());
  ~BrakeTimer();
  BrakeTimer(const BrakeTimer&) = delete;
  BrakeTimer& operator=(const BrakeTimer&) = delete;

 private:
  Brake& brake_;
  int64_t start_ = 0;
  bool outermost_ = false;
};

}  // namespace tesselin
