/*
 * Picks the learned words for the menu and splits their number between the submenu and its "Older"
 * part. The size of the word list is what the layout takes as its input.
 */
#include "tray/LearnedWordsMenu.h"

#include <algorithm>
#include <unordered_set>

#include "common/AppKey.h"

namespace tesselin {

std::vector<std::u16string> LearnedWordsForMenu(const LearnedWordsList& list) {
  std::vector<std::u16string> words;
  std::unordered_set<std::u16string> taken;
  // Walking from the back makes the newest spelling claim the lowered key first; older spellings
  // are then refused by the set.
  for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
    if (entry->count < kLearnedThreshold) continue;
    if (taken.insert(LowerKeyCase(entry->word)).second) words.push_back(entry->word);
  }
  return words;
}

LearnedWordsLayout LayoutLearnedWords(size_t listed) {
  LearnedWordsLayout layout;
  layout.itemCount = std::min(listed, kMaxLearnedWordItems);
  layout.firstCount = std::min(layout.itemCount, kLearnedWordsShownFirst);
  // Counts from all listed words, not from the capped items: 1500 words give 1480 here, though
  // only 980 older ones get an item.
  layout.olderTitleCount = listed > kLearnedWordsShownFirst ? listed - kLearnedWordsShownFirst : 0;
  return layout;
}

}  // namespace tesselin
