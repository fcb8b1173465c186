// One GET over HTTPS with WinHTTP, the body held in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin {

// The body of a 200 answer, or nothing: a URL that is not https://, a
// connection or certificate failure, another status, or a body larger than
// maxBytes. A body cut short reads like a whole one; the caller's
// signature or digest check decides about it. No time-outs beyond the
// platform's, no retry.
std::optional<std::string> HttpsGet(std::wstring_view url, size_t maxBytes);

}  // namespace tesselin
