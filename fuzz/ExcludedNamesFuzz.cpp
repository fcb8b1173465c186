// The excluded-names block. Any bytes as a names area (what a reader may
// copy from a block another process wrote): every listed key is found, and a
// look-up agrees with the list. Any keys packed by the writer: the area
// lists the publishable keys in order, as many as fit, and nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ExcludedNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tesselin::kExcludedNamesUnits;
  std::vector<char16_t> area(kExcludedNamesUnits, u'\0');
  for (size_t i = 0; i < kExcludedNamesUnits && 2 * i + 1 < size; ++i) {
    area[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::vector<std::u16string> listed = tesselin::UnpackExcludedNames(area.data());
  for (const std::u16string& key : listed) {
    if (key.empty() || !tesselin::ExcludedNamesContain(area.data(), key)) std::abort();
  }

  // Keys: the input's code units split at U+000A; a NUL stays inside a key.
  std::vector<tesselin::ExcludedApp> apps(1);
  for (size_t i = 0; 2 * i + 1 < size; ++i) {
    const auto unit = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (unit == u'\n') {
      apps.emplace_back();
    } else {
      apps.back().key.push_back(unit);
    }
  }
  std::vector<std::u16string> expected;
  size_t used = 0;
  for (const tesselin::ExcludedApp& app : apps) {
    if (!tesselin::IsPublishableKey(app.key)) continue;
    if (used + app.key.size() + 2 > kExcludedNamesUnits) break;
    expected.push_back(app.key);
    used += app.key.size() + 1;
  }
  const std::vector<char16_t> packed = tesselin::PackExcludedNames(apps);
  if (packed.size() != kExcludedNamesUnits) std::abort();
  if (tesselin::UnpackExcludedNames(packed.data()) != expected) std::abort();
  for (size_t i = used; i < kExcludedNamesUnits; ++i) {
    if (packed[i] != u'\0') std::abort();
  }
  for (const tesselin::ExcludedApp& app : apps) {
    const bool found = tesselin::ExcludedNamesContain(packed.data(), app.key);
    bool listedKey = false;
    for (const std::u16string& key : expected) listedKey = listedKey || key == app.key;
    if (found != listedKey) std::abort();
  }
  return 0;
}
