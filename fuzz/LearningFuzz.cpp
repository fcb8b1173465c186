// Learning and unlearning one word at a time, in place, against its model:
// installing the whole changed list. Each input is a series of changes to a
// learned-words table, of words from a small alphabet (capitals and umlauts
// included, so that spellings of one key come and go); the first part is
// installed whole, as after a reload, and the rest applied one word at a
// time. After every change both engines must give the same answers.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/LearnedWordsTable.h"
#include "engine/CharCase.h"
#include "engine/CorrectionEngine.h"
#include "engine/tests/TestFolder.h"

namespace {

struct Engines {
  tesselin::CorrectionEngine inPlace;
  tesselin::CorrectionEngine rebuilt;
};

Engines* gEngines = nullptr;

std::vector<tesselin::LearnedWord> EngineList(const tesselin::LearnedWordsTable& table) {
  std::vector<tesselin::LearnedWord> list;
  for (const tesselin::LearnedEntry& entry : table.List()) list.push_back({entry.word, entry.count});
  return list;
}

std::u16string Answers(const tesselin::CorrectionEngine& engine, const std::vector<std::u16string>& words) {
  std::u16string out;
  const tesselin::Lexicon& learned = engine.LearnedLexicon();
  out += std::u16string(1, static_cast<char16_t>(learned.Size())) + static_cast<char16_t>(learned.TotalCount());
  for (const std::u16string& word : words) {
    const tesselin::Decision d = engine.Decide(word, true);
    out += d.suggestion + u'|' + d.alternative + static_cast<char16_t>(d.replace) + u'|';
    for (const auto& c : engine.CompletionList(word.substr(0, 2))) out += c.word + u',';
    out += engine.BestCandidate(word).word + u'|' + static_cast<char16_t>(learned.Count(word) / 10000) +
           static_cast<char16_t>(learned.ExactCase(word)) + learned.DisplayForm(tesselin::ToLower(word)) +
           static_cast<char16_t>(engine.IsUnknownWord(word)) + u'\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static tesselin::TestFolder folder;
  folder.Write("en_US.txt", "the 1000\nthey 400\nhouse 300\nhorse 90\nBerlin 40\ndont 5\nab 20\n");
  folder.Write("en_US_names.txt", "Anna 50\n");
  folder.Write("en_US_contractions.txt", "dont don't\n");
  folder.Write("en_US_abbreviations.txt", "etc\n");
  gEngines = new Engines;
  gEngines->inPlace.LoadLanguage(folder.PathOf(""), u"en_US");
  gEngines->rebuilt.LoadLanguage(folder.PathOf(""), u"en_US");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Each change: a byte of kind and length, then the word's letters.
  static const char16_t kLetters[] = u"abehorstAHB\u00e4\u00c4";
  const size_t installed = data[0] % 8;  // changes made before the install
  tesselin::LearnedWordsTable table;
  std::vector<std::u16string> words;
  size_t changes = 0;
  bool inPlace = false;
  for (size_t i = 1; i < size && changes < 40; ++changes) {
    if (changes == installed) {
      table = tesselin::LearnedWordsTable(table.List());  // a reload: places 0, 1, 2 ...
      gEngines->inPlace.InstallLearnedWords(EngineList(table));
      inPlace = true;
    }
    const uint8_t kind = data[i++];
    const size_t length = 1 + (kind >> 4) % 6;
    std::u16string word;
    for (size_t k = 0; k < length && i < size; ++k) word += kLetters[data[i++] % (std::size(kLetters) - 1)];
    const tesselin::LearnedWordsTable::Entry entry = (kind & 3) == 0 ? table.TakeBack(word) : table.Add(word);
    words.push_back(word);
    words.push_back(word + u"s");
    if (!inPlace) continue;
    gEngines->inPlace.SetLearnedWord(word, entry.count, entry.order);
    gEngines->rebuilt.InstallLearnedWords(EngineList(table));
    if (Answers(gEngines->inPlace, words) != Answers(gEngines->rebuilt, words)) std::abort();
  }
  return 0;
}
