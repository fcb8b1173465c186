/*
 * Turns the process's user and SYSTEM into an access list, and that into security attributes for
 * new files and folders; it also draws random folder names. The attributes point into the
 * PrivateSecurity object, which therefore has to outlive each call that uses them. A failed step
 * in the constructor leaves valid_ false and Attributes null.
 */
#include "updater/win/PrivateFolder.h"

#include <aclapi.h>
#include <bcrypt.h>

#include <array>
#include <vector>

#include "common/win/WinHandles.h"
#include "updater/HexText.h"

namespace tesselin {
namespace {

// The current user's SID, copied out of the process token.
std::vector<unsigned char> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const UniqueHandle owned(token);
  DWORD size = 0;
  // The first call is expected to fail and only reports the size needed; size stays 0 when even
  // that is not known.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, info.data(), size, &size)) return {};
  // The SID lies inside info, which is freed on return, hence the copy.
  const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
  std::vector<unsigned char> copy(GetLengthSid(sid));
  if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

}  // namespace

PrivateSecurity::PrivateSecurity() {
  std::vector<unsigned char> user = CurrentUserSid();
  std::array<unsigned char, SECURITY_MAX_SID_SIZE> system{};
  DWORD systemSize = static_cast<DWORD>(system.size());
  if (user.empty() || !CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &systemSize)) return;
  EXPLICIT_ACCESSW entries[2]{};
  unsigned char* sids[2] = {user.data(), system.data()};
  for (int i = 0; i < 2; ++i) {
    entries[i].grfAccessPermissions = GENERIC_ALL;
    entries[i].grfAccessMode = SET_ACCESS;
    // Files and folders made inside inherit the same two entries.
    entries[i].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entries[i].Trustee.TrusteeType = TRUSTEE_IS_USER;
    // With TRUSTEE_IS_SID this field carries a pointer to the SID, not a name.
    entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i]);
  }
  if (SetEntriesInAclW(2, entries, nullptr, &acl_) != ERROR_SUCCESS) return;
  if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl_, FALSE) ||
      !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return;
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
  valid_ = true;
}

PrivateSecurity::~PrivateSecurity() {
  // Tested by itself, not through valid_: a later step may have failed after the list was
  // allocated.
  if (acl_) LocalFree(acl_);
}

std::optional<std::wstring> UnpredictableName() {
  std::array<unsigned char, 16> bytes{};
  if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
    return std::nullopt;
  }
  const std::string hex = LowerHex(bytes.data(), bytes.size());
  // Hexadecimal digits are ASCII, so each char widens to the same character; 16 bytes give a name
  // of 32.
  return std::wstring(hex.begin(), hex.end());
}

}  // namespace tesselin
