#include "tests/tsfhost/FakeHost.h"

namespace tesselin::tsfhost {
namespace {

constexpr wchar_t kDocumentWindowClass[] = L"TesselinTestDocument";

HWND CreateDocumentWindow() {
  static const ATOM registered = [] {
    WNDCLASSEXW wc = {sizeof wc};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kDocumentWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, kDocumentWindowClass, L"Test document", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800,
                         500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

FakeHost::FakeHost(FakeHostOptions options) : options_(options), env_(std::make_shared<HostEnvironment>()) {
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  if (options_.createWindow) window_ = CreateDocumentWindow();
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
  if (window_) DestroyWindow(window_);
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
  // Sessions the text service queued hold references into it: drop them before the library goes.
  if (HostContext* c = context()) c->DropPendingSessions();
  PumpMessages();
  service_.reset();
}

ComPtr<HostDocumentMgr> FakeHost::OpenDocument() {
  auto doc = threadMgr_->NewDocument();
  doc->context()->SetLockPolicy(options_.lockPolicy);
  return doc;
}

void FakeHost::FocusDocument(HostDocumentMgr* document) { threadMgr_->Focus(document); }

void FakeHost::Pump() {
  if (HostDocumentMgr* focused = threadMgr_->focused()) {
    if (HostContext* c = focused->context()) c->Pump();
  }
  PumpMessages();
}

void FakeHost::PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tesselin::tsfhost
