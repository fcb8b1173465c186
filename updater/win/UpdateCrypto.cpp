/*
 * Computes SHA-256 digests and checks the manifest signature with CNG. Sha256Stream carries a hash
 * from its constructor through Add to FinishHex, and one failed flag remembers an error anywhere
 * on the way. VerifyManifestSignature hashes the offer's signed message, imports the public key
 * and verifies; each step that fails ends in false. Owners declared later are destroyed first,
 * which closes hashes and keys before their algorithm providers.
 */
#include "updater/win/UpdateCrypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <array>

#include "common/win/WinHandles.h"
#include "updater/HexText.h"
#include "updater/Manifest.h"

namespace tesselin {
namespace {

constexpr size_t kDigestBytes = 32;
// CNG takes a P-256 signature as two plain 32-byte numbers, r then s, without DER wrapping.
constexpr size_t kSignatureBytes = 64;

void CloseAlgorithm(BCRYPT_ALG_HANDLE handle) { BCryptCloseAlgorithmProvider(handle, 0); }
using AlgorithmProvider = UniqueResource<BCRYPT_ALG_HANDLE, &CloseAlgorithm>;
using HashObject = UniqueResource<BCRYPT_HASH_HANDLE, &BCryptDestroyHash>;
using KeyObject = UniqueResource<BCRYPT_KEY_HANDLE, &BCryptDestroyKey>;

// Error codes of NTSTATUS have the top bit set and so are negative; zero and informational codes
// count as success.
bool Succeeded(NTSTATUS status) { return status >= 0; }

// Handles are taken into an owner only when the call succeeded.
AlgorithmProvider OpenAlgorithm(const wchar_t* name) {
  BCRYPT_ALG_HANDLE handle = nullptr;
  if (!Succeeded(BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0))) return {};
  return AlgorithmProvider(handle);
}

// BCryptHash takes the input length as a ULONG: larger inputs go in pieces.
bool HashInPieces(BCRYPT_HASH_HANDLE hash, std::string_view bytes) {
  // 1 GiB a piece: 2.5 GiB would go as 1, 1 and 0.5 GiB. Empty input makes no call and leaves the
  // hash as it was.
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
  // Keep algorithm declared before hash: members are destroyed in reverse order, and the hash has
  // to go before its provider.
  AlgorithmProvider algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
  HashObject hash;
  bool failed = false;
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  // Without a buffer given for the hash object, CNG allocates and frees it itself.
  if (!state_->algorithm || !Succeeded(BCryptCreateHash(state_->algorithm.Get(), &hash, nullptr, 0, nullptr, 0, 0))) {
    state_->failed = true;
    return;
  }
  state_->hash.Reset(hash);
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Add(std::string_view bytes) {
  // After a failure further input is ignored, so that FinishHex cannot return the digest of only
  // part of the data.
  if (!state_->failed && !HashInPieces(state_->hash.Get(), bytes)) state_->failed = true;
}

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
  // The verify call below is told a fixed length of 64, so a shorter signature has to be turned
  // away before its pointer is used.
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
  const KeyObject key(imported);
  auto* signature = const_cast<PUCHAR>(offer.signature.data());
  // A signature that does not match comes back as an error status like any other, so false covers
  // both a mismatch and a failed call.
  return Succeeded(
      BCryptVerifySignature(key.Get(), nullptr, digest.data(), kDigestBytes, signature, kSignatureBytes, 0));
}

}  // namespace tesselin
