// The tray icon's picture, drawn with GDI+ for an edge of H pixels, and its
// conversion into an icon.
#pragma once

#include "tray/win/GdiplusHeaders.h"

#include <cstdint>
#include <memory>
#include <string>

#include "tray/win/GdiResources.h"

namespace tesselin {

inline constexpr wchar_t kGlyphFontFamily[] = L"Segoe UI";
inline constexpr const wchar_t* kGlyphFallbackFamilies[] = {L"Tahoma", L"DejaVu Sans Condensed"};

// The family the word is drawn in: "Segoe UI" when GDI+ has it. GDI+ has no
// fallback of its own, and a font of a missing family draws nothing, so the
// word would vanish on systems without it. Then, in this order: families of
// about its width that are often there (the measures leave little room, and
// a wide face pushes the caret out of the icon), the face GDI substitutes for
// the name, and the generic sans-serif family.
class GlyphFont {
 public:
  GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // Null when no family at all could be found (the word is then left out).
  const Gdiplus::FontFamily* Family() const { return family_.get(); }
  // The family's own name, empty without one.
  std::wstring FamilyName() const;

 private:
  std::unique_ptr<Gdiplus::FontFamily> family_;
};

// The picture in straight-alpha ARGB, or null when GDI+ fails.
std::unique_ptr<Gdiplus::Bitmap> DrawTrayGlyph(int size, uint32_t argb, const GlyphFont& font);

// A 32-bit icon with the bitmap's alpha; invalid on any failure.
UniqueIcon IconFromGlyph(Gdiplus::Bitmap& glyph);

}  // namespace tesselin
