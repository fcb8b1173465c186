// sign-manifest: writes the signed update manifest for a release installer,
// or prints the public-key blob that the tray program has built in.
//
//   sign-manifest --key KEY.pem --version V --url URL --out update.txt INSTALLER
//   sign-manifest --public-blob KEY.pem
//
// KEY.pem is the publisher's P-256 private key (PEM). The manifest holds the
// version, the installer's URL, the installer's SHA-256 digest (lower-case
// hexadecimal) and the ECDSA signature (r then s, 32 bytes each, as
// lower-case hexadecimal) of the SHA-256 digest of the first three lines
// joined by line feeds.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 64 MiB (64 * 1024 * 1024). InstallerDigest accepts a file of exactly this size and refuses one
// byte more.
constexpr size_t kInstallerMaxBytes = 67108864;
constexpr size_t kManifestMaxBytes = 4096;
constexpr std::string_view kUsage =
    "usage: sign-manifest --key KEY.pem --version V --url URL --out update.txt INSTALLER\n"
    "       sign-manifest --public-blob KEY.pem\n";

// Thrown by any step that cannot go on and caught in main, which prints the message. It does not
// derive from std::exception, so main needs a separate handler for it.
struct Failure {
  std::string message;
};

// This and the deleters below let the OpenSSL and stdio handles be released when a Failure is
// thrown midway. unique_ptr does not call a deleter for null, so a failed fopen never reaches
// fclose.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
struct SigFree {
  void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
using EcdsaSignature = std::unique_ptr<ECDSA_SIG, SigFree>;
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileClose>;

// Two digits a byte, high half first: 0xA7 gives "a7", and a 32-byte digest gives 64 characters.
std::string LowerHex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

// Checks the characters only, not the arrangement of the dots. What counts for the manifest is
// that no line feed can get in and shift the lines after it.
bool IsVersionText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  return true;
}

// An https:// address of visible ASCII characters: anything else would not
// survive as one manifest line or is not what the updater fetches.
bool IsInstallerUrl(std::string_view text) {
  // The prefix is 8 characters long, so the size test asks for at least one character after it.
  if (!text.starts_with("https://") || text.size() <= 8) return false;
  for (char c : text) {
    // Bytes above 0x7F are refused whether char is signed or not: they are negative and fail the
    // first test, or exceed '~' and fail the second.
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// A P-256 key from a PEM file: the private key, or for the blob also a
// public key.
Pkey ReadP256Key(const std::string& path, bool publicAllowed) {
  // Opened in a unique_ptr, so the file is closed on each throw below as well as on return.
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw Failure{"cannot read the key file " + path + ": " + std::strerror(errno)};
  // With no password callback given, OpenSSL's default one asks for the passphrase on the terminal
  // when the key is encrypted.
  Pkey key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  if (!key && publicAllowed) {
    // The search for a private key has read on through the file, so the second attempt must start
    // again from the beginning.
    std::rewind(file.get());
    key.reset(PEM_read_PUBKEY(file.get(), nullptr, nullptr, nullptr));
  }
  if (!key) throw Failure{"the key file " + path + " holds no " + (publicAllowed ? "" : "private ") + "key in PEM form"};
  char group[64] = {};
  size_t groupLength = 0;
  // The key type is tested before the group name is asked for, as other kinds of key need not have
  // one. "prime256v1" is OpenSSL's name for P-256.
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_EC ||
      !EVP_PKEY_get_utf8_string_param(key.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &groupLength) ||
      std::string_view(group, groupLength) != "prime256v1") {
    throw Failure{"the key in " + path + " is not a P-256 (prime256v1) key"};
  }
  return key;
}

// The 72-byte CNG ECC public blob: "ECS1", key length 32, X, Y.
std::vector<unsigned char> PublicBlob(EVP_PKEY* key) {
  unsigned char point[65] = {};
  size_t pointLength = 0;
  // An uncompressed point is the marker 0x04 followed by X and Y, 1 + 32 + 32 = 65 bytes. A
  // compressed point (33 bytes, marker 0x02 or 0x03) lacks Y and is refused.
  if (!EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point, &pointLength) ||
      pointLength != 65 || point[0] != 0x04) {
    throw Failure{"cannot take the public point out of the key"};
  }
  // The length is a 32-bit little-endian number, hence 32, 0, 0, 0. The marker byte of the point
  // is left out below, which gives 8 + 64 = 72 bytes.
  std::vector<unsigned char> blob = {'E', 'C', 'S', '1', 32, 0, 0, 0};
  blob.insert(blob.end(), point + 1, point + 65);
  return blob;
}

// Hashes the installer in pieces of 1 MiB, so the file is never held in memory as a whole.
std::string InstallerDigest(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure{"cannot read the installer " + path};
  MdContext context(EVP_MD_CTX_new());
  if (!context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr)) throw Failure{"SHA-256 is not available"};
  std::vector<char> chunk(1 << 20);
  size_t total = 0;
  // The last, short read sets the stream's fail state but still delivers bytes. They are counted
  // by gcount and hashed before the loop condition is tested again.
  while (file) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const size_t got = static_cast<size_t>(file.gcount());
    total += got;
    if (total > kInstallerMaxBytes) throw Failure{"the installer is larger than 64 MiB, which the updater refuses"};
    if (got > 0 && !EVP_DigestUpdate(context.get(), chunk.data(), got)) throw Failure{"hashing the installer failed"};
  }
  // Reaching the end of the file also stops the loop, so bad() is what tells a read error from a
  // normal end.
  if (file.bad()) throw Failure{"cannot read the installer " + path};
  unsigned char digest[32];
  unsigned int digestLength = 0;
  if (!EVP_DigestFinal_ex(context.get(), digest, &digestLength) || digestLength != 32) {
    throw Failure{"hashing the installer failed"};
  }
  return LowerHex(digest, digestLength);
}

// ECDSA over SHA-256 of message, as r followed by s, 32 bytes each.
std::string SignatureHex(EVP_PKEY* key, const std::string& message) {
  MdContext context(EVP_MD_CTX_new());
  size_t derLength = 0;
  // The first EVP_DigestSign call has no output buffer and only asks for the greatest size the DER
  // signature can have. The second signs and sets derLength to the size really used, which may be
  // smaller.
  if (!context || !EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) ||
      !EVP_DigestSign(context.get(), nullptr, &derLength,
                      reinterpret_cast<const unsigned char*>(message.data()), message.size())) {
    throw Failure{"signing failed"};
  }
  std::vector<unsigned char> der(derLength);
  if (!EVP_DigestSign(context.get(), der.data(), &derLength, reinterpret_cast<const unsigned char*>(message.data()),
                      message.size())) {
    throw Failure{"signing failed"};
  }
  // d2i_ECDSA_SIG moves the pointer it is given past what it has parsed, so it gets a copy.
  const unsigned char* cursor = der.data();
  EcdsaSignature signature(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derLength)));
  if (!signature) throw Failure{"signing gave no ECDSA signature"};
  unsigned char rs[64];
  // DER drops leading zero bytes, so r or s can be shorter than 32 bytes; the padded form puts
  // them back, a 31-byte r becoming 00 and its 31 bytes. The get0 pointers still belong to
  // `signature` and are not freed here.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), rs, 32) != 32 ||
      BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), rs + 32, 32) != 32) {
    throw Failure{"the signature does not fit 64 bytes"};
  }
  return LowerHex(rs, sizeof rs);
}

// Writes beside the target and renames, so that a failure leaves no
// half-written manifest.
void WriteFileWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    // Binary mode keeps each line feed a single byte, so the lines in the file match the bytes
    // that were signed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      throw Failure{"cannot write " + path};
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Failure{"cannot write " + path + ": " + std::strerror(errno)};
  }
}

// ParseSignArguments hands this out only with its first four fields non-empty; their contents are
// checked later, in Sign.
struct SignRequest {
  std::string key, version, url, out, installer;
};

// The options may come in any order, before or after the one installer path. Any mistake gives
// nullopt, which Run answers with the usage text.
std::optional<SignRequest> ParseSignArguments(const std::vector<std::string>& args) {
  SignRequest request;
  std::optional<std::string> installer;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Points at the field the option fills, or is null for anything else, which must then be the
    // installer path or an error.
    std::string* slot = arg == "--key" ? &request.key
                        : arg == "--version" ? &request.version
                        : arg == "--url" ? &request.url
                        : arg == "--out" ? &request.out
                                         : nullptr;
    if (slot) {
      // A field that is already filled means the option was given twice. This works because empty
      // values are refused just below, so an empty field always means not yet given.
      if (i + 1 >= args.size() || !slot->empty()) return std::nullopt;
      *slot = args[++i];
      if (slot->empty()) return std::nullopt;
    } else if (arg.starts_with("--") || installer) {
      return std::nullopt;
    } else {
      installer = arg;
    }
  }
  if (request.key.empty() || request.version.empty() || request.url.empty() || request.out.empty() || !installer) {
    return std::nullopt;
  }
  request.installer = *installer;
  return request;
}

// The version and URL are checked first, so a mistyped argument is reported before the key is read
// or the installer hashed.
void Sign(const SignRequest& request) {
  if (!IsVersionText(request.version)) {
    throw Failure{"the version \"" + request.version + "\" may hold only the digits 0 to 9 and dots"};
  }
  if (!IsInstallerUrl(request.url)) {
    throw Failure{"the URL \"" + request.url + "\" must begin with https:// and hold no spaces or control characters"};
  }
  const Pkey key = ReadP256Key(request.key, false);
  // The signed bytes end with the last digit of the digest: the line feed after it belongs to the
  // manifest but not to the message. A verifier has to join the three lines in just this way.
  const std::string message = request.version + "\n" + request.url + "\n" + InstallerDigest(request.installer);
  const std::string manifest = message + "\n" + SignatureHex(key.get(), message) + "\n";
  // The digest (64), the signature (128) and four line feeds take 196 bytes, which leaves 3900 for
  // the version and URL together. The test stands before the write, so an oversized manifest does
  // not replace an existing file.
  if (manifest.size() > kManifestMaxBytes) throw Failure{"the manifest would be larger than 4096 bytes; shorten the URL"};
  WriteFileWhole(request.out, manifest);
}

// A --public-blob with the wrong number of arguments falls through to ParseSignArguments, which
// refuses it as an unknown option, so it too ends in the usage text.
int Run(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--public-blob") {
    const Pkey key = ReadP256Key(args[1], true);
    const std::vector<unsigned char> blob = PublicBlob(key.get());
    std::cout << LowerHex(blob.data(), blob.size()) << "\n";
    return 0;
  }
  const std::optional<SignRequest> request = ParseSignArguments(args);
  if (!request) {
    std::cerr << kUsage;
    return 1;
  }
  Sign(*request);
  return 0;
}

}  // namespace

// Returning from the handlers, rather than exiting where an error arises, lets the key and file
// handles be released first.
int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Failure& failure) {
    std::cerr << "sign-manifest: " << failure.message << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "sign-manifest: " << error.what() << "\n";
    return 1;
  }
}
