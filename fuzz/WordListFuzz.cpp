// Word lists and names lists ("word count" lines) on any file: every entry of
// the built lexicon is found again under its key with its count, the key
// narrows to a run that holds it, and the typo search over the fuzzed
// lexicon answers for any word (the last line of the input).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/Lexicon.h"
#include "engine/TypoModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = tesselin::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  tesselin::Lexicon lexicon;
  lexicon.Build(text);
  for (uint32_t n = 0; n < lexicon.Size(); ++n) {
    const std::u16string key(lexicon.KeyOf(n));
    if (key.empty() || key.size() > tesselin::Lexicon::kMaxWordLength) std::abort();
    const auto listed = lexicon.ListedCount(key);
    if (!listed || *listed != lexicon.CountOf(n) || !lexicon.Contains(key)) std::abort();
    if (lexicon.LongestKeyPrefix(key) != key.size()) std::abort();
    tesselin::Lexicon::EntryRange run = lexicon.AllEntries();
    for (size_t i = 0; i < key.size(); ++i) run = lexicon.NarrowByUnit(run, i, key[i]);
    if (n < run.begin || n >= run.end) std::abort();
  }
  const size_t lastLine = text.rfind(u'\n');
  const std::u16string word = tesselin::ToLower(text.substr(lastLine == std::u16string::npos ? 0 : lastLine + 1));
  tesselin::TypoModel model(&lexicon);
  const tesselin::Candidate best = model.BestCorrection(word);
  if (best.present && !lexicon.Contains(tesselin::ToLower(best.word))) std::abort();
  return 0;
}
