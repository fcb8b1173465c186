// The one stored update offer, shared by the checker, the manual check and
// the install thread. Copies go in and out under the lock and are used
// outside it.
#pragma once

#include <mutex>
#include <optional>

#include "updater/UpdateOffer.h"

namespace tesselin {

class OfferStore {
 public:
  // Replaces the stored offer; there is no way to clear it.
  void Store(const UpdateOffer& offer) {
    std::lock_guard lock(mutex_);
    offer_ = offer;
  }
  std::optional<UpdateOffer> Copy() const {
    std::lock_guard lock(mutex_);
    return offer_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<UpdateOffer> offer_;
};

}  // namespace tesselin
