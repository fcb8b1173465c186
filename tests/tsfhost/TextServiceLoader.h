// Loads a text service DLL the way the framework does: LoadLibrary,
// DllGetClassObject for its CLSID, IClassFactory::CreateInstance, then
// ITfTextInputProcessorEx::ActivateEx (or ITfTextInputProcessor::Activate).
#pragma once

#include <windows.h>
#include <msctf.h>

#include <memory>
#include <string>

#include "common/win/ModuleExport.h"
#include "tests/tsfhost/ComSupport.h"
#include "textservice/win/TsfDeclarations.h"

namespace tesselin::tsfhost {

class LoadedTextService {
 public:
  // Null on failure, with the reason in error.
  static std::unique_ptr<LoadedTextService> Load(const std::wstring& dllPath, const CLSID& clsid, std::string* error);
  ~LoadedTextService();  // deactivates if active, releases the object, frees the library

  LoadedTextService(const LoadedTextService&) = delete;
  LoadedTextService& operator=(const LoadedTextService&) = delete;

  HRESULT Activate(ITfThreadMgr* threadMgr, TfClientId clientId, bool useActivateEx = true);
  HRESULT Deactivate();
  bool active() const { return active_; }

  // Releases the text service object (after deactivation); the library stays loaded.
  void ReleaseObject();
  HRESULT CanUnloadNow() const;
  // Leaves the library loaded when this object goes (objects of it are still alive).
  void KeepLoaded() { module_ = nullptr; }
  ITfTextInputProcessor* processor() const { return processor_.Get(); }
  HMODULE module() const { return module_; }
  template <typename Function>
  Function Export(const char* name) const {
    return module_ ? ModuleExport<Function>(module_, name) : nullptr;
  }

 private:
  LoadedTextService() = default;

  HMODULE module_ = nullptr;
  ComPtr<ITfTextInputProcessor> processor_;
  bool active_ = false;
};

// The folder of the running executable, with a trailing backslash.
std::wstring ExecutableFolder();

}  // namespace tesselin::tsfhost
