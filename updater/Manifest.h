// The update manifest: four lines, read as bytes, signed by the publisher.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "updater/UpdateOffer.h"

namespace tesselin {

// A longer manifest is refused before it is read.
inline constexpr size_t kManifestMaxBytes = 4096;

// The version line's rule: not empty, only the digits 0 to 9 and dots, and
// no component over 2^64 - 1.
bool IsManifestVersion(std::string_view text);

// The offer when the bytes hold exactly four lines that each follow their
// rule; nothing otherwise. The signature is not checked here.
std::optional<UpdateOffer> ParseManifest(std::string_view bytes);

// The bytes the signature covers: version, url and digest joined by line
// feeds, with no line feed at the end.
std::string SignedManifestMessage(const UpdateOffer& offer);

}  // namespace tesselin
