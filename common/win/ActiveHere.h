// Text input processor side of the excluded applications: whether the text
// service may act in its host application. The decision is cached per
// process and recomputed only when excludedGeneration moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin {

// The key of one application, from the excluded-applications block or,
// while there is none, from the registry.
bool IsAppExcluded(std::u16string_view key);

// The keys listed in the excluded-applications block; empty without one.
std::vector<std::u16string> PublishedExcludedApps();

// The key of the executable of this process.
std::u16string HostAppKey();

// A cached decision for one application key.
class ActivityCache {
 public:
  explicit ActivityCache(std::u16string appKey) : appKey_(std::move(appKey)) {}
  ActivityCache(const ActivityCache&) = delete;
  ActivityCache& operator=(const ActivityCache&) = delete;

  // True when the tray program runs (the language-state block maps), autocorrect
  // is on and the application is not excluded.
  bool IsActiveHere();

 private:
  const std::u16string appKey_;
  // -1 until the first computation, so that it always runs once.
  std::atomic<int64_t> generation_{-1};
  std::atomic<bool> excluded_{false};
};

// The decision for this process's own application.
bool IsActiveHere();

}  // namespace tesselin
