/*
 * Brings a text service DLL into the process, creates its processor and takes both down again.
 * Load returns an object that owns the library and the processor; Activate and Deactivate then
 * track whether the service is running. Teardown must go from deactivation through release to
 * FreeLibrary, because the first two run code inside the DLL.
 */
#include "tests/tsfhost/TextServiceLoader.h"

#include <cstdio>

namespace tesselin::tsfhost {
namespace {

std::string Describe(const char* what, HRESULT hr) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s failed: 0x%08lx", what, static_cast<unsigned long>(hr));
  return buffer;
}

}  // namespace

std::unique_ptr<LoadedTextService> LoadedTextService::Load(const std::wstring& dllPath, const CLSID& clsid,
                                                           std::string* error) {
  // Owned from the start, so an early return below also frees the library.
  std::unique_ptr<LoadedTextService> loaded(new LoadedTextService);
  loaded->module_ = LoadLibraryW(dllPath.c_str());
  if (!loaded->module_) {
    if (error) *error = Describe("LoadLibraryW", HRESULT_FROM_WIN32(GetLastError()));
    return nullptr;
  }
  using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = loaded->Export<GetClassObjectFn>("DllGetClassObject");
  if (!getClassObject) {
    if (error) *error = "the DLL does not export DllGetClassObject";
    return nullptr;
  }
  // Declared after loaded, so it is released first, while the DLL is still in memory.
  ComPtr<IClassFactory> factory;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()));
  if (FAILED(hr) || !factory) {
    if (error) *error = Describe("DllGetClassObject", hr);
    return nullptr;
  }
  hr = factory->CreateInstance(nullptr, IID_ITfTextInputProcessor,
                               reinterpret_cast<void**>(loaded->processor_.Put()));
  if (FAILED(hr) || !loaded->processor_) {
    if (error) *error = Describe("IClassFactory::CreateInstance", hr);
    return nullptr;
  }
  return loaded;
}

LoadedTextService::~LoadedTextService() {
  if (active_) Deactivate();
  processor_.Reset();
  if (module_) FreeLibrary(module_);
}

HRESULT LoadedTextService::Activate(ITfThreadMgr* threadMgr, TfClientId clientId, bool useActivateEx) {
  if (!processor_) return E_UNEXPECTED;
  HRESULT hr;
  if (useActivateEx) {
    auto ex = processor_.As<ITfTextInputProcessorEx>();
    // Returns before active_ is touched, so a missing interface does not change the recorded
    // state.
    if (!ex) return E_NOINTERFACE;
    hr = ex->ActivateEx(threadMgr, clientId, 0);
  } else {
    hr = processor_->Activate(threadMgr, clientId);
  }
  active_ = SUCCEEDED(hr);
  return hr;
}

HRESULT LoadedTextService::Deactivate() {
  if (!processor_) return E_UNEXPECTED;
  // Cleared before the call, so a failing Deactivate is not repeated by the destructor.
  active_ = false;
  return processor_->Deactivate();
}

void LoadedTextService::ReleaseObject() {
  if (active_) Deactivate();
  processor_.Reset();
}

HRESULT LoadedTextService::CanUnloadNow() const {
  using CanUnloadFn = HRESULT(STDAPICALLTYPE*)();
  auto canUnload = Export<CanUnloadFn>("DllCanUnloadNow");
  // After KeepLoaded there is no module to ask, so this also answers E_NOTIMPL.
  return canUnload ? canUnload() : E_NOTIMPL;
}

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  size_t slash = folder.find_last_of(L"\\/");
  // The + 1 keeps the separator: C:\bin\t.exe gives C:\bin\. A failed lookup gives an empty path
  // and so an empty folder.
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

}  // namespace tesselin::tsfhost
