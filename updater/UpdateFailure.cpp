#include "updater/UpdateFailure.h"

namespace tesselin {

const char* UpdateFailureName(UpdateFailure failure) {
  switch (failure) {
    case UpdateFailure::kBadAddress:
      return "bad address";
    case UpdateFailure::kConnection:
      return "connection";
    case UpdateFailure::kTimeout:
      return "timeout";
    case UpdateFailure::kStatus:
      return "status";
    case UpdateFailure::kTooLarge:
      return "too large";
    case UpdateFailure::kCutShort:
      return "cut short";
    case UpdateFailure::kGrammar:
      return "grammar";
    case UpdateFailure::kSignature:
      return "signature";
    case UpdateFailure::kNotNewer:
      return "not newer";
    case UpdateFailure::kOlderThanOffered:
      return "older than offered";
    case UpdateFailure::kDigest:
      return "digest";
    case UpdateFailure::kStorage:
      return "storage";
    case UpdateFailure::kPublisher:
      return "publisher";
  }
  return "unknown";
}

}  // namespace tesselin
