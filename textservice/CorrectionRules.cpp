/*
 * Decisions made purely from the values passed in. A key may replace the word only once the text
 * has caught up with the typing and the choice differs from the word; growth between refreshes is
 * weighed against the run of typed characters.
 */
#include "textservice/CorrectionRules.h"

#include <algorithm>

namespace tesselin {

bool TextBehindKeys(int lettersTyped, size_t wordLength) {
  return lettersTyped > 0 && wordLength > 0 && static_cast<size_t>(lettersTyped) > wordLength;
}

bool KeyReplacesWord(const KeyReplacementQuery& query) {
  if (TextBehindKeys(query.lettersTyped, query.word.size())) return false;
  if (!query.hasWordRange || query.choice.empty() || query.choice == query.word) return false;
  switch (query.action) {
    case KeyAction::ControlTap:
      return true;
    case KeyAction::Space:
      return query.replace;
    case KeyAction::Mark:
      return query.replace && IsWordEndingMark(query.mark) &&
             !(query.isCompletion && (query.mark == u'.' || query.mark == u':'));
  }
  return false;
}

bool GrewFasterThanTyped(SeenWord& seen, int32_t& keyCharRun, std::u16string_view word,
                         bool isActiveKeptWord) {
  const int64_t growth = static_cast<int64_t>(word.size()) - static_cast<int64_t>(seen.word.size());
  // One extra character is tolerated: with a run of 2, growing by 3 passes and growing by 4 is
  // flagged.
  const bool grewUntyped = seen.valid && !isActiveKeptWord && keyCharRun + 1 < growth;
  // Growth uses up the run, while a shrinking word leaves it unchanged.
  keyCharRun = static_cast<int32_t>(std::max<int64_t>(keyCharRun - std::max<int64_t>(growth, 0), 0));
  seen.word = std::u16string(word);
  seen.valid = true;
  return grewUntyped;
}

}  // namespace tesselin
