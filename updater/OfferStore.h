// The one stored update offer, shared by the checker, the manual check and
// the install thread, and the highest version ever offered (kept in the
// settings across runs), below which nothing is offered again. Copies go in
// and out under the lock and are used outside it.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "updater/UpdateOffer.h"
#include "updater/Version.h"

namespace tesselin {

class OfferStore {
 public:
  // keepHighest is called under the lock whenever the highest version rises.
  explicit OfferStore(std::string highestOffered = {}, std::function<void(const std::string&)> keepHighest = nullptr)
      : highest_(std::move(highestOffered)), keepHighest_(std::move(keepHighest)) {}

  // Stores offer when nothing is stored or it is newer than what is, and
  // it is not below the highest version ever offered; false otherwise
  // (there is no way to clear the store).
  bool Store(const UpdateOffer& offer) {
    std::lock_guard lock(mutex_);
    if (IsNewerVersion(highest_, offer.version)) return false;
    if (offer_ && !IsNewerVersion(offer.version, offer_->version)) return false;
    offer_ = offer;
    if (IsNewerVersion(offer.version, highest_) || highest_.empty()) {
      highest_ = offer.version;
      if (keepHighest_) keepHighest_(highest_);
    }
    return true;
  }
  std::optional<UpdateOffer> Copy() const {
    std::lock_guard lock(mutex_);
    return offer_;
  }
  // True when version is below the highest ever offered.
  bool IsBelowHighest(const std::string& version) const {
    std::lock_guard lock(mutex_);
    return IsNewerVersion(highest_, version);
  }
  std::string Highest() const {
    std::lock_guard lock(mutex_);
    return highest_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<UpdateOffer> offer_;
  std::string highest_;
  std::function<void(const std::string&)> keepHighest_;
};

}  // namespace tesselin
