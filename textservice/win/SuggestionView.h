// What the text service needs of the suggestion window; the candidate
// window implements it in the DLL.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace tesselin {

class SuggestionView {
 public:
  virtual ~SuggestionView() = default;
  virtual void SetHighlightColors(COLORREF background, COLORREF text) = 0;
  virtual void SetTexts(const std::u16string& left, const std::u16string& middle,
                        const std::u16string& right, bool highlight) = 0;
  virtual void ShowAt(const RECT& caret) = 0;
  virtual void Hide() = 0;
  // Safe from any thread of the process.
  virtual void HideAsync() = 0;
  virtual HWND WindowHandle() const = 0;
  virtual bool Visible() const = 0;
  virtual void SetClickHandler(std::function<void(int)> handler) = 0;
};

// The candidate window behind the view.
std::unique_ptr<SuggestionView> CreateSuggestionView();

}  // namespace tesselin
