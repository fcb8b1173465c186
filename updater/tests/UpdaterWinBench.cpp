// Times the updater's checks under Wine with the performance counter: the
// digest of a 64 MiB installer and the signature check of one manifest.
// Leaves the same data in the folder given (default: updater-bench beside
// this program) so that tools/bench.sh can time openssl on it in the same
// run.
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "updater/Manifest.h"
#include "updater/win/InstallerFile.h"
#include "updater/win/UpdateCrypto.h"

namespace tesselin {
namespace {

// Ticks divided by ticks per second: 25000 ticks at 10 MHz are 0.0025 s.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

void Write(const std::filesystem::path& path, const void* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Encodes a big-endian unsigned number as a DER INTEGER, which is signed and as short as possible.
// Leading zero bytes go, except the last byte of all, and one zero comes back when the top bit is
// set, or the number would read as negative: 00 00 85 becomes 02 02 00 85. With at most 32 bytes
// in, the length fits one byte.
std::vector<unsigned char> DerInteger(const unsigned char* value, size_t size) {
  while (size > 1 && value[0] == 0) ++value, --size;
  std::vector<unsigned char> der = {0x02, 0};
  if (value[0] & 0x80) der.push_back(0);
  der.insert(der.end(), value, value + size);
  der[1] = static_cast<unsigned char>(der.size() - 2);
  return der;
}

// The signature inside offer verifies only against this publicBlob, since each sample has its own
// key.
struct SignedSample {
  UpdateOffer offer;
  std::vector<unsigned char> publicBlob;
};

// A fresh P-256 key signs one manifest of the usual shape.
SignedSample SignSample(const std::string& digest) {
  BCRYPT_ALG_HANDLE sha = nullptr, ecdsa = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  BCryptOpenAlgorithmProvider(&sha, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  BCryptOpenAlgorithmProvider(&ecdsa, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0);
  BCryptGenerateKeyPair(ecdsa, &key, 256, 0);
  // A generated key pair cannot sign or be exported until it is finalized.
  BCryptFinalizeKeyPair(key, 0);
  SignedSample sample;
  sample.offer = {"2026.12.21.1423", "https://updates.tesselin.app/windows/Tesselin-Setup-2026.12.21.1423.exe", digest,
                  std::vector<unsigned char>(64)};
  const std::string message = SignedManifestMessage(sample.offer);
  std::array<unsigned char, 32> hash{};
  BCryptHash(sha, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
             static_cast<ULONG>(message.size()), hash.data(), 32);
  ULONG size = 0;
  BCryptSignHash(key, nullptr, hash.data(), 32, sample.offer.signature.data(), 64, &size, 0);
  // An 8-byte header, then X and Y of 32 bytes each.
  sample.publicBlob.resize(72);
  BCryptExportKey(key, nullptr, BCRYPT_ECCPUBLIC_BLOB, sample.publicBlob.data(), 72, &size, 0);
  BCryptDestroyKey(key);
  BCryptCloseAlgorithmProvider(ecdsa, 0);
  BCryptCloseAlgorithmProvider(sha, 0);
  return sample;
}

int Run(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  // The printed label and the rate below assume that this constant is 64 MiB; change them
  // together.
  std::string installer(kInstallerMaxBytes, '\0');
  uint32_t state = 12345;
  for (char& c : installer) {
    // The fixed seed gives the same bytes in every run, so digests and times can be compared.
    // Unsigned arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of
    // such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  Write(folder / "installer.bin", installer.data(), installer.size());

  std::string digest;
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    digest = Sha256Hex(installer);
    QueryPerformanceCounter(&end);
    // The fastest round is the one least disturbed by other work on the machine. A best of 0.2 s
    // prints as 200.0 ms and 320 MiB/s.
    best = std::min(best, Seconds(start, end));
  }
  std::printf("Sha256Hex, 64 MiB:              %8.1f ms (best of 5, %.0f MiB/s)  %s\n", best * 1e3, 64 / best,
              digest.c_str());

  const SignedSample sample = SignSample(digest);
  constexpr int kVerifies = 500;
  int valid = 0;
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  // Timed as one block, because a single call may be short beside the counter's own cost: 0.05 s
  // for 500 calls is 100 us each. Adding up the results also keeps them in use.
  for (int i = 0; i < kVerifies; ++i) valid += VerifyManifestSignature(sample.offer, sample.publicBlob);
  QueryPerformanceCounter(&end);
  std::printf("VerifyManifestSignature:        %8.1f us per manifest (%d of %d valid)\n",
              Seconds(start, end) / kVerifies * 1e6, valid, kVerifies);

  // The same manifest for openssl: message, DER signature, DER public key.
  const std::string message = SignedManifestMessage(sample.offer);
  Write(folder / "message.bin", message.data(), message.size());
  std::vector<unsigned char> signature = {0x30, 0};
  // CNG's signature is r and s side by side, while openssl expects a DER SEQUENCE of two INTEGERs.
  // Each takes at most 35 bytes, 70 together, so the one length byte set below is enough.
  for (const auto& part : {DerInteger(sample.offer.signature.data(), 32), DerInteger(sample.offer.signature.data() + 32, 32)}) {
    signature.insert(signature.end(), part.begin(), part.end());
  }
  signature[1] = static_cast<unsigned char>(signature.size() - 2);
  Write(folder / "signature.der", signature.data(), signature.size());
  static constexpr unsigned char kP256KeyInfo[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d,
                                                  0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01,
                                                  0x07, 0x03, 0x42, 0x00, 0x04};
  std::vector<unsigned char> publicKey(std::begin(kP256KeyInfo), std::end(kP256KeyInfo));
  // Skips the blob's 8-byte header and appends the 64 bytes of X and Y to the 27 fixed ones, 91 in
  // all.
  publicKey.insert(publicKey.end(), sample.publicBlob.begin() + 8, sample.publicBlob.end());
  Write(folder / "public.der", publicKey.data(), publicKey.size());
  // A failed verification makes the exit code 1, so timings of a check that refuses its own sample
  // do not pass as a result.
  return valid == kVerifies ? 0 : 1;
}

}  // namespace
}  // namespace tesselin

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    wchar_t self[MAX_PATH];
    // Taken from the program's own path, so the default does not depend on the current directory.
    folder = std::filesystem::path(std::wstring(self, GetModuleFileNameW(nullptr, self, MAX_PATH))).parent_path() /
             "updater-bench";
  }
  return tesselin::Run(folder);
}
