/*
 * Hashes bytes and checks manifest signatures through CNG. Every CNG handle belongs to a
 * UniqueResource owner whose traits say which call releases it, so the early returns need no
 * clean-up of their own. A stream keeps its provider, its hash object and a failure flag between
 * calls, and Sha256Hex is such a stream fed once. The signature check hashes its message in a
 * single call and then verifies that digest with a freshly imported public key. CNG errors surface
 * only as an empty string or false.
 */
#include "updater/win/UpdateCrypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <array>

#include "common/win/WinHandles.h"
#include "updater/Manifest.h"

namespace tesselin {
namespace {

constexpr size_t kDigestBytes = 32;
constexpr size_t kSignatureBytes = 64;

struct AlgorithmTraits {
  using Value = BCRYPT_ALG_HANDLE;
  static Value None() { return nullptr; }
  static bool IsValid(Value handle) { return handle != nullptr; }
  static void Release(Value handle) { BCryptCloseAlgorithmProvider(handle, 0); }
};
using AlgorithmProvider = UniqueResource<AlgorithmTraits>;

struct HashTraits {
  using Value = BCRYPT_HASH_HANDLE;
  static Value None() { return nullptr; }
  static bool IsValid(Value handle) { return handle != nullptr; }
  static void Release(Value handle) { BCryptDestroyHash(handle); }
};
using HashObject = UniqueResource<HashTraits>;

struct KeyTraits {
  using Value = BCRYPT_KEY_HANDLE;
  static Value None() { return nullptr; }
  static bool IsValid(Value handle) { return handle != nullptr; }
  static void Release(Value handle) { BCryptDestroyKey(handle); }
};
using KeyObject = UniqueResource<KeyTraits>;

// NTSTATUS is signed: success and informational codes are zero or above, while warnings and errors
// have the top bit set and so are negative.
bool Succeeded(NTSTATUS status) { return status >= 0; }

// Handles are taken into an owner only when the call succeeded.
AlgorithmProvider OpenAlgorithm(const wchar_t* name) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (!Succeeded(BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0))) return {};
  return AlgorithmProvider(handle);
}

std::string LowerHex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(count * 2, '0');
  // The high four bits come first, so 0xA7 becomes "a7". Digests are compared as text, which makes
  // the lower case part of the result.
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return text;
}

// BCryptHash takes the input length as a ULONG: larger inputs go in pieces.
bool HashInPieces(BCRYPT_HASH_HANDLE hash, std::string_view bytes) {
  // 2^30 fits a 32-bit ULONG, so the cast below cannot truncate. An input of 2.5 GiB takes three
  // calls, the last one with 0.5 GiB.
  constexpr size_t kPiece = 1u << 30;
  while (!bytes.empty()) {
    const size_t piece = bytes.size() < kPiece ? bytes.size() : kPiece;
    auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
    if (!Succeeded(BCryptHashData(hash, data, static_cast<ULONG>(piece), 0))) return false;
    bytes.remove_prefix(piece);
  }
  return true;
}

}  // namespace

struct Sha256Stream::State {
  AlgorithmProvider algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  // Declared after the provider so that it is destroyed first: a hash must go before the algorithm
  // it was created from.
  HashObject hash;
  bool failed = false;
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  // With a null buffer and size 0, CNG allocates the hash object's memory itself. The second null
  // and 0 mean no secret, so this is a plain hash and not an HMAC.
  if (!state_->algorithm || !Succeeded(BCryptCreateHash(state_->algorithm.Get(), &hash, nullptr, 0, nullptr, 0, 0))) {
    state_->failed = true;
    return;
  }
  state_->hash.Reset(hash);
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Add(std::string_view bytes) {
  // The flag stays set once a piece fails, so data with a gap can never yield a digest.
  if (!state_->failed && !HashInPieces(state_->hash.Get(), bytes)) state_->failed = true;
}

// A second call returns an empty string, because success sets the flag as well.
std::string Sha256Stream::FinishHex() {
  std::array<unsigned char, kDigestBytes> digest{};
  if (state_->failed || !Succeeded(BCryptFinishHash(state_->hash.Get(), digest.data(), kDigestBytes, 0))) {
    state_->failed = true;
    return {};
  }
  state_->failed = true;  // a finished hash takes no more data
  return LowerHex(digest.data(), digest.size());
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256Stream stream;
  stream.Add(bytes);
  return stream.FinishHex();
}

bool VerifyManifestSignature(const UpdateOffer& offer, std::span<const unsigned char> keyBlob) {
  // This must come first: the verify call below is told the length is kSignatureBytes whatever the
  // vector holds, and a shorter vector would be read past its end.
  if (offer.signature.size() != kSignatureBytes) return false;
  const std::string message = SignedManifestMessage(offer);
  AlgorithmProvider sha256 = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  if (!sha256) return false;
  std::array<unsigned char, kDigestBytes> digest{};
  auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(message.data()));
  if (!Succeeded(BCryptHash(sha256.Get(), nullptr, 0, data, static_cast<ULONG>(message.size()), digest.data(),
                            kDigestBytes))) {
    return false;
  }
  AlgorithmProvider ecdsa = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!ecdsa) return false;
  BCRYPT_KEY_HANDLE imported = nullptr;
  if (!Succeeded(BCryptImportKeyPair(ecdsa.Get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &imported,
                                     const_cast<PUCHAR>(keyBlob.data()), static_cast<ULONG>(keyBlob.size()), 0))) {
    return false;
  }
  // Declared after ecdsa, so the key is destroyed before its provider closes.
  const KeyObject key(imported);
  auto* signature = const_cast<PUCHAR>(offer.signature.data());
  // A signature that does not match is an error status too, so the caller cannot tell a mismatch
  // from a CNG failure.
  return Succeeded(
      BCryptVerifySignature(key.Get(), nullptr, digest.data(), kDigestBytes, signature, kSignatureBytes, 0));
}

}  // namespace tesselin
