// How long one HTTPS request may take. Each step (name lookup, connect,
// send, each wait for data) has its own time-out, and the whole request a
// deadline that grows with what has arrived, so that a server trickling
// bytes cannot hold the request open: it must keep at least a minimum
// average rate after a fixed allowance.
#pragma once

#include <cstdint>

namespace tesselin {

struct TransferLimits {
  uint32_t stepTimeoutMs;
  uint64_t allowanceMs;        // the whole request when nothing counts for rate
  uint64_t minBytesPerSecond;  // 0: the allowance is the whole deadline
  bool followRedirects;

  // Milliseconds from the request's start by which more than received
  // bytes must have arrived (or the request have ended).
  uint64_t DeadlineMs(uint64_t received) const {
    return allowanceMs + (minBytesPerSecond == 0 ? 0 : received * 1000 / minBytesPerSecond);
  }
};

// The manifest is at most 4 KiB: well under a minute in all, and a
// redirect is refused (the manifest URL is built in, so a redirect is not
// ours to follow).
inline constexpr TransferLimits kManifestLimits{10000, 20000, 0, false};
// The installer (at most 64 MiB): a minute's allowance, then 32 KiB/s on
// average, which a 64 MiB installer meets in 35 minutes. Its bytes are
// checked against the signed digest, so a redirect (a mirror) may be
// followed.
inline constexpr TransferLimits kInstallerLimits{30000, 60000, 32768, true};

}  // namespace tesselin
