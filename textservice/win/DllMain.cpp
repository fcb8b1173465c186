// The exported entry points of the in-process server.
#include <windows.h>

#include <new>

#include "common/win/ServiceIds.h"
#include "textservice/win/ClassFactory.h"
#include "textservice/win/Module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // ServerFolder and ServerModulePath look up the DLL's file by this handle; while it is null,
    // GetModuleFileNameW would name the host process's executable instead.
    tesselin::SetServerModule(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, tesselin::kTextServiceClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  tesselin::ClassFactory* factory = new (std::nothrow) tesselin::ClassFactory();
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, out);
  // Gives up the creation reference: after a successful QueryInterface the caller's reference
  // keeps the factory alive, after a failed one nothing does.
  factory->Release();
  return hr;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
  return tesselin::ServerLocks() == 0 ? S_OK : S_FALSE;
}
