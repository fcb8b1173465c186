// Loading the engines, and learning and unlearning words.
#include <algorithm>

#include "common/win/LearnedWordsFile.h"
#include "common/win/SettingsReader.h"
#include "textservice/Brake.h"
#include "textservice/win/BackgroundQueue.h"
#include "textservice/win/Module.h"
#include "textservice/win/TextService.h"

namespace tesselin {

void TextService::EnsureDictionariesLoaded() {
  if (dictionariesLoaded_) return;
  dictionariesLoaded_ = true;
  ExemptFromBrake();
  const std::u16string folder = ServerFolder() + u"dictionaries\\";
  english_.LoadLanguage(folder, u"en_US");
  german_.LoadLanguage(folder, u"de_DE");
  german_.SetPartner(&english_.MainLexicon(), 1000);
  ReloadLearnedWords();
}

void TextService::InstallLearnedWords(const LearnedWordsList& list) {
  // The table's places are those of the list, which the engines take too.
  learnedWords_ = LearnedWordsTable(list);
  const std::vector<LearnedWord> words = EngineLearnedWords(list);
  english_.InstallLearnedWords(words);
  german_.InstallLearnedWords(words);
}

void TextService::ChangeLearnedWord(const std::u16string& word, LearnedWordsTable::Entry entry) {
  english_.SetLearnedWord(word, entry.count, entry.order);
  german_.SetLearnedWord(word, entry.count, entry.order);
}

void TextService::ReloadLearnedWords() {
  learnedGenerationSeen_ = ReadLearnedGeneration();
  // A reload still under way read an older file.
  learnedReload_.reset();
  if (LearnedWordsFileIsLarge()) {
    // Until it is taken in, the engines keep the words they have.
    learnedReload_ = LearnedWordsReload::Start(english_.LearnedMaker(), german_.LearnedMaker(), learnedEdits_);
    return;
  }
  InstallLearnedWords(ParseLearnedWords(ReadLearnedWordsFile()));
}

void TextService::TakeInLearnedWordsReload() {
  if (!learnedReload_) return;
  std::optional<LearnedWordsReload::Result> result = learnedReload_->TakeResult();
  if (!result) return;
  if (learnedReload_->EditsAtStart() != learnedEdits_) {
    // A word learned or unlearned here since it began is in the file now,
    // but not in what it read: read again.
    learnedReload_ = LearnedWordsReload::Start(english_.LearnedMaker(), german_.LearnedMaker(), learnedEdits_);
    return;
  }
  learnedReload_.reset();
  learnedWords_ = std::move(result->table);
  english_.AdoptLearnedLexicon(std::move(result->english));
  german_.AdoptLearnedLexicon(std::move(result->german));
}

void TextService::Learn(const std::u16string& word, bool typed) {
  if (!IsLearnableWord(word)) return;
  const std::u16string entry = StraightenApostrophes(word);
  // A typed word reaches the known count at once; a kept word counts one keep.
  const int32_t times = typed ? std::max(kLearnedThreshold - learnedWords_.Count(entry), 1) : 1;
  std::string record;
  LearnedWordsTable::Entry after;
  for (int32_t i = 0; i < times; ++i) {
    after = learnedWords_.Add(entry);
    record += WordRecordLine(word);
  }
  ++learnedEdits_;
  ChangeLearnedWord(entry, after);
  keys_.lastLearnedWord = word;
  RunInBackground([record = std::move(record)] { AppendLearnedWordRecord(record); });
}

void TextService::Unlearn(const std::u16string& word) {
  const std::u16string entry = StraightenApostrophes(word);
  const LearnedWordsTable::Entry after = learnedWords_.TakeBack(entry);
  ++learnedEdits_;
  ChangeLearnedWord(entry, after);
  RunInBackground([record = TakeBackRecordLine(word)] { AppendLearnedWordRecord(record); });
}

}  // namespace tesselin
