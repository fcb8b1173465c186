// The dictionary image reader on any bytes. Random bytes never get past the
// checksum, so each input's header checksum and source records are made to
// fit before it is read: what is fuzzed is the check of the directory and of
// the tables themselves, which must refuse every image whose offsets or
// sizes reach outside, and the look-ups in an image it accepts.
//
// The first bytes of an input choose one edit of the image that follows them,
// made where the image's own directory says its tables are:
//   0  none;
//   1  a count width of either lexicon set to a value above 32, which a
//      look-up must never be given (the image is refused);
//   2  an index's slot count set to 0 to 3 slots, one of them maybe free:
//      1 and 3 slots are refused, 0 and 2 must only be read safely;
//   3  damage after the checksum was made to fit, of the kinds that sums of
//      words cannot see: the top bit of two words 64 bytes apart or more, or
//      +d, -2d, +d on three words 32 bytes apart (the image is refused).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "common/MappedFile.h"
#include "common/Utf8.h"
#include "engine/CorrectionEngine.h"
#include "engine/DictionaryImage.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderBytes = 64;
constexpr size_t kSourceRecordBytes = 24;
constexpr size_t kTableRecordBytes = 24;
constexpr size_t kEditBytes = 9;
// Table numbers in the directory: each lexicon's count widths and its two
// indexes' slots (the names lexicon's 14 further on).
constexpr uint32_t kCountWidthTables[] = {7, 21};
constexpr uint32_t kSlotTables[] = {3, 4, 17, 18};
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

uint64_t Load64(const std::string& bytes, size_t offset) {
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void Store64(std::string& bytes, size_t offset, uint64_t value) { std::memcpy(bytes.data() + offset, &value, 8); }

// Where table `id` lies by the directory, when that is within the image.
struct Table {
  uint64_t offset = 0;
  uint64_t bytes = 0;
  bool inside = false;
};
Table TableOf(const std::string& image, uint32_t id) {
  const size_t record = kHeaderBytes + std::size(kSuffixes) * kSourceRecordBytes + id * kTableRecordBytes;
  Table table;
  if (record + kTableRecordBytes > image.size()) return table;
  table.offset = Load64(image, record + 8);
  table.bytes = Load64(image, record + 16);
  table.inside = table.offset <= image.size() && table.bytes <= image.size() - table.offset;
  return table;
}

// The records of the files that are there (size, no time, content checksum),
// the size and the checksum of the rest.
void Refit(std::string& image) {
  for (size_t i = 0; i < std::size(kSuffixes); ++i) {
    const std::u16string path = FolderText() + tesselin::DecodeUtf8(std::string("en_US") + kSuffixes[i]);
    const std::shared_ptr<const tesselin::MappedFile> source = tesselin::MappedFile::Open(path);
    if (!source) std::abort();
    const uint64_t sourceBytes = source->Bytes().size();
    char* record = image.data() + kHeaderBytes + i * kSourceRecordBytes;
    std::memcpy(record, &sourceBytes, 8);
    Store64(image, kHeaderBytes + i * kSourceRecordBytes + 8, 0);
    Store64(image, kHeaderBytes + i * kSourceRecordBytes + 16, tesselin::ImageChecksum(source->Bytes()));
  }
  Store64(image, 16, image.size());
  Store64(image, 24, tesselin::ImageChecksum(std::string_view(image).substr(kHeaderBytes)));
}

// Applies the edit that `edit` describes; true when the image must now be refused.
bool Edit(const uint8_t* edit, std::string& image) {
  const auto u32 = [edit](size_t at) {
    uint32_t value;
    std::memcpy(&value, edit + at, sizeof value);
    return value;
  };
  switch (edit[0] % 4) {
    case 1: {
      const Table widths = TableOf(image, kCountWidthTables[edit[1] % 2]);
      if (!widths.inside || widths.bytes == 0) break;
      static constexpr uint8_t kWide[] = {33, 34, 63, 64, 127, 128, 134, 200, 255};
      const uint8_t width = edit[2] > 32 ? edit[2] : kWide[edit[2] % std::size(kWide)];
      image[widths.offset + u32(3) % widths.bytes] = static_cast<char>(width);
      Refit(image);
      return true;
    }
    case 2: {
      const uint32_t id = kSlotTables[edit[1] % std::size(kSlotTables)];
      const Table slots = TableOf(image, id);
      if (!slots.inside) break;
      const uint64_t slotBytes = id % 14 == 3 ? 12 : 16;
      const uint64_t count = edit[2] % 4;
      Store64(image, kHeaderBytes + std::size(kSuffixes) * kSourceRecordBytes + id * kTableRecordBytes + 16,
              count * slotBytes);
      if (count > 0 && (edit[3] & 1) != 0 && slots.offset + slotBytes <= image.size()) {
        std::memset(image.data() + slots.offset + (edit[4] % count) * slotBytes, 0xFF, slotBytes);  // a free slot
      }
      Refit(image);
      return count == 1 || count == 3;
    }
    case 3: {
      Refit(image);
      const size_t body = image.size() - kHeaderBytes;
      if (body < 8) break;
      const size_t first = kHeaderBytes + (u32(1) % body) / 8 * 8;
      if ((edit[5] & 1) == 0) {
        const size_t second = first + 64 * (1 + edit[6] % 4);
        if (second + 8 > image.size()) break;
        Store64(image, first, Load64(image, first) ^ (uint64_t{1} << 63));
        Store64(image, second, Load64(image, second) ^ (uint64_t{1} << 63));
      } else {
        if (first + 64 + 8 > image.size()) break;
        const uint64_t d = 1 + (uint64_t{edit[7]} | uint64_t{edit[8]} << 8);
        Store64(image, first, Load64(image, first) + d);
        Store64(image, first + 32, Load64(image, first + 32) - 2 * d);
        Store64(image, first + 64, Load64(image, first + 64) + d);
      }
      return true;
    }
    default:
      break;
  }
  Refit(image);
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kEditBytes) return 0;
  std::string image(reinterpret_cast<const char*>(data) + kEditBytes, size - kEditBytes);
  const size_t front = kHeaderBytes + std::size(kSuffixes) * kSourceRecordBytes;
  const bool mustRefuse = image.size() >= front && Edit(data, image);
  {
    std::ofstream out(Folder() / "en_US_image.bin", std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  tesselin::CorrectionEngine engine;
  if (!engine.LoadLanguage(FolderText(), u"en_US")) std::abort();  // every file is there
  if (mustRefuse && engine.MainLexicon().Mapped()) std::abort();
  for (const char16_t* word : {u"teh", u"hose", u"the", u"Londn", u"petr", u"h", u"housse"}) {
    engine.Decide(word, true);
    engine.CompletionList(word);
  }
  engine.MainLexicon().CompletionsByPrefix(u"h", 3);
  engine.NamesLexicon().ExactCase(u"London");
  return 0;
}
