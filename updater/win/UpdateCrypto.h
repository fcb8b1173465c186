// SHA-256 digests and the manifest's ECDSA P-256 signature check, with CNG.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "updater/UpdateOffer.h"

namespace tesselin {

// The digest as 64 lower-case hexadecimal characters; empty when CNG
// fails, which matches no digest.
std::string Sha256Hex(std::string_view bytes);

// A digest fed piece by piece, for a file read back in chunks.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void Add(std::string_view bytes);
  // The digest of everything added, as Sha256Hex gives it; empty after any
  // failure. Ends the stream.
  std::string FinishHex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when the offer's signature is a valid ECDSA P-256 signature, by the
// key in keyBlob (a 72-byte CNG ECC public-key blob), of the SHA-256 digest
// of its signed message. A key that cannot be imported verifies nothing.
bool VerifyManifestSignature(const UpdateOffer& offer, std::span<const unsigned char> keyBlob);

}  // namespace tesselin
