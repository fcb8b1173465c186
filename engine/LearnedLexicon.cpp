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
  std::vector<uint32_t> lineOrders;  // the list place of each line
  for (uint32_t order = 0; order < list.size(); ++order) {
    const LearnedWord& learned = list[order];
    if (!Kept(learned.word, learned.count, main, contractions)) continue;
    text.append(learned.word);
    text.push_back(u' ');
    text.append(kLearnedCountText);
    text.push_back(u'\n');
    lineOrders.push_back(order);
  }
  words_.Build(text, lineOrders);
  variants_.clear();
  if (words_.View().casingVariants.empty()) return;
  std::unordered_map<std::u16string, std::vector<Spelling>, KeyedWordHash> variants;
  for (const Lexicon::VariantRun& run : words_.View().casingVariants) variants[std::u16string(words_.KeyOf(run.entry))];
  for (const uint32_t order : lineOrders) {
    const std::u16string& word = list[order].word;
    const auto it = variants.find(ToLower(word));
    if (it != variants.end()) it->second.push_back({order, word});
  }
  variants_ = std::move(variants);
}

std::vector<LearnedLexicon::Spelling> LearnedLexicon::SpellingsOf(const std::u16string& key) const {
  const auto it = variants_.find(key);
  if (it != variants_.end()) return it->second;
  const std::optional<uint32_t> order = words_.EntryOrder(key);
  if (!order) return {};
  return {{*order, words_.DisplayForm(key)}};
}

void LearnedLexicon::Set(std::u16string_view word, int32_t count, uint32_t order, const Lexicon& main,
                         const ContractionMap& contractions) {
  if (!words_.Editable()) words_.Build({}, {});  // never built: empty
  const bool kept = Kept(word, count, main, contractions);
  const std::u16string key = ToLower(word);
  std::vector<Spelling> spellings = SpellingsOf(key);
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
  std::vector<Lexicon::Line> lines;
  lines.reserve(spellings.size());
  for (const Spelling& spelling : spellings) lines.push_back({spelling.word, kLearnedCount});
  words_.SetEntry(key, lines, spellings.empty() ? 0 : spellings.front().order);
  if (spellings.size() >= 2) {
    variants_[key] = std::move(spellings);
  } else {
    variants_.erase(key);
  }
}

}  // namespace tesselin
