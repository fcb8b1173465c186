#include "updater/win/HttpsGet.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <mutex>
#include <optional>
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
  // parts will point into this copy, so it must live until the pieces are assigned to split.
  const std::wstring text(url);
  if (!WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTPS || !parts.lpszHostName || parts.dwHostNameLength == 0) return std::nullopt;
  UrlParts split;
  split.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  split.port = parts.nPort;
  if (parts.lpszUrlPath) split.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  // A path /a with the extra info ?b=1 gives the object /a?b=1.
  if (parts.lpszExtraInfo) split.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  return split;
}

// What the status callback shares with the requesting thread. The request
// runs asynchronously so that the requesting thread can give up at the
// deadline; WinHTTP may still complete a step afterwards (until it reports
// the request handle closing), so this state, the read buffer included,
// lives until both sides have let it go.
class RequestState {
 public:
  RequestState() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), buffer_(kReadChunkBytes) {}
  RequestState(const RequestState&) = delete;
  RequestState& operator=(const RequestState&) = delete;

  bool Usable() const { return event_.Valid(); }
  void AddRef() { refs_.fetch_add(1); }
  void Release() {
    if (refs_.fetch_sub(1) == 1) delete this;
  }

  // Why the certificate was refused, from the callback (Windows reports
  // it; Wine sends no such notice).
  void SecureFailure(DWORD flags) { secureFlags_.fetch_or(flags); }
  DWORD SecureFailureFlags() const { return secureFlags_.load(); }

  // One step's end, from the callback.
  void Complete(DWORD status, DWORD error, DWORD length) {
    {
      std::lock_guard lock(mutex_);
      status_ = status;
      error_ = error;
      length_ = length;
    }
    SetEvent(event_.Get());
  }

  struct StepEnd {
    bool timedOut = false;
    DWORD status = 0;
    DWORD error = 0;
    DWORD length = 0;
  };
  // Waits for the step under way to end, at most until deadline (ticks).
  StepEnd Wait(ULONGLONG deadline) {
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG left = deadline > now ? deadline - now : 0;
    const DWORD wait = left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
    if (WaitForSingleObject(event_.Get(), wait) != WAIT_OBJECT_0) return StepEnd{true};
    std::lock_guard lock(mutex_);
    return StepEnd{false, status_, error_, length_};
  }

  char* Buffer() { return buffer_.data(); }

 private:
  ~RequestState() = default;

  std::atomic<long> refs_{1};
  std::atomic<DWORD> secureFlags_{0};
  UniqueHandle event_;  // auto-reset: one signal per step
  std::mutex mutex_;
  DWORD status_ = 0;
  DWORD error_ = 0;
  DWORD length_ = 0;
  std::vector<char> buffer_;
};

void CALLBACK OnRequestStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* state = reinterpret_cast<RequestState*>(context);
  if (!state) return;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      state->Release();  // the callback's share
      return;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      if (info && length >= sizeof(DWORD)) state->SecureFailure(*static_cast<const DWORD*>(info));
      return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      state->Complete(status, 0, 0);
      return;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      state->Complete(status, 0, info && length >= sizeof(DWORD) ? *static_cast<const DWORD*>(info) : 0);
      return;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      state->Complete(status, 0, length);
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      state->Complete(status, info ? static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError : 0, 0);
      return;
    default:
      return;
  }
}

constexpr DWORD kWinsockTimedOut = 10060;  // WSAETIMEDOUT, which Wine reports for WinHTTP's own time-outs

UpdateFailure FailureOfStep(const RequestState::StepEnd& end, UpdateFailure otherwise) {
  if (end.timedOut || end.error == ERROR_WINHTTP_TIMEOUT || end.error == kWinsockTimedOut) {
    return UpdateFailure::kTimeout;
  }
  return otherwise;
}

// The requesting thread's share of the state; the request handle is closed
// before it is let go (declared after it).
struct StateShare {
  RequestState* state;
  ~StateShare() { state->Release(); }
};

bool SetDword(HINTERNET handle, DWORD option, DWORD value) {
  return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

std::optional<DWORD> NumberHeader(HINTERNET request, DWORD query) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!WinHttpQueryHeaders(request, query | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  return value;
}

// A certificate refused only because its revocation status could not be
// found out (no revocation information, or its server unreachable), or
// refused with no reason given, which is all Wine ever gives.
bool RevocationUnknownOnly(DWORD error, DWORD flags) {
  const bool certificate = error == ERROR_WINHTTP_SECURE_FAILURE || error == ERROR_WINHTTP_SECURE_CHANNEL_ERROR;
  return certificate && (flags == 0 || flags == WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED);
}

struct Attempt {
  UpdateOutcome<std::string> outcome;
  bool revocationUnknownOnly = false;
};

Attempt GetOnce(const UrlParts& parts, size_t maxBytes, const TransferLimits& limits, ULONGLONG start,
                bool checkRevocation) {
  const int step = static_cast<int>(limits.stepTimeoutMs);

  WinHttpHandle session(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  if (!session || !WinHttpSetTimeouts(session.Get(), step, step, step, step)) return {UpdateFailure::kConnection};
  WinHttpHandle connection(WinHttpConnect(session.Get(), parts.host.c_str(), parts.port, 0));
  if (!connection) return {UpdateFailure::kConnection};

  auto* state = new RequestState();
  const StateShare ours{state};
  if (!state->Usable()) return {UpdateFailure::kConnection};
  WinHttpHandle request(WinHttpOpenRequest(connection.Get(), L"GET", parts.object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
  if (!request) return {UpdateFailure::kConnection};
  // The time-outs again on the request itself, the wait for all the headers
  // included (WinHttpSetTimeouts' receive time-out covers reads of the body).
  if (!WinHttpSetTimeouts(request.Get(), step, step, step, step) ||
      !SetDword(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, limits.stepTimeoutMs) ||
      (checkRevocation && !SetDword(request.Get(), WINHTTP_OPTION_ENABLE_FEATURE, WINHTTP_ENABLE_SSL_REVOCATION)) ||
      (!limits.followRedirects &&
       !SetDword(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER))) {
    return {UpdateFailure::kConnection};
  }
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(state);
  if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    return {UpdateFailure::kConnection};
  }
  const DWORD events =
      WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;
  if (WinHttpSetStatusCallback(request.Get(), OnRequestStatus, events, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    return {UpdateFailure::kConnection};
  }
  state->AddRef();  // the callback's share, given back when the handle closes

  ULONGLONG deadline = start + limits.DeadlineMs(0);
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, context)) {
    return {UpdateFailure::kConnection};
  }
  RequestState::StepEnd end = state->Wait(deadline);
  if (end.timedOut || end.status != WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) {
    return {FailureOfStep(end, UpdateFailure::kConnection),
            !end.timedOut && RevocationUnknownOnly(end.error, state->SecureFailureFlags())};
  }
  if (!WinHttpReceiveResponse(request.Get(), nullptr)) return {UpdateFailure::kConnection};
  end = state->Wait(deadline);
  if (end.timedOut || end.status != WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE) {
    return {FailureOfStep(end, UpdateFailure::kConnection)};
  }
  const std::optional<DWORD> status = NumberHeader(request.Get(), WINHTTP_QUERY_STATUS_CODE);
  if (!status || *status != 200) return {UpdateFailure::kStatus};
  const std::optional<DWORD> announced = NumberHeader(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH);
  if (announced && *announced > maxBytes) return {UpdateFailure::kTooLarge};

  // Asking what is there before each read: a read of a whole chunk would
  // wait for the whole chunk, and a trickle would never count as progress.
  std::string body;
  while (true) {
    deadline = start + limits.DeadlineMs(body.size());
    if (!WinHttpQueryDataAvailable(request.Get(), nullptr)) return {UpdateFailure::kCutShort};
    end = state->Wait(deadline);
    if (end.timedOut || end.status != WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE) {
      return {FailureOfStep(end, UpdateFailure::kCutShort)};
    }
    if (end.length == 0) break;
    const DWORD wanted = end.length < kReadChunkBytes ? end.length : kReadChunkBytes;
    if (!WinHttpReadData(request.Get(), state->Buffer(), wanted, nullptr)) return {UpdateFailure::kCutShort};
    end = state->Wait(deadline);
    if (end.timedOut || end.status != WINHTTP_CALLBACK_STATUS_READ_COMPLETE) {
      return {FailureOfStep(end, UpdateFailure::kCutShort)};
    }
    if (end.length == 0) break;
    if (end.length > maxBytes - body.size()) return {UpdateFailure::kTooLarge};
    body.append(state->Buffer(), end.length);
  }
  // A connection closed early reads like the end of the body.
  if (announced && body.size() != *announced) return {UpdateFailure::kCutShort};
  return {std::move(body)};
}

}  // namespace

UpdateOutcome<std::string> HttpsGet(std::wstring_view url, size_t maxBytes, const TransferLimits& limits) {
  const std::optional<UrlParts> parts = SplitHttpsUrl(url);
  if (!parts) return {UpdateFailure::kBadAddress};
  const ULONGLONG start = GetTickCount64();
  // Revocation is checked; a certificate whose revocation status cannot be
  // found out is taken without that check (one more attempt, within the
  // same deadline), while a revoked one stays refused.
  Attempt attempt = GetOnce(*parts, maxBytes, limits, start, true);
  if (!attempt.outcome && attempt.revocationUnknownOnly) attempt = GetOnce(*parts, maxBytes, limits, start, false);
  return std::move(attempt.outcome);
}

}  // namespace tesselin
