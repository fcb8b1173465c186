// An update on offer, as the publisher's signed manifest names it.
#pragma once

#include <string>
#include <vector>

namespace tesselin {

struct UpdateOffer {
  std::string version;                  // line 1: digits and dots
  std::string url;                      // line 2: the installer's https:// address
  std::string sha256;                   // line 3: the installer's digest, as written
  std::vector<unsigned char> signature;  // line 4 decoded: r then s, 32 bytes each
  bool operator==(const UpdateOffer&) const = default;
};

}  // namespace tesselin
