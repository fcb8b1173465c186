// Read-only whole-file mappings and file stamps by UTF-16 path, the same on
// Windows and natively. Pages of a mapped file are shared by every process
// that maps it, so a large read-only table costs each process almost nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tesselin {

class MappedFile {
 public:
  // The whole file mapped read-only, or null when it cannot be opened or
  // mapped or is empty. The mapping lives as long as the returned owner.
  static std::shared_ptr<const MappedFile> Open(std::u16string_view path);

  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view Bytes() const { return {static_cast<const char*>(address_), size_}; }

 private:
  MappedFile(const void* address, size_t size) : address_(address), size_(size) {}

  const void* address_;
  size_t size_;
};

// What tells one version of a file from another without reading it.
struct FileStamp {
  uint64_t size = 0;
  // Last write, in 100-nanosecond ticks since 1601 (the Windows file time;
  // natively converted to it), so that a stamp taken by the native builder
  // matches one taken under Windows or Wine.
  int64_t lastWrite = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a regular file, or nothing when there is none.
std::optional<FileStamp> StampOfFile(std::u16string_view path);

}  // namespace tesselin
