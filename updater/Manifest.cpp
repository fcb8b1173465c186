#include "updater/Manifest.h"

#include <vector>

#include "updater/Version.h"

namespace tesselin {
namespace {

constexpr size_t kManifestLines = 4;
constexpr size_t kDigestChars = 64;
constexpr size_t kSignatureChars = 128;
constexpr std::string_view kHttpsPrefix = "https://";

// Splits at line feeds, dropping one carriage return before each. Stops
// once one line more than a manifest has is collected, which is enough to
// reject it.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  // The views point into the caller's bytes and are valid only as long as those are.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (lines.size() <= kManifestLines) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      // A last line without a line feed counts only if it has bytes: "a\n" is one line, "a\n\n" is
      // two. It also keeps a carriage return at its end.
      if (start < bytes.size()) lines.push_back(bytes.substr(start));
      break;
    }
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

int LowerHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::vector<unsigned char>> DecodeSignature(std::string_view text) {
  // Beyond the length itself, this makes the count even, so text[i + 1] below stays in range.
  if (text.size() != kSignatureChars) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = LowerHexValue(text[i]);
    const int low = LowerHexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // The first character is the high half: "1e" becomes 1 << 4 | 14, which is 0x1e.
    bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return bytes;
}

}  // namespace

bool IsManifestVersion(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  // A component past 64 bits would compare as some other number.
  return VersionComponentsFit(text);
}

std::optional<UpdateOffer> ParseManifest(std::string_view bytes) {
  if (bytes.size() > kManifestMaxBytes) return std::nullopt;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (lines.size() != kManifestLines) return std::nullopt;
  if (!IsManifestVersion(lines[0])) return std::nullopt;
  if (lines[1].size() < kHttpsPrefix.size() || !lines[1].starts_with(kHttpsPrefix)) return std::nullopt;
  // Only the length: the download compares the digest byte for byte, so a
  // digest in another spelling is refused there.
  if (lines[2].size() != kDigestChars) return std::nullopt;
  std::optional<std::vector<unsigned char>> signature = DecodeSignature(lines[3]);
  if (!signature) return std::nullopt;
  return UpdateOffer{std::string(lines[0]), std::string(lines[1]), std::string(lines[2]), std::move(*signature)};
}

std::string SignedManifestMessage(const UpdateOffer& offer) {
  std::string message;
  message.reserve(offer.version.size() + offer.url.size() + offer.sha256.size() + 2);
  message += offer.version;
  message += '\n';
  message += offer.url;
  message += '\n';
  message += offer.sha256;
  return message;
}

}  // namespace tesselin
