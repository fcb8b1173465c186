// Folders that only the user and the system may open, for downloads that
// are started later: another user of the machine cannot put a file there.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tesselin {

// A security descriptor granting full access to the current user and to
// SYSTEM only, protected from inherited entries; usable as attributes of a
// new folder or file.
class PrivateSecurity {
 public:
  PrivateSecurity();
  ~PrivateSecurity();
  PrivateSecurity(const PrivateSecurity&) = delete;
  PrivateSecurity& operator=(const PrivateSecurity&) = delete;

  bool Valid() const { return valid_; }
  SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }

 private:
  bool valid_ = false;
  PACL acl_ = nullptr;  // LocalAlloc'ed by SetEntriesInAclW
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

// 32 lower-case hexadecimal characters from the system's random source.
std::optional<std::wstring> UnpredictableName();

}  // namespace tesselin
