// Why an update step gave nothing, so that callers and tests can tell a
// stalled server from a bad signature; the tray window still only hears
// the few message values it always has (UpdateMessages.h).
#pragma once

#include <optional>
#include <utility>

namespace tesselin {

enum class UpdateFailure {
  kBadAddress,        // not an https:// address, or one WinHTTP cannot split
  kConnection,        // no connection, TLS or certificate failure, send failed
  kTimeout,           // a step or the whole transfer ran out of time
  kStatus,            // an answer other than 200 (a redirect included, where not followed)
  kTooLarge,          // the body grew past its limit
  kCutShort,          // a read failed, or the body ended before its announced length
  kGrammar,           // the manifest breaks its line rules
  kSignature,         // the manifest's signature does not verify
  kNotNewer,          // the manifest names no version newer than the running one
  kOlderThanOffered,  // below the highest version ever offered
  kDigest,            // the installer's bytes do not have the signed digest
  kStorage,           // the download folder or file could not be made, written or held
  kPublisher,         // the installer's Authenticode signature fails or names another publisher
};

// A short name for messages and test output.
const char* UpdateFailureName(UpdateFailure failure);

// A value, or the reason there is none.
template <typename T>
class UpdateOutcome {
 public:
  UpdateOutcome(T value) : value_(std::move(value)) {}         // NOLINT: implicit, like optional
  UpdateOutcome(UpdateFailure failure) : failure_(failure) {}  // NOLINT

  bool HasValue() const { return value_.has_value(); }
  explicit operator bool() const { return HasValue(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The reason; only meaningful without a value.
  UpdateFailure Failure() const { return failure_; }
  std::optional<T> TakeValue() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  UpdateFailure failure_ = UpdateFailure::kConnection;
};

}  // namespace tesselin
