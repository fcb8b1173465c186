// The two languages that the system corrects, and the number that stands for
// a language in the settings and in the language-state block.
#pragma once

#include <cstdint>

namespace tesselin {

enum class Language { English, German };

// German is stored as exactly 1; any other number reads as English.
constexpr Language LanguageFromStored(uint32_t stored) { return stored == 1 ? Language::German : Language::English; }
constexpr uint32_t StoredLanguage(Language language) { return language == Language::German ? 1u : 0u; }

}  // namespace tesselin
