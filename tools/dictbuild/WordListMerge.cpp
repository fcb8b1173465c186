#include "tools/dictbuild/WordListMerge.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/CharCase.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

namespace {

struct Spelling {
  std::u16string text;
  uint32_t formFloor = 0;  // count as a word form without corpus evidence
  uint32_t nameFloor = 0;  // count as a name without corpus evidence
  uint32_t count = 0;      // corpus count of exactly this spelling
  bool isForm = false;     // vouched for by a word-form source
  bool isName = false;     // vouched for by a names source
  uint32_t minimum = 0;    // hand-set least count of the form
};

// Spellings grouped by lower-cased word; std::map keeps the build reproducible.
using ByKey = std::map<std::u16string, std::vector<Spelling>>;

void AddSpelling(ByKey& byKey, const std::u16string& text, uint32_t floor, bool isName, uint32_t minimum = 0) {
  auto& group = byKey[ToLower(text)];
  auto it = std::find_if(group.begin(), group.end(), [&](const Spelling& s) { return s.text == text; });
  if (it == group.end()) {
    group.push_back({text});
    it = group.end() - 1;
  }
  if (isName) {
    it->isName = true;
    it->nameFloor = std::max(it->nameFloor, floor);
  } else {
    it->isForm = true;
    it->formFloor = std::max(it->formFloor, floor);
    it->minimum = std::max(it->minimum, minimum);
  }
}

uint32_t Saturate(uint64_t value) { return static_cast<uint32_t>(std::clamp<uint64_t>(value, 1, 0xFFFFFFFFu)); }

// The lines in the lexicon's own order (by lower-cased word), so that the
// engine's sort at load time finds them in place; the spellings of one word
// most frequent first. Ties of the typo search are between equal counts, and
// those stay in alphabetical order either way.
void SortForLoading(std::vector<LexiconLine>& lines, bool lowerCaseFirstOnTies) {
  std::vector<std::pair<std::u16string, size_t>> keys;
  keys.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) keys.emplace_back(ToLower(lines[i].spelling), i);
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const LexiconLine& x = lines[a.second];
    const LexiconLine& y = lines[b.second];
    if (x.count != y.count) return x.count > y.count;
    if (lowerCaseFirstOnTies && AllLower(x.spelling) != AllLower(y.spelling)) return AllLower(x.spelling);
    return x.spelling < y.spelling;
  });
  std::vector<LexiconLine> sorted;
  sorted.reserve(lines.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(lines[index]));
  lines = std::move(sorted);
}

// Lines of a word the sources know. Spellings the sources do not vouch for
// fold into the best-attested word form (or, for a name-only word, vanish:
// the name keeps its own evidence).
bool IsAcronymOnly(const std::vector<Spelling>& group) {
  bool anyForm = false;
  for (const auto& s : group) {
    if (!s.isForm) continue;
    if (!AllCapitals(s.text)) return false;
    anyForm = true;
  }
  return anyForm;
}

// An acronym is not the preferred casing of a word that is also written
// otherwise (OH beside oh, DE beside de): the engine would recase the word
// typed at a sentence start to it. The counts of the two lines change places,
// so the word's total stays.
void NoAcronymDisplay(std::vector<LexiconLine>& main, size_t firstOfWord) {
  size_t top = firstOfWord, plain = main.size();
  for (size_t i = firstOfWord; i < main.size(); ++i) {
    if (main[i].count > main[top].count) top = i;
    if (!AllCapitals(main[i].spelling) && (plain == main.size() || main[i].count > main[plain].count)) plain = i;
  }
  if (plain != main.size() && AllCapitals(main[top].spelling) && main[top].count > main[plain].count)
    std::swap(main[top].count, main[plain].count);
}

// Makes the lower-case spelling the preferred casing of its word: its count
// and the top line's change places, so the word's total stays (a tie is left
// to the loading order, which then puts the lower-case line first).
void LowerCaseDisplay(std::vector<LexiconLine>& main, size_t firstOfWord) {
  size_t lower = main.size();
  for (size_t i = firstOfWord; i < main.size(); ++i)
    if (AllLower(main[i].spelling)) lower = i;
  if (lower == main.size()) return;
  size_t other = main.size();
  for (size_t i = firstOfWord; i < main.size(); ++i)
    if (i != lower && (other == main.size() || main[i].count > main[other].count)) other = i;
  if (other != main.size() && main[other].count > main[lower].count)
    std::swap(main[other].count, main[lower].count);
}

// Lines of a word the sources know. A corpus spelling the sources do not
// vouch for is a variant only when it is lower case, or the sources write the
// word only as an acronym (Unix beside UNIX), and it carries its share of the
// evidence; otherwise its count folds into the best-attested word form (or,
// for a name-only word, stays out: the name keeps its own evidence).
void SourceWordLines(std::vector<Spelling>& group, const std::vector<Spelling>* corpusGroup,
                     const Corpus* fallback, const MergeInput& input, std::vector<LexiconLine>& main,
                     std::map<std::u16string, uint32_t>& names) {
  uint64_t evidence = 0;
  if (corpusGroup)
    for (const auto& c : *corpusGroup) evidence += c.count;
  const auto weighty = [&](uint32_t count) {
    return input.minVariantShare > 0.0 && evidence > 0 &&
           static_cast<double>(count) >= input.minVariantShare * static_cast<double>(evidence);
  };
  const bool acronymOnly = IsAcronymOnly(group);

  uint64_t folded = 0;
  if (corpusGroup) {
    for (const auto& c : *corpusGroup) {
      auto it = std::find_if(group.begin(), group.end(), [&](const Spelling& s) { return s.text == c.text; });
      if (it != group.end()) {
        it->count = c.count;
      } else if (weighty(c.count) && (AllLower(c.text) || acronymOnly)) {
        group.push_back({c.text, 0, 0, c.count, true, false});
      } else {
        folded += c.count;
      }
    }
  }
  if (acronymOnly) {
    for (auto& s : group)
      if (s.isName && weighty(s.count)) s.isForm = true;
  }
  if (fallback) {
    for (auto& s : group)
      if (s.count == 0) s.count = fallback->Exact(s.text);
  }
  const bool anyEvidence = std::any_of(group.begin(), group.end(), [](const Spelling& s) { return s.count > 0; });
  // A hand-written addition (one with a least count) is deliberate and stays.
  std::erase_if(group, [&](const Spelling& s) { return anyEvidence && s.count == 0 && s.minimum == 0; });

  if (input.minCapitalShare > 0.0) {
    for (const auto& lower : group) {
      if (!lower.isForm || !AllLower(lower.text) || lower.count == 0) continue;
      const std::u16string capital = Capitalize(lower.text);
      auto it = std::find_if(group.begin(), group.end(),
                             [&](const Spelling& s) { return s.isForm && !s.isName && s.text == capital; });
      if (it == group.end()) continue;
      const double share = static_cast<double>(it->count) / (static_cast<double>(it->count) + lower.count);
      if (share < input.minCapitalShare) {
        folded += it->count;
        group.erase(it);
      }
      break;
    }
  }

  // The word form that takes the folded counts: the best attested, else a
  // lower-case one, else the first.
  Spelling* target = nullptr;
  for (auto& s : group) {
    if (!s.isForm) continue;
    if (!target || s.count > target->count ||
        (s.count == target->count && AllLower(s.text) && !AllLower(target->text)))
      target = &s;
  }
  const size_t firstOfWord = main.size();
  for (auto& s : group) {
    uint64_t count = s.count;
    if (s.isForm) {
      uint64_t formCount = count;
      if (&s == target) formCount += folded;
      if (formCount == 0) formCount = s.formFloor;
      main.push_back({s.text, Saturate(std::max<uint64_t>(formCount, s.minimum))});
    }
    if (s.isName) {
      auto& n = names[s.text];
      n = std::max(n, Saturate(count == 0 ? s.nameFloor : count));
    }
  }
  NoAcronymDisplay(main, firstOfWord);
  if (input.lowerCaseDisplay) LowerCaseDisplay(main, firstOfWord);
}

// Forms whose least count is another word's count: their own spelling's line
// is raised to the counterpart's merged count, read before any raise (so a
// counterpart that is raised itself lends its own evidence only).
void RaiseToCounterparts(const std::vector<SourceForm>& forms, std::vector<LexiconLine>& main) {
  std::unordered_map<std::u16string, uint64_t> totals;
  for (const auto& line : main) totals[ToLower(line.spelling)] += line.count;
  std::unordered_map<std::u16string, uint64_t> least;
  for (const auto& form : forms) {
    if (form.minimumOf.empty()) continue;
    const auto it = totals.find(ToLower(form.minimumOf));
    if (it == totals.end()) continue;
    auto& slot = least[form.spelling];
    slot = std::max(slot, it->second);
  }
  for (auto& line : main) {
    const auto it = least.find(line.spelling);
    if (it != least.end()) line.count = Saturate(std::max<uint64_t>(line.count, it->second));
  }
}

}  // namespace

MergedLists MergeWordLists(const MergeInput& input) {
  ByKey sources;
  for (const auto& f : input.forms)
    // A form with a counterpart is deliberate: it stays without evidence of its own.
    if (IsPlainWord(f.spelling))
      AddSpelling(sources, f.spelling, f.floor, false, f.minimumOf.empty() ? f.minimum : std::max(f.minimum, 1u));
  for (const auto& n : input.names)
    if (IsPlainWord(n.spelling)) AddSpelling(sources, n.spelling, std::max(n.floor, input.nameFloor), true);

  ByKey corpus;
  if (input.corpus) {
    for (const auto& [text, count] : input.corpus->counts) corpus[ToLower(text)].push_back({text, 0, 0, count});
    for (auto& [key, group] : corpus)
      std::sort(group.begin(), group.end(), [](const Spelling& a, const Spelling& b) { return a.text < b.text; });
  }

  MergedLists result;
  std::map<std::u16string, uint32_t> names;
  for (auto& [key, group] : sources) {
    const auto it = corpus.find(key);
    SourceWordLines(group, it == corpus.end() ? nullptr : &it->second, input.fallbackCorpus, input, result.main,
                    names);
  }

  for (const auto& [key, group] : corpus) {
    if (sources.count(key)) continue;
    bool wordLike = false;
    for (const auto& s : group) wordLike = wordLike || AllLower(s.text) || AllCapitals(s.text);
    const bool toMain = wordLike || input.corpusOnlyCapitals == CorpusOnlyCapitals::kMainUnlessName;
    for (const auto& s : group) {
      // An apostrophe form only the corpus knows is usually a split foreign
      // name (d'Estaing): not a word of its own.
      if (s.text.find(u'\'') != std::u16string::npos) continue;
      if (toMain) {
        result.main.push_back({s.text, Saturate(s.count)});
      } else {
        auto& n = names[s.text];
        n = std::max(n, Saturate(s.count));
      }
    }
  }
  for (const auto& [spelling, count] : names) result.names.push_back({spelling, count});

  RaiseToCounterparts(input.forms, result.main);

  const auto removed = [&](const LexiconLine& l) {
    return input.removals.count(l.spelling) > 0 || input.removals.count(ToLower(l.spelling)) > 0;
  };
  std::erase_if(result.main, removed);
  std::erase_if(result.names, removed);
  SortForLoading(result.main, input.lowerCaseDisplay);
  SortForLoading(result.names, false);
  return result;
}

}  // namespace tesselin::dictbuild
