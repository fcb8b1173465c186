// One GET over HTTPS with WinHTTP, the body held in memory, within time
// limits that a stalled or trickling server cannot stretch.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "updater/TransferLimits.h"
#include "updater/UpdateFailure.h"

namespace tesselin {

// The whole body of a 200 answer, or why not: a URL that is not https://
// (kBadAddress), a connection or certificate failure (kConnection), a step
// or the whole request out of time (kTimeout), another status or a redirect
// that limits do not follow (kStatus), a body larger than maxBytes
// (kTooLarge), a read that failed or a body shorter than its announced
// length (kCutShort). Certificate revocation is checked; a certificate
// whose revocation status cannot be found out is taken without it (one
// more attempt within the same deadline), a revoked one is not. The
// calling thread returns by the limits' deadline even when the server
// never answers. No other retry.
UpdateOutcome<std::string> HttpsGet(std::wstring_view url, size_t maxBytes, const TransferLimits& limits);

}  // namespace tesselin
