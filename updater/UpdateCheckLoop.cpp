#include "updater/UpdateCheckLoop.h"

#include <string>

namespace tesselin {

void RunUpdateCheckLoop(UpdateCheckHost& host, const CheckTiming& timing) {
  CheckerWaitEnd end = host.WaitForWake(timing.firstDelayMs);
  bool checked = false;
  uint64_t lastCheckStart = 0;
  std::optional<std::string> announced;
  while (end != CheckerWaitEnd::kStop) {
    const uint64_t now = host.NowMs();
    if (end == CheckerWaitEnd::kTimedOut || !checked || now - lastCheckStart >= timing.wakeSpacingMs) {
      // The turn counts even when checking is switched off, so that opening
      // the menu does not make up for it.
      checked = true;
      lastCheckStart = now;
      if (host.IsCheckForUpdates()) {
        std::optional<UpdateOffer> offer = host.CheckForNewerUpdate();
        if (offer && offer->version != announced && host.StoreOffer(*offer)) {
          announced = offer->version;
          host.AnnounceOffer();
        }
      }
    }
    end = host.WaitForWake(timing.intervalMs);
  }
}

}  // namespace tesselin
