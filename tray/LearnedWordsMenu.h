// Which learned words the tray menu lists, and how they are laid out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/LearnedWords.h"

namespace tesselin {

// Words shown directly in the submenu; the rest go into "Older".
inline constexpr size_t kLearnedWordsShownFirst = 20;
// The word command table never grows beyond this.
inline constexpr size_t kMaxLearnedWordItems = 1000;

// Learned entries (count of at least 2), newest first, each word once when
// compared with A-Z lowered.
std::vector<std::u16string> LearnedWordsForMenu(const LearnedWordsList& list);

struct LearnedWordsLayout {
  size_t itemCount = 0;   // words that get an item (and a table entry)
  size_t firstCount = 0;  // of those, directly in the submenu
  size_t olderTitleCount = 0;  // the "Older (N)" count: all listed words past the first 20
  bool hasOlder() const { return olderTitleCount > 0; }
};
LearnedWordsLayout LayoutLearnedWords(size_t listed);

}  // namespace tesselin
