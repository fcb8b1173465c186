// Decide on any 64 code units before the caret, with both engines as the
// text service loads them: the real dictionaries (from the folder named by
// TESSELIN_FUZZ_DICTIONARIES, else a few words) and the learned words of
// earlier inputs. The decision's word is the end of the context, a
// suggestion comes with every replacement, and deciding again gives the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/LearnedWords.h"
#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/tests/TestFolder.h"

namespace {

struct Engines {
  tesselin::CorrectionEngine english;
  tesselin::CorrectionEngine german;
};

Engines* gEngines = nullptr;

std::u16string DictionaryFolder(std::unique_ptr<tesselin::TestFolder>& fallback) {
  if (const char* folder = std::getenv("TESSELIN_FUZZ_DICTIONARIES"); folder && *folder) {
    std::u16string path = tesselin::DecodeUtf8(folder);
    if (path.back() != u'/') path += u'/';
    return path;
  }
  fallback = std::make_unique<tesselin::TestFolder>();
  for (const char* tag : {"en_US", "de_DE"}) {
    const std::string t = tag;
    fallback->Write(t + ".txt", "the 1000\nthey 400\nhouse 300\nHaus 200\nworld 250\ndon't 90\n");
    fallback->Write(t + "_names.txt", "Anna 50\nBerlin 40\n");
    fallback->Write(t + "_contractions.txt", "dont don't\n");
    fallback->Write(t + "_abbreviations.txt", "etc\n");
  }
  return fallback->PathOf("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static std::unique_ptr<tesselin::TestFolder> fallback;
  gEngines = new Engines;
  const std::u16string folder = DictionaryFolder(fallback);
  gEngines->english.LoadLanguage(folder, u"en_US");
  gEngines->german.LoadLanguage(folder, u"de_DE");
  gEngines->german.SetPartner(&gEngines->english.MainLexicon(), 1000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool reachesStart = (data[0] & 1) != 0;
  const bool german = (data[0] & 2) != 0;
  const bool learn = (data[0] & 4) != 0;
  std::u16string context;
  for (size_t i = 1; i + 1 < size && context.size() < 64; i += 2) {
    context.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  tesselin::CorrectionEngine& engine = german ? gEngines->german : gEngines->english;
  const tesselin::Decision decision = engine.Decide(context, reachesStart);
  if (decision.start > context.size()) std::abort();
  if (!decision.word.empty() && context.substr(decision.start) != decision.word) std::abort();
  if (decision.word.empty() && (decision.replace || !decision.suggestion.empty())) std::abort();
  if (decision.replace && decision.suggestion.empty()) std::abort();
  if (engine.Decide(context, reachesStart) != decision) std::abort();
  if (learn && tesselin::IsLearnableWord(decision.word)) {
    // The word becomes learned in both engines, as the text service does it.
    static std::vector<tesselin::LearnedWord> learned;
    if (learned.size() > 200) learned.clear();
    learned.push_back({tesselin::StraightenApostrophes(decision.word), 2});
    gEngines->english.InstallLearnedWords(learned);
    gEngines->german.InstallLearnedWords(learned);
  }
  return 0;
}
