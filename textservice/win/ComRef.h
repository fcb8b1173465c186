// Shared owners of counted framework references: every copy holds one
// reference, and the last owner to let go releases it.
#pragma once

#include <unknwn.h>

#include <utility>

namespace tesselin {

template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(std::nullptr_t) {}
  ComRef(const ComRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~ComRef() { Reset(); }
  ComRef& operator=(ComRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // The slot for an out parameter; whatever was held is released first.
  T** Put() {
    Reset();
    return &p_;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* other) const { return p_ == other; }

  template <typename U>
  ComRef<U> As() const {
    ComRef<U> result;
    if (p_) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(result.Put()));
    return result;
  }

 private:
  template <typename U>
  friend ComRef<U> HoldRef(U* p);
  template <typename U>
  friend ComRef<U> TakeRef(U* p);

  T* p_ = nullptr;
};

// A new owner of p: adds a reference.
template <typename T>
ComRef<T> HoldRef(T* p) {
  ComRef<T> ref;
  ref.p_ = p;
  if (p) p->AddRef();
  return ref;
}

// Takes over a reference the caller already holds (a framework call's result).
template <typename T>
ComRef<T> TakeRef(T* p) {
  ComRef<T> ref;
  ref.p_ = p;
  return ref;
}

}  // namespace tesselin
