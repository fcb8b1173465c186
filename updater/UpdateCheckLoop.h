// The periodic update check's timing: the first check about a minute after
// start (sooner when woken), then every three hours, and a wake-up (the tray
// menu opening) checks again at most once per 15 minutes.
#pragma once

#include <cstdint>
#include <optional>

#include "updater/UpdateOffer.h"

namespace tesselin {

inline constexpr uint32_t kFirstCheckDelayMs = 60000;
inline constexpr uint64_t kWakeCheckSpacingMs = 900000;
inline constexpr uint32_t kCheckIntervalMs = 10800000;

// The three spans above; tests of the real thread shorten them.
struct CheckTiming {
  uint32_t firstDelayMs = kFirstCheckDelayMs;
  uint64_t wakeSpacingMs = kWakeCheckSpacingMs;
  uint32_t intervalMs = kCheckIntervalMs;
};

// How a wait of the checker ended. kStop ends the loop; the product's wait
// never gives it (its thread lives as long as the process).
enum class CheckerWaitEnd { kWoken, kTimedOut, kStop };

// What the loop needs from its surroundings: the clock, the wake-up wait,
// the setting, the network check, the offer store and the window.
class UpdateCheckHost {
 public:
  virtual ~UpdateCheckHost() = default;
  virtual uint64_t NowMs() = 0;
  virtual CheckerWaitEnd WaitForWake(uint32_t timeoutMs) = 0;
  virtual bool IsCheckForUpdates() = 0;
  virtual std::optional<UpdateOffer> CheckForNewerUpdate() = 0;
  // False when the store keeps what it has (an offer at least as new).
  virtual bool StoreOffer(const UpdateOffer& offer) = 0;
  virtual void AnnounceOffer() = 0;
};

// The checker thread's body. Each version is stored and announced once: an
// offer of the version announced last is left alone, and one the store
// refuses is not announced.
void RunUpdateCheckLoop(UpdateCheckHost& host, const CheckTiming& timing = CheckTiming{});

}  // namespace tesselin
