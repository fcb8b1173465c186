/*
 * Maps a whole file read-only and takes stamps of size and last write time, with one
 * implementation for Windows and one for POSIX. Open checks the path, opens and measures the file,
 * maps it and closes its handles, leaving an object whose destructor releases the view.
 * StampOfFile works from the path alone, without a mapping, and gives the time in the same unit
 * and from the same epoch on both sides. Failures come back as a null pointer or an empty
 * optional.
 */
#include "common/MappedFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/Utf8.h"
#endif

namespace tesselin {

namespace {

// The system calls take zero-terminated strings, so a path with a zero character inside would be
// cut there and name another file.
bool UsablePath(std::u16string_view path) { return !path.empty() && path.find(u'\0') == std::u16string_view::npos; }

}  // namespace

#ifdef _WIN32

namespace {

// wchar_t has 16 bits on Windows, so the units carry over unchanged; the copy adds the terminator
// that a view lacks.
std::wstring WidePath(std::u16string_view path) { return {reinterpret_cast<const wchar_t*>(path.data()), path.size()}; }

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Open(std::u16string_view path) {
  if (!UsablePath(path)) return nullptr;
  // Sharing delete lets an installer rename the file aside while
  // applications hold it mapped.
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with this value, the two mapping calls below with null.
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // An empty file cannot be mapped, and a size above SIZE_MAX would be cut by the cast to size_t.
  const bool sized = GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
                     static_cast<unsigned long long>(size.QuadPart) <= SIZE_MAX;
  HANDLE mapping = sized ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  CloseHandle(file);  // the mapping keeps the file open
  if (mapping == nullptr) return nullptr;
  const void* address = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);  // the view keeps the mapping alive
  if (address == nullptr) return nullptr;
  return std::shared_ptr<const MappedFile>(new MappedFile(address, static_cast<size_t>(size.QuadPart)));
}

MappedFile::~MappedFile() { UnmapViewOfFile(address_); }

std::optional<FileStamp> StampOfFile(std::u16string_view path) {
  if (!UsablePath(path)) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  FileStamp stamp;
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32; high 1
  // and low 5 give 4294967301.
  stamp.size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  stamp.lastWrite = static_cast<int64_t>(static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                         data.ftLastWriteTime.dwLowDateTime);
  return stamp;
}

#else

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsTo1970 = 11644473600;

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Open(std::u16string_view path) {
  if (!UsablePath(path)) return nullptr;
  const int fd = ::open(EncodeUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // mmap fails with MAP_FAILED, not null, so starting from it gives a skipped mapping and a failed
  // one the same exit.
  void* address = MAP_FAILED;
  // A directory can be opened for reading too, hence the test for a regular file; mmap refuses a
  // length of zero.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // Every page is read at once for the checksum: filling the page tables
    // in one call costs less than a fault per few pages.
    address = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  }
  ::close(fd);  // the mapping keeps the file
  if (address == MAP_FAILED) return nullptr;
  return std::shared_ptr<const MappedFile>(new MappedFile(address, static_cast<size_t>(info.st_size)));
}

// Unlike UnmapViewOfFile, munmap needs the length, so size_ must stay the mapped size.
MappedFile::~MappedFile() { ::munmap(const_cast<void*>(address_), size_); }

std::optional<FileStamp> StampOfFile(std::u16string_view path) {
  if (!UsablePath(path)) return std::nullopt;
  struct stat info {};
  if (::stat(EncodeUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(info.st_size);
  // Converts to 100 ns steps since 1601, as in a Windows FILETIME: 1.5 s after the start of 1970
  // gives 11644473601 * 10000000 + 5000000 = 116444736015000000.
  stamp.lastWrite = (static_cast<int64_t>(info.st_mtim.tv_sec) + kSecondsTo1970) * 10000000 + info.st_mtim.tv_nsec / 100;
  return stamp;
}

#endif

}  // namespace tesselin
