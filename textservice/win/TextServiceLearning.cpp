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

void TextService::InstallLearnedWords() {
  std::vector<LearnedWord> list;
  list.reserve(learnedWords_.size());
  for (const LearnedEntry& entry : learnedWords_) list.push_back({entry.word, entry.count});
  english_.InstallLearnedWords(list);
  german_.InstallLearnedWords(list);
}

void TextService::ReloadLearnedWords() {
  learnedGenerationSeen_ = ReadLearnedGeneration();
  learnedWords_ = ParseLearnedWords(ReadLearnedWordsFile());
  InstallLearnedWords();
}

void TextService::Learn(const std::u16string& word, bool typed) {
  if (!IsLearnableWord(word)) return;
  const std::u16string entry = StraightenApostrophes(word);
  // A typed word reaches the known count at once; a kept word counts one keep.
  const int32_t times = typed ? std::max(kLearnedThreshold - LearnedCount(learnedWords_, entry), 1) : 1;
  std::string record;
  for (int32_t i = 0; i < times; ++i) {
    AddLearnedWord(learnedWords_, entry);
    record += WordRecordLine(word);
  }
  InstallLearnedWords();
  keys_.lastLearnedWord = word;
  RunInBackground([record = std::move(record)] { AppendLearnedWordRecord(record); });
}

void TextService::Unlearn(const std::u16string& word) {
  TakeBackLearnedWord(learnedWords_, StraightenApostrophes(word));
  InstallLearnedWords();
  RunInBackground([record = TakeBackRecordLine(word)] { AppendLearnedWordRecord(record); });
}

}  // namespace tesselin
