// Scopes of one paint or one measurement, so that every path puts back what
// it selected or switched. The owners of GDI objects and device contexts are
// in common/win/WinHandles.h.
#pragma once

#include <windows.h>

#include "common/win/WinHandles.h"

namespace tesselin {

// Selects an object into a device context until the end of the scope.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Switches the calling thread's DPI awareness until the end of the scope.
class ThreadDpiScope {
 public:
  explicit ThreadDpiScope(DPI_AWARENESS_CONTEXT context) : previous_(SetThreadDpiAwarenessContext(context)) {}
  ~ThreadDpiScope() {
    if (previous_) SetThreadDpiAwarenessContext(previous_);
  }
  ThreadDpiScope(const ThreadDpiScope&) = delete;
  ThreadDpiScope& operator=(const ThreadDpiScope&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_;
};

}  // namespace tesselin
