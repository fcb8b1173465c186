#include "updater/win/HttpsGet.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "common/win/WinHandles.h"

namespace tesselin {
namespace {

using WinHttpHandle = UniqueResource<HINTERNET, &WinHttpCloseHandle>;

constexpr wchar_t kUserAgent[] = L"Tesselin";
constexpr DWORD kReadChunkBytes = 65536;

struct UrlParts {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path followed by the query
};

std::optional<UrlParts> SplitHttpsUrl(std::wstring_view url) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Non-zero lengths ask for pointers into the URL.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  const std::wstring text(url);
  if (!WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTPS || !parts.lpszHostName || parts.dwHostNameLength == 0) return std::nullopt;
  UrlParts split;
  split.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  split.port = parts.nPort;
  if (parts.lpszUrlPath) split.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) split.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  return split;
}

}  // namespace

std::optional<std::string> HttpsGet(std::wstring_view url, size_t maxBytes) {
  const std::optional<UrlParts> parts = SplitHttpsUrl(url);
  if (!parts) return std::nullopt;
  WinHttpHandle session(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  WinHttpHandle connection(WinHttpConnect(session.Get(), parts->host.c_str(), parts->port, 0));
  if (!connection) return std::nullopt;
  WinHttpHandle request(WinHttpOpenRequest(connection.Get(), L"GET", parts->object.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
  if (!request) return std::nullopt;
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    return std::nullopt;
  }
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) return std::nullopt;
  DWORD status = 0;
  DWORD statusSize = sizeof status;
  if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX) ||
      status != 200) {
    return std::nullopt;
  }
  std::string body;
  std::vector<char> chunk(kReadChunkBytes);
  while (true) {
    DWORD read = 0;
    if (!WinHttpReadData(request.Get(), chunk.data(), kReadChunkBytes, &read) || read == 0) break;
    if (read > maxBytes - body.size()) return std::nullopt;
    body.append(chunk.data(), read);
  }
  return body;
}

}  // namespace tesselin
