#include "tests/tsfhost/FakeHost.h"

namespace tesselin::tsfhost {
namespace {

constexpr wchar_t kDocumentWindowClass[] = L"TesselinTestDocument";

constexpr int kDocumentWidth = 800, kDocumentHeight = 500;

// Where this process's document window stands: test programs running side by
// side on one display keep their documents a little apart.
POINT DocumentOrigin() {
  const int offset = static_cast<int>(GetCurrentProcessId() % 8);
  return POINT{100 + 60 * offset, 100 + 40 * offset};
}

// The document window a finished host left to the next one of this thread.
// Under Wine without a window manager (a bare X server), hiding or destroying
// a top-level window waits two seconds for the manager's answer, so windows
// are reused rather than destroyed; the system removes the last one with the
// thread.
thread_local HWND spareDocumentWindow = nullptr;

HWND CreateDocumentWindow() {
  static const ATOM registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kDocumentWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (!registered) return nullptr;
  const POINT origin = DocumentOrigin();
  return CreateWindowExW(0, kDocumentWindowClass, L"Test document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, origin.x,
                         origin.y, kDocumentWidth, kDocumentHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

// A document window as a new host needs it: in its place, on top and active.
HWND TakeDocumentWindow() {
  HWND window = spareDocumentWindow;
  spareDocumentWindow = nullptr;
  if (!window || !IsWindow(window)) return CreateDocumentWindow();
  const POINT origin = DocumentOrigin();
  SetWindowPos(window, HWND_TOP, origin.x, origin.y, kDocumentWidth, kDocumentHeight, SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  return window;
}

void ReturnDocumentWindow(HWND window) {
  if (!window) return;
  if (spareDocumentWindow && spareDocumentWindow != window) {
    DestroyWindow(window);
    return;
  }
  spareDocumentWindow = window;
}

}  // namespace

FakeHost::FakeHost(FakeHostOptions options) : options_(options), env_(std::make_shared<HostEnvironment>()) {
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  if (options_.createWindow) window_ = TakeDocumentWindow();
  threadMgr_ = HostThreadMgr::Create(env_);
  document_ = threadMgr_->NewDocument();
  context()->SetWindow(window_);
  context()->SetLockPolicy(options_.lockPolicy);
  threadMgr_->Focus(document_.Get());
  keyboard_ = std::make_unique<TypingDriver>(*threadMgr_.Get(), [this] {
    if (options_.pumpAfterKey) Pump();
  });
  keyboard_->SetPattern(options_.keyCalls);
}

FakeHost::~FakeHost() {
  env_->faults.Disable();
  UnloadTextService();
  threadMgr_->ForgetSinks();
  keyboard_.reset();
  document_.Reset();
  threadMgr_.Reset();
  ReturnDocumentWindow(window_);
  PumpMessages();
  if (comInitialized_) CoUninitialize();
}

std::wstring FakeHost::DefaultTextServicePath() { return ExecutableFolder() + L"TesselinTIP.dll"; }

HRESULT FakeHost::LoadTextService(const std::wstring& dllPath, const CLSID& clsid) {
  UnloadTextService();
  service_ = LoadedTextService::Load(dllPath, clsid, &loadError_);
  if (!service_) return E_FAIL;
  HRESULT hr = service_->Activate(threadMgr_.Get(), env_->clientId, options_.useActivateEx);
  if (FAILED(hr)) loadError_ = "activation failed";
  return hr;
}

void FakeHost::UnloadTextService() {
  if (!service_) return;
  service_->ReleaseObject();
  // Sessions the text service queued hold references into it: drop them while its code is loaded.
  HostContext* c = context();
  if (c) c->DropPendingSessions();
  PumpMessages();
  sinksLeftBehind_ = threadMgr_->eventSinkCount() + (threadMgr_->keySink() ? 1 : 0);
  if (c) sinksLeftBehind_ += c->textEditSinkCount() + c->layoutSinkCount();
  threadMgr_->ForgetSinks();
  if (c) c->ForgetSinks();
  canUnloadAnswer_ = service_->CanUnloadNow();
  if (canUnloadAnswer_ != S_OK) service_->KeepLoaded();
  service_.reset();
}

ComPtr<HostDocumentMgr> FakeHost::OpenDocument() {
  auto doc = threadMgr_->NewDocument();
  doc->context()->SetLockPolicy(options_.lockPolicy);
  return doc;
}

void FakeHost::FocusDocument(HostDocumentMgr* document) { threadMgr_->Focus(document); }

void FakeHost::MoveToNewDocument(LockPolicy locks, KeyCallPattern keyCalls) {
  Pump();
  env_->faults.Disable();
  options_.lockPolicy = locks;
  options_.keyCalls = keyCalls;
  ComPtr<HostDocumentMgr> next = OpenDocument();
  next->context()->SetWindow(window_);
  threadMgr_->Focus(next.Get());
  document_ = next;
  keyboard_ = std::make_unique<TypingDriver>(*threadMgr_.Get(), [this] {
    if (options_.pumpAfterKey) Pump();
  });
  keyboard_->SetPattern(keyCalls);
}

void FakeHost::Pump() {
  if (HostDocumentMgr* focused = threadMgr_->focused()) {
    if (HostContext* c = focused->context()) c->Pump();
  }
  PumpMessages();
}

void FakeHost::Click(HWND window, POINT client) {
  if (!window) return;
  POINT screen = client;
  ClientToScreen(window, &screen);
  // Above other programs' ordinary windows; always-on-top windows stay above it.
  if (!(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) BringWindowToTop(GetAncestor(window, GA_ROOT));
  // Through the input queue, as a user's click arrives: hooks and hit-testing see it.
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) input.type = INPUT_MOUSE;
  inputs[0].mi.dx = MulDiv(screen.x, 65535, width - 1);
  inputs[0].mi.dy = MulDiv(screen.y, 65535, height - 1);
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof(INPUT));
  // The events come back through the window system: give them a moment.
  const ULONGLONG until = GetTickCount64() + 100;
  do {
    PumpMessages();
    Sleep(5);
  } while (GetTickCount64() < until);
}

void FakeHost::ClickDocument(long position) {
  Click(window_, POINT{40, 40});
  if (HostContext* c = context()) c->AppMoveCaret(position);
  Pump();
}

void FakeHost::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tesselin::tsfhost
