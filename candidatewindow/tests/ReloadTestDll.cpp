// A small DLL holding a copy of the strip, for the test that frees the
// library and loads it again in one process.
#include <windows.h>

#include "candidatewindow/CandidateWindow.h"

using ClickCallback = void (*)(int);

extern "C" __declspec(dllexport) void* StripCreate(ClickCallback onClick) {
  auto* strip = new tesselin::CandidateWindow();
  strip->SetClickHandler([onClick](int cell) {
    if (onClick) onClick(cell);
  });
  return strip;
}

extern "C" __declspec(dllexport) HWND StripShow(void* strip, int caretX, int caretY) {
  auto* window = static_cast<tesselin::CandidateWindow*>(strip);
  window->SetTexts(u"\"teh\"", u"the", u"then", true);
  window->ShowAt(RECT{caretX, caretY, caretX + 2, caretY + 20});
  return window->WindowHandle();
}

extern "C" __declspec(dllexport) void StripDestroy(void* strip) { delete static_cast<tesselin::CandidateWindow*>(strip); }
