// The UTF-8 codec on any bytes, and on any UTF-16 text: decoding never fails,
// encoding any code units and decoding them again gives them back, and a
// decoded text survives its own round trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string decoded = tesselin::DecodeUtf8(bytes);
  if (decoded.size() > size) std::abort();  // never more units than bytes
  if (tesselin::DecodeUtf8(tesselin::EncodeUtf8(decoded)) != decoded) std::abort();

  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  if (tesselin::DecodeUtf8(tesselin::EncodeUtf8(units)) != units) std::abort();
  return 0;
}
