/*
 * Checks which manifest texts ParseManifest accepts and what it makes of an accepted one. Valid
 * version, URL, digest and signature constants are joined into four lines, and each case changes
 * one aspect of that text, so a wrong verdict points to a single rule. A table covers acceptance
 * alone; a second test compares the parsed fields, the decoded signature bytes and the message
 * rebuilt for signing, for both kinds of line end.
 */
#include "updater/Manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselin {
namespace {

const std::string kVersion = "2026.12.21.1200";
const std::string kUrl = "https://downloads.example.org/Tesselin-Setup.exe";
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// Every byte value pattern once per nibble position, high nibble first.
const std::string kSignature =
    "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0"
    "ffeeddccbbaa99887766554433221100f0e1d2c3b4a5968778695a4b3c2d1e0f";

// The line end goes after the first three lines only. A case that wants the signature line
// terminated adds that ending itself.
std::string Lines(const std::string& version, const std::string& url, const std::string& digest,
                  const std::string& signature, const std::string& end = "\n") {
  return version + end + url + end + digest + end + signature;
}

// Digits pass through unchanged, so only the letters a to f make the result differ from the
// original hexadecimal text.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct ManifestCase {
  const char* name;
  std::string bytes;
  bool accepted;
};

// The limits on a version apply to each component's value and not to its digit count:
// 0018446744073709551615 has 22 digits but still fits in 64 bits. A single carriage return is
// dropped only directly before a line feed, so a second one, or one at the very end, stays in the
// line and spoils it.
TEST(ParseManifest, FollowsTheLineRules) {
  // This text is 258 bytes long: 15 for the version, 48 for the URL, 64 for the digest, 128 for
  // the signature and 3 line feeds. The long URL therefore gets a question mark and 3837 filler
  // characters to reach 4096.
  const std::string valid = Lines(kVersion, kUrl, kDigest, kSignature);
  // A URL long enough to bring the whole manifest to 4096 bytes.
  const std::string longUrl = kUrl + "?" + std::string(4096 - valid.size() - 1, 'q');
  const ManifestCase cases[] = {
      {"four lines, no line feed at the end", valid, true},
      {"trailing line feed", valid + "\n", true},
      {"empty fifth line", valid + "\n\n", false},
      {"carriage returns before every line feed", Lines(kVersion, kUrl, kDigest, kSignature, "\r\n") + "\r\n", true},
      {"two carriage returns: one stays in the version",
       kVersion + "\r\r\n" + kUrl + "\n" + kDigest + "\n" + kSignature, false},
      {"carriage return ending the last line without a line feed", valid + "\r", false},
      {"three lines", kVersion + "\n" + kUrl + "\n" + kDigest + "\n", false},
      {"five lines", valid + "\nextra", false},
      {"empty input", "", false},
      {"empty version", Lines("", kUrl, kDigest, kSignature), false},
      {"lettered version", Lines("1.2a", kUrl, kDigest, kSignature), false},
      {"version with a space", Lines("1.2 ", kUrl, kDigest, kSignature), false},
      {"version of dots only", Lines("..", kUrl, kDigest, kSignature), true},
      {"component of 2^64 - 1", Lines("18446744073709551615.1", kUrl, kDigest, kSignature), true},
      {"component of 2^64 (would wrap to 0)", Lines("18446744073709551616", kUrl, kDigest, kSignature), false},
      {"last component past 64 bits", Lines("2026.1.99999999999999999999", kUrl, kDigest, kSignature), false},
      {"leading zeros before 2^64 - 1", Lines("0018446744073709551615", kUrl, kDigest, kSignature), true},
      {"http URL", Lines(kVersion, "http://downloads.example.org/Setup.exe", kDigest, kSignature), false},
      {"upper-case scheme", Lines(kVersion, "HTTPS://downloads.example.org/Setup.exe", kDigest, kSignature), false},
      {"URL of exactly https://", Lines(kVersion, "https://", kDigest, kSignature), true},
      {"URL shorter than 8 bytes", Lines(kVersion, "https:/", kDigest, kSignature), false},
      {"digest of 63 characters", Lines(kVersion, kUrl, kDigest.substr(1), kSignature), false},
      {"digest of 65 characters", Lines(kVersion, kUrl, kDigest + "0", kSignature), false},
      {"upper-case digest (refused later, by the download)", Lines(kVersion, kUrl, Upper(kDigest), kSignature), true},
      {"upper-case signature", Lines(kVersion, kUrl, kDigest, Upper(kSignature)), false},
      {"one upper-case signature digit", Lines(kVersion, kUrl, kDigest, kSignature.substr(0, 127) + "F"), false},
      {"signature with a non-hexadecimal digit", Lines(kVersion, kUrl, kDigest, kSignature.substr(0, 127) + "g"),
       false},
      {"signature of 127 characters", Lines(kVersion, kUrl, kDigest, kSignature.substr(1)), false},
      {"signature of 130 characters", Lines(kVersion, kUrl, kDigest, kSignature + "00"), false},
      {"exactly 4096 bytes", Lines(kVersion, longUrl, kDigest, kSignature), true},
      {"4097 bytes", Lines(kVersion, longUrl + "q", kDigest, kSignature), false},
  };
  // Guards the two size cases: if a constant changed and the sum no longer came to 4096, they
  // would stop testing the boundary.
  ASSERT_EQ(Lines(kVersion, longUrl, kDigest, kSignature).size(), 4096u);
  for (const ManifestCase& c : cases) {
    // Only acceptance is compared, since a refused manifest yields an empty optional without a
    // reason.
    EXPECT_EQ(ParseManifest(c.bytes).has_value(), c.accepted) << c.name;
  }
}

// Parses the same content with both line ends and expects equal fields, so no carriage return may
// remain in a value.
TEST(ParseManifest, KeepsTheLinesAsReadAndDecodesTheSignatureHighNibbleFirst) {
  for (const char* end : {"\n", "\r\n"}) {
    const std::optional<UpdateOffer> offer = ParseManifest(Lines(kVersion, kUrl, kDigest, kSignature, end) + end);
    ASSERT_TRUE(offer) << "line end " << (end[0] == '\r' ? "CR LF" : "LF");
    EXPECT_EQ(offer->version, kVersion);
    EXPECT_EQ(offer->url, kUrl);
    EXPECT_EQ(offer->sha256, kDigest);
    // Two hexadecimal digits make one byte, so 128 digits give 64 bytes.
    ASSERT_EQ(offer->signature.size(), 64u);
    EXPECT_EQ(offer->signature[0], 0x00);
    EXPECT_EQ(offer->signature[1], 0x11);
    // The digits 0 and f tell the nibble orders apart: high nibble first gives 0x0f, the reverse
    // would give 0xf0. Bytes such as 0x00, 0x11 and 0xff read the same either way.
    EXPECT_EQ(offer->signature[16], 0x0f);
    EXPECT_EQ(offer->signature[17], 0x1e);
    // Byte 32 comes from digits 64 and 65, the start of the constant's second half.
    EXPECT_EQ(offer->signature[32], 0xff);
    EXPECT_EQ(offer->signature[63], 0x0f);
    // Carriage returns are not part of what the signature covers.
    EXPECT_EQ(SignedManifestMessage(*offer), kVersion + "\n" + kUrl + "\n" + kDigest);
  }
}

}  // namespace
}  // namespace tesselin
