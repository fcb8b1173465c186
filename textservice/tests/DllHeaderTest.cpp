// The built TesselinTIP.dll carries the commit's time as its header stamp and
// a checksum that the system's image helper agrees with: applications that
// still hold an older copy are told apart by these header fields.
#include <gtest/gtest.h>

#include <windows.h>
#include <imagehlp.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/tsfhost/FakeHost.h"

namespace tesselin::scenario {
namespace {

std::vector<uint8_t> ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

TEST(DllHeader, StampIsTheCommitTimeAndChecksumMatches) {
  const std::wstring path = tsfhost::FakeHost::DefaultTextServicePath();
  const std::vector<uint8_t> dll = ReadAll(path);
  ASSERT_GT(dll.size(), 0x200u);
  const uint32_t pe = Read32(dll, 0x3C);
  ASSERT_LT(pe + 0x60u, dll.size());
  EXPECT_EQ(Read32(dll, pe + 8), TESSELIN_TEST_SOURCE_EPOCH) << "COFF TimeDateStamp";

  DWORD inHeader = 0;
  DWORD computed = 0;
  ASSERT_EQ(MapFileAndCheckSumW(path.c_str(), &inHeader, &computed), static_cast<DWORD>(CHECKSUM_SUCCESS));
  EXPECT_NE(inHeader, 0u);
  EXPECT_EQ(inHeader, computed);

  // The loaded image shows the same stamp, as another process reads it.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(module, nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const uint8_t*>(module) + dos->e_lfanew);
  EXPECT_EQ(nt->FileHeader.TimeDateStamp, TESSELIN_TEST_SOURCE_EPOCH);
  EXPECT_EQ(nt->OptionalHeader.CheckSum, inHeader);
  FreeLibrary(module);
}

}  // namespace
}  // namespace tesselin::scenario
