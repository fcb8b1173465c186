// The candidate window behind the text service's suggestion view.
#include <memory>

#include "candidatewindow/CandidateWindow.h"
#include "textservice/win/SuggestionView.h"

namespace tesselin {
namespace {

// The window is held by value, so it is destroyed together with the view.
class CandidateSuggestionView final : public SuggestionView {
 public:
  void SetHighlightColors(COLORREF background, COLORREF text) override { window_.SetHighlightColors(background, text); }
  void SetTexts(const std::u16string& left, const std::u16string& middle, const std::u16string& right,
                bool highlight) override {
    window_.SetTexts(left, middle, right, highlight);
  }
  void ShowAt(const RECT& caret) override { window_.ShowAt(caret); }
  void Hide() override { window_.Hide(); }
  void HideAsync() override { window_.HideAsync(); }
  HWND WindowHandle() const override { return window_.WindowHandle(); }
  // False until the first ShowAt has created the window. After that the answer comes from the
  // window itself, so after HideAsync it stays true until the window's thread has carried out the
  // hide.
  bool Visible() const override {
    HWND window = window_.WindowHandle();
    return window && IsWindowVisible(window);
  }
  void SetClickHandler(std::function<void(int)> handler) override { window_.SetClickHandler(std::move(handler)); }

 private:
  CandidateWindow window_;
};

}  // namespace

// The concrete class is local to this file, so callers reach it through SuggestionView alone.
std::unique_ptr<SuggestionView> CreateSuggestionView() { return std::make_unique<CandidateSuggestionView>(); }

}  // namespace tesselin
