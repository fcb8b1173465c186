// The class factory of the text service.
#pragma once

#include <unknwn.h>

namespace tesselin {

// Starts with one reference, owned by its creator. The private destructor means it must be made
// with new and ended through Release.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory();

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  ~ClassFactory();
  LONG references_ = 1;
};

}  // namespace tesselin
