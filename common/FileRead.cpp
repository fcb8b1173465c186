/*
 * Reads a whole file into a byte string up to a size limit, through Win32 calls or C stdio. Both
 * variants grow the string, read into its new tail and shrink it to what arrived, until the file
 * ends. The content gathers in a local string, so the caller's bytes change only on success.
 */
#include "common/FileRead.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include "common/Utf8.h"
#endif

namespace tesselin {

namespace {

constexpr size_t kChunk = 64 * 1024;

// A path with an embedded NUL would name some other, shorter path.
bool HasNul(std::u16string_view path) { return path.find(u'\0') != std::u16string_view::npos; }

#ifdef _WIN32

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

bool ReadAll(std::u16string_view path, std::string& out, size_t maxBytes) {
  // The copy supplies the terminating NUL that CreateFileW needs and a string view does not
  // promise.
  std::wstring widePath(reinterpret_cast<const wchar_t*>(path.data()), path.size());
  // Other processes may be rewriting or replacing the file meanwhile.
  HANDLE raw = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Tested before the handle gets an owner, since this failure value is not null and the owner
  // would try to close it.
  if (raw == INVALID_HANDLE_VALUE) return false;
  UniqueHandle file(raw);
  LARGE_INTEGER size{};
  // The size only allows an early refusal and one reservation; the loop still enforces the limit
  // if the file grows or the query fails.
  if (GetFileSizeEx(raw, &size) && size.QuadPart > 0) {
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) return false;
    out.reserve(static_cast<size_t>(size.QuadPart));
  }
  for (;;) {
    // Read straight into the string: no large buffer on the caller's stack.
    const size_t used = out.size();
    // Fills the reserved room in one read where possible, and otherwise grows by at least one
    // chunk.
    const size_t want = std::max(kChunk, out.capacity() - used);
    out.resize(used + want);
    DWORD got = 0;
    const BOOL ok = ReadFile(raw, out.data() + used, static_cast<DWORD>(std::min<size_t>(want, 1u << 30)), &got,
                             nullptr);
    out.resize(used + got);
    if (!ok) return false;
    if (out.size() > maxBytes) return false;
    // A successful read of zero bytes marks the end, so even an empty file takes one read and
    // succeeds.
    if (got == 0) return true;
  }
}

#else

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool ReadAll(std::u16string_view path, std::string& out, size_t maxBytes) {
  const std::string narrowPath = EncodeUtf8(path);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(narrowPath.c_str(), "rb"));
  if (!file) return false;
  for (;;) {
    const size_t used = out.size();
    out.resize(used + kChunk);
    const size_t got = std::fread(out.data() + used, 1, kChunk, file.get());
    out.resize(used + got);
    if (out.size() > maxBytes) return false;
    // A short count means either the end of the file or an error, and ferror tells them apart.
    if (got < kChunk) return std::ferror(file.get()) == 0;  // a directory fails here
  }
}

#endif

}  // namespace

bool ReadWholeFile(std::u16string_view path, std::string& bytes, size_t maxBytes) {
  if (path.empty() || HasNul(path)) return false;
  std::string content;
  if (!ReadAll(path, content, maxBytes)) return false;
  bytes = std::move(content);
  return true;
}

}  // namespace tesselin
