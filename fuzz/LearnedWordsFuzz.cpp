// The learned-words grammar on any file: the parse gives the list that the
// lines give when applied one by one with the list operations (the plain
// model), and a list written back and read again is the same list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/LearnedWords.h"
#include "common/Utf8.h"

namespace {

tesselin::LearnedWordsList ApplyLinesOneByOne(std::string_view bytes) {
  tesselin::LearnedWordsList list;
  const std::u16string text = tesselin::DecodeUtf8(bytes);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (!line.empty() && line.front() == u'-') {
      if (tesselin::IsLearnableWord(line.substr(1))) tesselin::TakeBackLearnedWord(list, line.substr(1));
    } else if (tesselin::IsLearnableWord(line)) {
      tesselin::AddLearnedWord(list, line);
    }
    start = end + 1;
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tesselin::LearnedWordsList parsed = tesselin::ParseLearnedWords(bytes);
  if (parsed != ApplyLinesOneByOne(bytes)) std::abort();
  for (const tesselin::LearnedEntry& entry : parsed) {
    if (entry.count < 1 || !tesselin::IsLearnableWord(entry.word)) std::abort();
  }
  if (tesselin::ParseLearnedWords(tesselin::SerializeLearnedWords(parsed)) != parsed) std::abort();
  return 0;
}
