// The dictionary image reader on any bytes. Random bytes never get past the
// checksum, so each input's header checksum and source records are made to
// fit before it is read: what is fuzzed is the check of the directory and of
// the tables themselves, which must refuse every image whose offsets or
// sizes reach outside, and the look-ups in an image it accepts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/DictionaryImage.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderBytes = 64;
constexpr size_t kSourceRecordBytes = 24;
constexpr const char* kSuffixes[] = {".txt", "_names.txt", "_contractions.txt", "_abbreviations.txt",
                                     "_noun_markers.txt", "_s_stems.txt", "_counts.bin"};

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / ("tesselin_fuzz_image_" + std::to_string(getpid()));
    fs::create_directories(path);
    const char* texts[] = {"the 500\nThe 20\nhouse 40\nHouse 3\nhorse 9\n", "London 5\nPeter 4\n",
                           "teh the\ndont don't\n", "etc\n", "the\n", "peter\n", "TXZB\0\0\0\0"};
    for (size_t i = 0; i < std::size(kSuffixes); ++i) {
      std::ofstream out(path / (std::string("en_US") + kSuffixes[i]), std::ios::binary);
      out.write(texts[i], i + 1 == std::size(kSuffixes) ? 8 : static_cast<std::streamsize>(std::strlen(texts[i])));
    }
    return path;
  }();
  return folder;
}

std::u16string FolderText() { return tesselin::DecodeUtf8((Folder() / "").string()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string image(reinterpret_cast<const char*>(data), size);
  const size_t front = kHeaderBytes + std::size(kSuffixes) * kSourceRecordBytes;
  if (image.size() >= front) {
    // The records of the files that are there (size, no time, content
    // checksum), and the checksum of the rest.
    for (size_t i = 0; i < std::size(kSuffixes); ++i) {
      std::ifstream in(Folder() / (std::string("en_US") + kSuffixes[i]), std::ios::binary);
      if (!in.is_open()) std::abort();
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const uint64_t sourceBytes = bytes.size();
      const uint64_t sourceChecksum = tesselin::ImageChecksum(bytes);
      char* record = image.data() + kHeaderBytes + i * kSourceRecordBytes;
      std::memcpy(record, &sourceBytes, 8);
      std::memset(record + 8, 0, 8);
      std::memcpy(record + 16, &sourceChecksum, 8);
    }
    const uint64_t fileBytes = image.size();
    std::memcpy(image.data() + 16, &fileBytes, 8);
    const uint64_t checksum = tesselin::ImageChecksum(std::string_view(image).substr(kHeaderBytes));
    std::memcpy(image.data() + 24, &checksum, 8);
  }
  {
    std::ofstream out(Folder() / "en_US_image.bin", std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  tesselin::CorrectionEngine engine;
  if (!engine.LoadLanguage(FolderText(), u"en_US")) std::abort();  // every file is there
  for (const char16_t* word : {u"teh", u"hose", u"the", u"Londn", u"petr", u"h", u"housse"}) {
    engine.Decide(word, true);
    engine.CompletionList(word);
  }
  engine.MainLexicon().CompletionsByPrefix(u"h", 3);
  engine.NamesLexicon().ExactCase(u"London");
  return 0;
}
