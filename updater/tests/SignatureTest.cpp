// The digest and the manifest signature, with CNG, against signatures made
// by OpenSSL (sign-manifest at test time) and by CNG itself.
#include <gtest/gtest.h>

#include <string>

#include "updater/Manifest.h"
#include "updater/tests/UpdaterTestSupport.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin {
namespace {

using testing::TestPrivateKey;
using testing::TestPublicKey;

TEST(Sha256Hex, GivesTheLowerCaseDigest) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Fed in uneven pieces, the stream gives the same digest.
  Sha256Stream stream;
  const std::string million(1000000, 'a');
  // 77777 is 1215 blocks of 64 bytes and 17 more, so pieces end inside a SHA-256 block and the
  // stream must carry the rest over. The thirteenth piece starts at 933324, and substr cuts it to
  // the 66676 bytes left.
  for (size_t at = 0; at < million.size(); at += 77777) stream.Add(std::string_view(million).substr(at, 77777));
  EXPECT_EQ(stream.FinishHex(), Sha256Hex(million));
}

// An unreadable file gives an empty string, so each caller asserts that the manifest parses before
// it relies on it.
std::string ToolSignedManifest() {
  return testing::ReadWholeFile(testing::TestServer::Get().LocalPath("signed/update.txt")).value_or("");
}

TEST(VerifyManifestSignature, AcceptsWhatSignManifestSigned) {
  const std::string manifest = ToolSignedManifest();
  const std::optional<UpdateOffer> offer = ParseManifest(manifest);
  ASSERT_TRUE(offer) << manifest;
  EXPECT_EQ(offer->version, "2099.1.1.0");
  EXPECT_TRUE(VerifyManifestSignature(*offer, TestPublicKey()));
}

TEST(VerifyManifestSignature, AcceptsWhatCngSignedWithTheSameKey) {
  const std::vector<unsigned char> privateKey = TestPrivateKey();
  // The digest is taken from the version text, so both fields differ each round, giving twenty
  // different manifests, each with its own signature.
  for (int n = 0; n < 20; ++n) {
    const std::string version = "1.2." + std::to_string(n);
    const std::optional<UpdateOffer> offer = ParseManifest(
        testing::SignManifest(version, "https://example.org/setup.exe", Sha256Hex(version), privateKey));
    ASSERT_TRUE(offer);
    EXPECT_TRUE(VerifyManifestSignature(*offer, TestPublicKey())) << version;
  }
}

// Every single-bit change anywhere in a signed manifest is refused, by the
// grammar or by the signature.
TEST(VerifyManifestSignature, RefusesEverySingleBitChange) {
  const std::string manifest = ToolSignedManifest();
  ASSERT_TRUE(ParseManifest(manifest));
  const std::vector<unsigned char> key = TestPublicKey();
  size_t refusedByGrammar = 0;
  size_t refusedBySignature = 0;
  for (size_t byte = 0; byte < manifest.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = manifest;
      // Flipping bit 0 of a digest digit '0' (0x30) gives '1' (0x31), which still parses and must
      // fail on the signature; flipping bit 7 gives 0xB0, which is no hex digit.
      changed[byte] = static_cast<char>(changed[byte] ^ (1 << bit));
      const std::optional<UpdateOffer> offer = ParseManifest(changed);
      if (!offer) {
        ++refusedByGrammar;
        continue;
      }
      EXPECT_FALSE(VerifyManifestSignature(*offer, key)) << "byte " << byte << " bit " << bit;
      ++refusedBySignature;
    }
  }
  // Both checks take part: hex digits that stay hex digits, and the like.
  EXPECT_GT(refusedByGrammar, 0u);
  EXPECT_GT(refusedBySignature, 0u);
}

TEST(VerifyManifestSignature, RefusesWrongKeysAndSignatureLengths) {
  const std::optional<UpdateOffer> offer = ParseManifest(ToolSignedManifest());
  ASSERT_TRUE(offer);
  const std::vector<unsigned char> key = TestPublicKey();
  // A P-256 public blob is an 8-byte header, four bytes of magic and four of key length, then 32
  // bytes each of X and Y: 8 + 64 = 72. The edits below rely on these offsets: index 3 ends the
  // magic, and index 20 is the thirteenth byte of X.
  ASSERT_EQ(key.size(), 72u);

  std::vector<unsigned char> shortKey(key.begin(), key.end() - 1);
  std::vector<unsigned char> wrongMagic = key;
  wrongMagic[3] = '2';
  std::vector<unsigned char> otherPoint = key;
  otherPoint[20] ^= 1;
  const std::vector<unsigned char> releaseKey = BuiltInUpdaterConfig().signingKey;
  for (const auto& [name, blob] : {std::pair{"71-byte blob", shortKey}, std::pair{"wrong magic", wrongMagic},
                                   std::pair{"one bit of X", otherPoint}, std::pair{"the release key", releaseKey},
                                   std::pair{"no key", std::vector<unsigned char>{}}}) {
    EXPECT_FALSE(VerifyManifestSignature(*offer, blob)) << name;
  }

  UpdateOffer shortSignature = *offer;
  shortSignature.signature.pop_back();
  EXPECT_FALSE(VerifyManifestSignature(shortSignature, key));
  UpdateOffer zeroSignature = *offer;
  // The length is right, so the refusal has to come from the values: ECDSA allows r and s only
  // from 1 up to the group order less one.
  zeroSignature.signature.assign(64, 0);
  EXPECT_FALSE(VerifyManifestSignature(zeroSignature, key));
  UpdateOffer longerMessage = *offer;
  // The signature stays intact here; the digest text grows to 65 characters, so the message no
  // longer matches it.
  longerMessage.sha256 += "0";
  EXPECT_FALSE(VerifyManifestSignature(longerMessage, key));
}

}  // namespace
}  // namespace tesselin
