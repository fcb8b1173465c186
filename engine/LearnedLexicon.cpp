#include "engine/LearnedLexicon.h"

#include <algorithm>

#include "engine/CharCase.h"

namespace tesselin {

namespace {

// The count as Build reads it from the lines written below.
constexpr std::u16string_view kLearnedCountText = u"10000";
constexpr int32_t kLearnedMinimumKept = 2;

}  // namespace

bool LearnedLexicon::Kept(std::u16string_view word, int32_t count, const Lexicon& main,
                          const ContractionMap& contractions) {
  if (count < kLearnedMinimumKept) return false;
  // One line of text each: a word that would not stay one word on its line
  // is not a learned word (the learned-words file cannot hold such words).
  if (word.empty() || word.size() > Lexicon::kMaxWordLength ||
      word.find_first_of(u" \n") != std::u16string_view::npos) {
    return false;
  }
  // A word the list already spells this way needs no learning, unless typing
  // it would otherwise be taken for a contraction.
  return !main.ExactCase(word) || contractions.Find(ToLower(word));
}

void LearnedLexicon::Build(const std::vector<LearnedWord>& list, const Lexicon& main,
                           const ContractionMap& contractions) {
  static_assert(kLearnedCount == 10000, "the line text says 10000");
  std::u16string text;
  spellings_.clear();
  for (uint32_t order = 0; order < list.size(); ++order) {
    const LearnedWord& learned = list[order];
    if (!Kept(learned.word, learned.count, main, contractions)) continue;
    text.append(learned.word);
    text.push_back(u' ');
    text.append(kLearnedCountText);
    text.push_back(u'\n');
    spellings_[ToLower(learned.word)].push_back({order, learned.word});
  }
  words_.Build(text);
  std::vector<uint32_t> orders(words_.Size());
  for (uint32_t entry = 0; entry < orders.size(); ++entry) {
    orders[entry] = spellings_.at(std::u16string(words_.KeyOf(entry))).front().order;
  }
  words_.MakeEditable(std::move(orders));
}

void LearnedLexicon::Set(std::u16string_view word, int32_t count, uint32_t order, const Lexicon& main,
                         const ContractionMap& contractions) {
  const bool kept = Kept(word, count, main, contractions);
  const std::u16string key = ToLower(word);
  const auto it = spellings_.find(key);
  if (it == spellings_.end() && !kept) return;
  std::vector<Spelling>& spellings = it != spellings_.end() ? it->second : spellings_[key];
  const auto held = std::find_if(spellings.begin(), spellings.end(), [&](const Spelling& s) { return s.word == word; });
  if (held != spellings.end()) {
    if (kept && held->order == order) return;  // its count changed, not its line
    spellings.erase(held);
  } else if (!kept) {
    return;
  }
  if (kept) {
    const auto at = std::upper_bound(spellings.begin(), spellings.end(), order,
                                     [](uint32_t o, const Spelling& s) { return o < s.order; });
    spellings.insert(at, {order, std::u16string(word)});
  }
  Renew(key, spellings);
  if (spellings.empty()) spellings_.erase(key);
}

void LearnedLexicon::Renew(const std::u16string& key, const std::vector<Spelling>& spellings) {
  std::vector<Lexicon::Line> lines;
  lines.reserve(spellings.size());
  for (const Spelling& spelling : spellings) lines.push_back({spelling.word, kLearnedCount});
  if (!words_.Editable()) words_.MakeEditable({});  // never built: empty
  words_.SetEntry(key, lines, spellings.empty() ? 0 : spellings.front().order);
}

}  // namespace tesselin
