// The excluded-applications list as it travels from the registry to the
// shared block: sorting, packing into the fixed names area, the sequence
// protocol around a copy, and the look-up of one key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin {

// A 32-bit sequence counter followed by the names area.
inline constexpr size_t kExcludedNamesUnits = 16384;
inline constexpr size_t kExcludedNamesBytes = kExcludedNamesUnits * sizeof(char16_t);
inline constexpr size_t kExcludedBlockBytes = sizeof(uint32_t) + kExcludedNamesBytes;
// How often a reader retries a copy that a write overlapped.
inline constexpr int kExcludedCopyAttempts = 100;

struct ExcludedApp {
  std::u16string key;
  std::u16string displayName;
};

// Ascending by display name lowered with LowerKeyCase, code unit by code
// unit, a prefix before the longer name.
bool DisplayNameLess(const ExcludedApp& a, const ExcludedApp& b);
void SortByDisplayName(std::vector<ExcludedApp>& apps);

// A key the names area can carry: not empty and without a NUL.
bool IsPublishableKey(std::u16string_view key);

// The names area for `apps` in their order: each publishable key and one NUL
// while the next one still fits with room for the final empty string; zeros
// after.
std::vector<char16_t> PackExcludedNames(const std::vector<ExcludedApp>& apps);

// Keys listed in a names area of kExcludedNamesUnits code units.
std::vector<std::u16string> UnpackExcludedNames(const char16_t* names);
// True when `key` is one of the listed keys (equal length, equal code units).
bool ExcludedNamesContain(const char16_t* names, std::u16string_view key);

// Writer side: sequence odd, names copied, sequence even again; the counter
// changes by atomic increments only.
void WriteExcludedNames(uint32_t* sequence, char16_t* namesArea, const char16_t* names);

// Reader side: copies the names area into `out` until a copy was not
// overlapped by a write (sequence even and unchanged), at most
// kExcludedCopyAttempts times, calling `yield` between attempts; the last copy
// stays when every attempt was overlapped. Returns the attempts made.
int CopyExcludedNames(const uint32_t* sequence, const char16_t* namesArea, char16_t* out, void (*yield)());

}  // namespace tesselin
