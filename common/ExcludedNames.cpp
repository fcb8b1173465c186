/*
 * Packs application keys into a fixed-size area of NUL-terminated strings, reads them back, and
 * copies the area under a sequence counter that shows when a write overlapped the copy. Packing
 * follows the order of its input and drops the tail once a key does not fit, so sorting has to
 * come first and decides which keys survive. An odd counter means a write is under way.
 */
#include "common/ExcludedNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/AppKey.h"

namespace tesselin {

bool IsPublishableKey(std::u16string_view key) {
  return !key.empty() && key.find(u'\0') == std::u16string_view::npos;
}

bool DisplayNameLess(const ExcludedApp& a, const ExcludedApp& b) {
  return LowerKeyCase(a.displayName) < LowerKeyCase(b.displayName);
}

void SortByDisplayName(std::vector<ExcludedApp>& apps) {
  // Lower each name once rather than on every comparison.
  std::vector<std::pair<std::u16string, size_t>> order;
  order.reserve(apps.size());
  for (size_t i = 0; i < apps.size(); ++i) order.emplace_back(LowerKeyCase(apps[i].displayName), i);
  // Pairs compare by name and then by original index, so applications with equal lowered names
  // keep their input order.
  std::sort(order.begin(), order.end());
  std::vector<ExcludedApp> sorted;
  sorted.reserve(apps.size());
  for (const auto& [name, index] : order) sorted.push_back(std::move(apps[index]));
  apps = std::move(sorted);
}

std::vector<char16_t> PackExcludedNames(const std::vector<ExcludedApp>& apps) {
  std::vector<char16_t> names(kExcludedNamesUnits, u'\0');
  size_t used = 0;
  for (const ExcludedApp& app : apps) {
    // An empty key would end the list early and a key holding a NUL would
    // list a second one: neither names an application.
    if (!IsPublishableKey(app.key)) continue;
    // The key, its NUL and the list's closing empty string must all fit.
    if (app.key.size() + used + 2 > kExcludedNamesUnits) break;
    std::copy(app.key.begin(), app.key.end(), names.begin() + static_cast<ptrdiff_t>(used));
    // The area starts out zeroed, so the NUL is already in place and only has to be counted: after
    // code.exe, used goes from 0 to 9.
    used += app.key.size() + 1;
  }
  return names;
}

std::vector<std::u16string> UnpackExcludedNames(const char16_t* names) {
  std::vector<std::u16string> keys;
  size_t p = 0;
  while (p < kExcludedNamesUnits && names[p] != u'\0') {
    // The inner scan is bounded as well, so a last key without a NUL ends at the end of the area.
    size_t end = p;
    while (end < kExcludedNamesUnits && names[end] != u'\0') ++end;
    keys.emplace_back(names + p, end - p);
    p = end + 1;
  }
  return keys;
}

bool ExcludedNamesContain(const char16_t* names, std::u16string_view key) {
  size_t p = 0;
  // An empty key is never found, because the loop stops at the closing empty string before
  // comparing it.
  while (p < kExcludedNamesUnits && names[p] != u'\0') {
    size_t end = p;
    while (end < kExcludedNamesUnits && names[end] != u'\0') ++end;
    if (std::u16string_view(names + p, end - p) == key) return true;
    p = end + 1;
  }
  return false;
}

void WriteExcludedNames(uint32_t* sequence, char16_t* namesArea, const char16_t* names) {
  // The counter must be even on entry, so writers may not overlap: a second increment during a
  // copy would make it look finished.
  __atomic_add_fetch(sequence, 1u, __ATOMIC_SEQ_CST);
  std::memcpy(namesArea, names, kExcludedNamesBytes);
  __atomic_add_fetch(sequence, 1u, __ATOMIC_SEQ_CST);
}

int CopyExcludedNames(const uint32_t* sequence, const char16_t* namesArea, char16_t* out, void (*yield)()) {
  for (int attempt = 1;; ++attempt) {
    const uint32_t before = __atomic_load_n(sequence, __ATOMIC_SEQ_CST);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::memcpy(out, namesArea, kExcludedNamesBytes);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The first test rejects a copy begun during a write, the second one that a write touched
    // later, such as a counter going from 4 to 6.
    const bool complete = (before & 1u) == 0 && __atomic_load_n(sequence, __ATOMIC_SEQ_CST) == before;
    if (complete || attempt == kExcludedCopyAttempts) return attempt;
    yield();
  }
}

}  // namespace tesselin
