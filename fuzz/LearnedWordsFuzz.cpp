// The learned-words grammar on any file: the parse gives the list that the
// lines give when applied one by one with the list operations (the plain
// model), and a list written back and read again is the same list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/LearnedWords.h"
#include "common/tests/LearnedWordsLineModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tesselin::LearnedWordsList parsed = tesselin::ParseLearnedWords(bytes);
  if (parsed != tesselin::ApplyLinesOneByOne(bytes)) std::abort();
  for (const tesselin::LearnedEntry& entry : parsed) {
    if (entry.count < 1 || !tesselin::IsLearnableWord(entry.word)) std::abort();
  }
  if (tesselin::ParseLearnedWords(tesselin::SerializeLearnedWords(parsed)) != parsed) std::abort();
  return 0;
}
