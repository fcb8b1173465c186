// The DLL as a COM server: its entry points, class factory and the text
// service object's identity.
#include <gtest/gtest.h>

#include <windows.h>
#include <msctf.h>

#include "common/win/ModuleExport.h"
#include "common/win/ServiceIds.h"
#include "tests/tsfhost/FakeHost.h"
#include "textservice/win/TsfDeclarations.h"

namespace tesselin::scenario {
namespace {

using GetClassObject = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(__stdcall*)();

// Loads the DLL anew for each test and finds its entry points by name, as COM would. Tests must
// release what they create before they end, because TearDown frees the library and a later Release
// would run unloaded code.
class ComServer : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    module = LoadLibraryW(tsfhost::FakeHost::DefaultTextServicePath().c_str());
    ASSERT_NE(module, nullptr);
    getClassObject = ModuleExport<GetClassObject>(module, "DllGetClassObject");
    canUnloadNow = ModuleExport<CanUnloadNow>(module, "DllCanUnloadNow");
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, so the module may still be null here.
    if (module) FreeLibrary(module);
    CoUninitialize();
  }

  // Returns a factory with one reference, which the caller must release, or null after a failed
  // expectation.
  IClassFactory* Factory() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(getClassObject(kTextServiceClsid, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
              S_OK);
    return factory;
  }

  HMODULE module = nullptr;
  GetClassObject getClassObject = nullptr;
  CanUnloadNow canUnloadNow = nullptr;
};

TEST_F(ComServer, ClassObjectOnlyForItsOwnClass) {
  // A non-null start value shows that the failing call itself clears the pointer, as COM requires
  // of a refused request.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kLegacyKeyboardClsid, IID_IClassFactory, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject(kTextServiceClsid, IID_IClassFactory, nullptr), E_INVALIDARG);
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(kTextServiceClsid, IID_ITfThreadMgr, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // Refused requests must leave no reference behind that would keep the DLL loaded.
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ComServer, FactoryRefusesAggregationAndCountsLocks) {
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  // A living factory is enough to hold the DLL in memory.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  void* out = nullptr;
  // Any non-null outer object asks for aggregation; the factory stands in for one and is not meant
  // to be used as such.
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory),
                                    IID_ITfTextInputProcessor, &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  // The factory is gone, so only the server lock can be holding the DLL now.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  factory = Factory();
  // The lock belongs to the server and not to one factory object, so a second factory can undo
  // what the first one locked.
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ComServer, OneObjectAnswersItsSevenInterfacesWithOneCount) {
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  IUnknown* service = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&service)),
            S_OK);
  factory->Release();
  // The factory has been released, so this answer comes from the text service object alone.
  EXPECT_EQ(canUnloadNow(), S_FALSE);  // the object lives

  const IID answered[] = {IID_IUnknown,
                          IID_ITfTextInputProcessor,
                          __uuidof(ITfTextInputProcessorEx),
                          IID_ITfThreadMgrEventSink,
                          IID_ITfTextEditSink,
                          __uuidof(ITfTextLayoutSink),
                          IID_ITfKeyEventSink};
  for (const IID& iid : answered) {
    IUnknown* face = nullptr;
    ASSERT_EQ(service->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK);
    // Every table leads back to the same object.
    IUnknown* identity = nullptr;
    ASSERT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // COM identity: asking any interface for IUnknown must give the same pointer, even though the
    // interface pointers themselves may differ.
    EXPECT_EQ(identity, service);
    // Both references from this round go back, so that the counts checked below start from the
    // single one held by service.
    identity->Release();
    face->Release();
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(service->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(service->QueryInterface(IID_ITfKeyEventSink, nullptr), E_INVALIDARG);

  // One count for all tables: AddRef through one, Release through another.
  ITfKeyEventSink* keys = nullptr;
  service->QueryInterface(IID_ITfKeyEventSink, reinterpret_cast<void**>(&keys));
  // Two references existed, the first from CreateInstance and the second from the query for the
  // key sink. Releasing through service leaves 1, and releasing through keys destroys the object.
  // Neither pointer may be used after that.
  EXPECT_EQ(service->Release(), 1u);  // the key sink's reference keeps it
  EXPECT_EQ(keys->Release(), 0u);
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(ComServer, ActivationWithoutAThreadManagerIsRefused) {
  IClassFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  ITfTextInputProcessorEx* processor = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(ITfTextInputProcessorEx),
                                    reinterpret_cast<void**>(&processor)),
            S_OK);
  factory->Release();
  EXPECT_EQ(processor->ActivateEx(nullptr, 1, 0), E_INVALIDARG);
  // Deactivate must succeed even though the activation before it was refused.
  EXPECT_EQ(processor->Deactivate(), S_OK);
  processor->Release();
}

}  // namespace
}  // namespace tesselin::scenario
