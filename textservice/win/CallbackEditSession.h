// An edit session around one callback that takes the edit cookie.
#pragma once

#include <msctf.h>

#include <functional>

#include "textservice/win/ComRef.h"

namespace tesselin {

class CallbackEditSession final : public ITfEditSession {
 public:
  using Callback = std::function<void(TfEditCookie)>;

  // Null when the object cannot be made.
  static ComRef<ITfEditSession> Create(Callback callback);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP DoEditSession(TfEditCookie ec) override;

 private:
  explicit CallbackEditSession(Callback callback) : callback_(std::move(callback)) {}
  ~CallbackEditSession() = default;

  LONG references_ = 1;
  Callback callback_;
};

}  // namespace tesselin
