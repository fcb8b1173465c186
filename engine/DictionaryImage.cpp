#include "engine/DictionaryImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <type_traits>
#include <vector>

#include "common/FileRead.h"
#include "common/Utf8.h"
#include "common/Xxh3.h"
#include "engine/DictionaryLoader.h"

namespace tesselin {

// Numbers are copied out of memory as they stand and read back by pointer cast, with no byte
// swapping on either side.
static_assert(std::endian::native == std::endian::little, "dictionary images are little-endian");

namespace {

constexpr char kMagic[8] = {'T', 'S', 'L', 'I', 'M', 'A', 'G', 'E'};
// Table offsets are multiples of this, so a table cast to its element type in the mapping is
// suitably aligned. Finish keeps the property by moving the tables by a multiple of it too.
constexpr size_t kAlignment = 64;

// The files an image is built from, in the order of its source records.
constexpr std::array<std::u16string_view, 7> kSourceSuffixes = {
    u".txt", u"_names.txt", u"_contractions.txt", u"_abbreviations.txt",
    u"_noun_markers.txt", u"_s_stems.txt", u"_counts.bin"};
// The values index kSourceSuffixes, the source records and the bytes read in WriteDictionaryImage,
// so a new source takes the same place in the suffix list and here.
enum Source : size_t { kMainList, kNamesList, kContractions, kAbbreviations, kNounMarkers, kSStems, kCounts };

// Written as raw bytes, so the field order is the file format. The checksum leaves the header out
// because it is stored there; MapAndCheck compares the other fields, apart from the reserved
// bytes, one by one.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t headerBytes;
  uint64_t fileBytes;
  uint64_t checksum;  // of every byte after the header
  uint32_t sourceCount;
  uint32_t tableCount;
  uint8_t reserved[24];
};
static_assert(sizeof(Header) == 64);

// What SameSource compares with a file on disk: size and time first, the checksum of the bytes
// when the time alone differs.
struct SourceRecord {
  uint64_t size;
  // Always 0: a source is known by its size and content, never by its time,
  // so that two builds of the same text files give the same image bytes.
  int64_t lastWrite;
  uint64_t checksum;
};
static_assert(sizeof(SourceRecord) == 24);

// One directory entry. The offset counts from the start of the file once Finish has shifted it;
// until then it counts from the first table. The length is in bytes, not elements.
struct TableRecord {
  uint32_t id;
  uint32_t elementBytes;
  uint64_t offset;
  uint64_t bytes;
};
static_assert(sizeof(TableRecord) == 24);

// The tables of one lexicon, in directory order.
enum LexiconTable : uint32_t {
  kKeyText,
  kDisplayText,
  kEntries,
  kFirstLetterSlots,
  kTwoLetterSlots,
  kIndexLists,
  kIndexLetterMasks,
  kIndexCountWidths,
  kIndexRepeatMasks,
  kCasingVariants,
  kVariantText,
  kSearchSamples,
  kSamplesByFirstUnit,
  kBlockMaxCounts,
  kLexiconTableCount
};
// The whole directory: the main lexicon's tables, the names lexicon's, then these.
enum Table : uint32_t {
  kMainTables = 0,
  kNamesTables = kLexiconTableCount,
  kCountHashes = 2 * kLexiconTableCount,
  kCountValues,
  kContractionText,
  kContractionEntries,
  kAbbreviationsText,
  kNounMarkersText,
  kSStemsText,
  kTotals,  // the two lexicons' total counts
  kTableCount
};

using FirstLetterSlot = SpanMapSlot<uint32_t>;
using TwoLetterSlot = SpanMapSlot<uint64_t>;
// These types go to disk as they lie in memory. A change of size stops the build here, but a
// reordering of fields that keeps the size does not, and needs a new kDictionaryImageVersion so
// that older images are refused.
static_assert(std::is_trivially_copyable_v<LexiconEntry> && sizeof(LexiconEntry) == 20);
static_assert(std::is_trivially_copyable_v<FirstLetterSlot> && sizeof(FirstLetterSlot) == 12);
static_assert(std::is_trivially_copyable_v<TwoLetterSlot> && sizeof(TwoLetterSlot) == 16);
static_assert(sizeof(Lexicon::VariantRun) == 8 && sizeof(Lexicon::KeySample) == 16);
static_assert(std::is_trivially_copyable_v<ContractionMap::Entry> && sizeof(ContractionMap::Entry) == 12);

// In the order of LexiconTable; ElementBytes looks sizes up here by that value.
constexpr std::array<uint32_t, kLexiconTableCount> kLexiconElementBytes = {
    sizeof(char16_t),       sizeof(char16_t),      sizeof(LexiconEntry),       sizeof(FirstLetterSlot),
    sizeof(TwoLetterSlot),  sizeof(uint32_t),      sizeof(uint32_t),           sizeof(uint8_t),
    sizeof(uint32_t),       sizeof(Lexicon::VariantRun), sizeof(char16_t),     sizeof(Lexicon::KeySample),
    sizeof(uint32_t),       sizeof(uint32_t)};

// The element size that the directory must state for a table. The two lexicons share one list:
// table 16 is below kCountHashes (28), and 16 % 14 = 2, so it is the names' entries at 20 bytes
// each. The default covers the text tables, which are UTF-16.
uint32_t ElementBytes(uint32_t table) {
  if (table < kCountHashes) return kLexiconElementBytes[table % kLexiconTableCount];
  switch (table) {
    case kCountHashes: return sizeof(uint32_t);
    case kCountValues: return sizeof(uint8_t);
    case kContractionEntries: return sizeof(ContractionMap::Entry);
    case kTotals: return sizeof(uint64_t);
    default: return sizeof(char16_t);
  }
}

// Plain concatenation, so the folder has to bring its own trailing separator: "d/" and "en" with
// kNamesList give "d/en_names.txt".
std::u16string SourcePath(std::u16string_view folder, std::u16string_view tag, size_t source) {
  return std::u16string(folder) + std::u16string(tag) + std::u16string(kSourceSuffixes[source]);
}

// Lays tables out one after another at aligned offsets and records them.
class ImageWriter {
 public:
  ImageWriter() { directory_.reserve(kTableCount); }

  // The id is the number of tables added so far, so calls must come in Table order. The reader
  // checks id and element size, which would not reveal two swapped tables of equal element size.
  // The start is rounded up: after 70 bytes the next table begins at 128. An empty table still
  // gets its record, which keeps the later ids right.
  template <typename T>
  void Add(std::span<const T> table) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto id = static_cast<uint32_t>(directory_.size());
    const size_t offset = (tables_.size() + kAlignment - 1) / kAlignment * kAlignment;
    tables_.resize(offset);
    tables_.append(reinterpret_cast<const char*>(table.data()), table.size_bytes());
    directory_.push_back({id, static_cast<uint32_t>(sizeof(T)), offset, table.size_bytes()});
  }
  void AddText(std::u16string_view text) { Add(std::span<const char16_t>(text.data(), text.size())); }
  void AddLexicon(const Lexicon::Tables& t) {
    AddText(t.keyText);
    AddText(t.displayText);
    Add(t.entries);
    Add(t.firstLetterIndex.Slots());
    Add(t.twoLetterIndex.Slots());
    Add(t.indexLists);
    Add(t.indexLetterMasks);
    Add(t.indexCountWidths);
    Add(t.indexRepeatMasks);
    Add(t.casingVariants);
    AddText(t.variantText);
    Add(t.searchSamples);
    Add(t.samplesByFirstUnit);
    Add(t.blockMaxCounts);
  }

  // The whole file: header, sources, directory, then the tables moved up by
  // the size of what comes before them (kept aligned).
  std::string Finish(std::span<const SourceRecord> sources) const {
    // With 7 sources and 36 tables this is 64 + 168 + 864 = 1096 bytes, and the tables start at
    // the next multiple of 64, 1152.
    const size_t front = sizeof(Header) + sources.size_bytes() + directory_.size() * sizeof(TableRecord);
    const size_t shift = (front + kAlignment - 1) / kAlignment * kAlignment;
    std::string out(shift, '\0');
    out += tables_;
    std::vector<TableRecord> directory = directory_;
    for (TableRecord& record : directory) record.offset += shift;
    std::memcpy(out.data() + sizeof(Header), sources.data(), sources.size_bytes());
    std::memcpy(out.data() + sizeof(Header) + sources.size_bytes(), directory.data(),
                directory.size() * sizeof(TableRecord));
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kDictionaryImageVersion;
    header.headerBytes = sizeof(Header);
    header.fileBytes = out.size();
    header.sourceCount = static_cast<uint32_t>(sources.size());
    header.tableCount = static_cast<uint32_t>(directory.size());
    // Taken once the records, directory and tables are in place, as it covers them; the header is
    // copied in last because it carries the result.
    header.checksum = ImageChecksum(std::string_view(out).substr(sizeof(Header)));
    std::memcpy(out.data(), &header, sizeof header);
    return out;
  }

 private:
  std::string tables_;
  std::vector<TableRecord> directory_;
};

// The table `id` of a checked directory, as elements of T.
template <typename T>
std::span<const T> TableAt(std::string_view file, const TableRecord* directory, uint32_t id) {
  const TableRecord& record = directory[id];
  return {reinterpret_cast<const T*>(file.data() + record.offset), static_cast<size_t>(record.bytes / sizeof(T))};
}

std::u16string_view TextAt(std::string_view file, const TableRecord* directory, uint32_t id) {
  const auto units = TableAt<char16_t>(file, directory, id);
  return {units.data(), units.size()};
}

// The second value is 64 minus the base-2 logarithm of the slot count, which holds for powers of
// two: 1024 slots give 54. An empty table is handled apart because countr_zero(0) is 64 and would
// give 0.
template <typename Key>
SpanMapView<Key> SlotsAt(std::string_view file, const TableRecord* directory, uint32_t id) {
  const auto slots = TableAt<SpanMapSlot<Key>>(file, directory, id);
  return {slots, slots.empty() ? 64 : 64 - std::countr_zero(slots.size())};
}

// Fills the views from the 14 tables starting at base, kMainTables or kNamesTables. The total is a
// single number and not a table of the lexicon, so it is passed in from kTotals.
Lexicon::Tables LexiconAt(std::string_view file, const TableRecord* d, uint32_t base, uint64_t totalCount) {
  Lexicon::Tables t;
  t.keyText = TextAt(file, d, base + kKeyText);
  t.displayText = TextAt(file, d, base + kDisplayText);
  t.entries = TableAt<LexiconEntry>(file, d, base + kEntries);
  t.totalCount = totalCount;
  t.firstLetterIndex = SlotsAt<uint32_t>(file, d, base + kFirstLetterSlots);
  t.twoLetterIndex = SlotsAt<uint64_t>(file, d, base + kTwoLetterSlots);
  t.indexLists = TableAt<uint32_t>(file, d, base + kIndexLists);
  t.indexLetterMasks = TableAt<uint32_t>(file, d, base + kIndexLetterMasks);
  t.indexCountWidths = TableAt<uint8_t>(file, d, base + kIndexCountWidths);
  t.indexRepeatMasks = TableAt<uint32_t>(file, d, base + kIndexRepeatMasks);
  t.casingVariants = TableAt<Lexicon::VariantRun>(file, d, base + kCasingVariants);
  t.variantText = TextAt(file, d, base + kVariantText);
  t.searchSamples = TableAt<Lexicon::KeySample>(file, d, base + kSearchSamples);
  t.samplesByFirstUnit = TableAt<uint32_t>(file, d, base + kSamplesByFirstUnit);
  t.blockMaxCounts = TableAt<uint32_t>(file, d, base + kBlockMaxCounts);
  return t;
}

// A source file is the one the image was built from when its size and its
// bytes are the recorded ones. Its bytes are read only when it was not
// written before the image: the builder writes the text files before the
// image, and the installer lays the image down after them, so a file older
// than the image is the one it was made from, and the check costs one look
// at each file's stamp instead of reading megabytes at every load. A file
// of the image's time or later (edited, or copied in with a new time; file
// times are coarse, so the same time says nothing) is compared by content.
bool SameSource(std::u16string_view path, const SourceRecord& record, int64_t imageWritten) {
  const std::optional<FileStamp> stamp = StampOfFile(path);
  if (!stamp || stamp->size != record.size) return false;
  if (stamp->lastWrite < imageWritten) return true;
  if (record.size == 0) return ImageChecksum({}) == record.checksum;
  // Mapped, not read: no copy of megabytes of text.
  const std::shared_ptr<const MappedFile> mapped = MappedFile::Open(path);
  return mapped && mapped->Bytes().size() == record.size && ImageChecksum(mapped->Bytes()) == record.checksum;
}

// The image's source records, already checked to lie within it, against the
// files there now.
bool BuiltFromFilesThere(std::string_view file, std::u16string_view folder, std::u16string_view tag,
                         const FileStamp& image) {
  std::array<SourceRecord, kSourceSuffixes.size()> sources;
  std::memcpy(sources.data(), file.data() + sizeof(Header), sizeof sources);
  for (size_t source = 0; source < sources.size(); ++source) {
    if (!SameSource(SourcePath(folder, tag, source), sources[source], image.lastWrite)) return false;
  }
  return true;
}

std::shared_ptr<const DictionaryImage> MapAndCheck(std::u16string_view folder, std::u16string_view tag,
                                                   const std::u16string& path) {
  const std::optional<FileStamp> stamp = StampOfFile(path);
  if (!stamp) return nullptr;
  std::shared_ptr<const MappedFile> mapped = MappedFile::Open(path);
  if (!mapped) return nullptr;
  const std::string_view file = mapped->Bytes();
  if (file.size() < sizeof(Header)) return nullptr;
  Header header;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kDictionaryImageVersion ||
      header.headerBytes != sizeof(Header) || header.fileBytes != file.size() ||
      header.sourceCount != kSourceSuffixes.size() || header.tableCount != kTableCount) {
    return nullptr;
  }
  const size_t front = sizeof(Header) + kSourceSuffixes.size() * sizeof(SourceRecord) + kTableCount * sizeof(TableRecord);
  if (file.size() < front) return nullptr;

  // Built from the text files that are there now (their sizes, then their
  // checksums), before the whole image is read for its own checksum.
  if (!BuiltFromFilesThere(file, folder, tag, *stamp)) return nullptr;
  if (ImageChecksum(file.substr(sizeof(Header))) != header.checksum) return nullptr;

  const auto* directory = reinterpret_cast<const TableRecord*>(file.data() + sizeof(Header) +
                                                                kSourceSuffixes.size() * sizeof(SourceRecord));
  for (uint32_t id = 0; id < kTableCount; ++id) {
    const TableRecord& record = directory[id];
    if (record.id != id || record.elementBytes != ElementBytes(id) || record.offset % kAlignment != 0 ||
        record.offset < front || record.offset > file.size() || record.bytes > file.size() - record.offset ||
        record.bytes % record.elementBytes != 0) {
      return nullptr;
    }
  }
  const auto totals = TableAt<uint64_t>(file, directory, kTotals);
  if (totals.size() != 2) return nullptr;

  auto image = std::make_shared<DictionaryImage>();
  image->fileStamp = *stamp;
  if (!image->main.Adopt(LexiconAt(file, directory, kMainTables, totals[0]), mapped) ||
      !image->names.Adopt(LexiconAt(file, directory, kNamesTables, totals[1]), mapped)) {
    return nullptr;
  }
  auto counts = std::make_shared<WordCounts>();
  if (!counts->Adopt(TableAt<uint32_t>(file, directory, kCountHashes), TableAt<uint8_t>(file, directory, kCountValues),
                     mapped)) {
    return nullptr;
  }
  image->counts = std::move(counts);
  if (!image->contractions.Adopt({TextAt(file, directory, kContractionText),
                                   TableAt<ContractionMap::Entry>(file, directory, kContractionEntries)},
                                  mapped)) {
    return nullptr;
  }
  image->abbreviationsText = TextAt(file, directory, kAbbreviationsText);
  image->nounMarkersText = TextAt(file, directory, kNounMarkersText);
  image->sStemsText = TextAt(file, directory, kSStemsText);
  image->file = std::move(mapped);
  return image;
}

}  // namespace

std::u16string DictionaryImagePath(std::u16string_view folder, std::u16string_view tag) {
  return std::u16string(folder) + std::u16string(tag) + u"_image.bin";
}

uint64_t ImageChecksum(std::string_view bytes) { return Xxh3(bytes); }

bool WriteDictionaryImage(std::u16string_view folder, std::u16string_view tag, std::string& error) {
  // Each source is read once: its bytes are both what the tables are built
  // from and what its checksum is taken of.
  std::array<std::string, kSourceSuffixes.size()> bytes;
  std::array<SourceRecord, kSourceSuffixes.size()> sources{};
  for (size_t source = 0; source < sources.size(); ++source) {
    const std::u16string path = SourcePath(folder, tag, source);
    const std::optional<FileStamp> before = StampOfFile(path);
    if (!before || !ReadWholeFile(path, bytes[source]) || StampOfFile(path) != before) {
      error = "cannot read " + EncodeUtf8(path);
      return false;
    }
    sources[source] = {before->size, 0, ImageChecksum(bytes[source])};
  }

  Lexicon main;
  main.Build(DecodeWordListText(bytes[kMainList]));
  Lexicon names;
  names.Build(DecodeWordListText(bytes[kNamesList]));
  // A counts file that does not load gives the empty table that loading the
  // text files gives.
  WordCounts counts;
  counts.LoadFromBytes(bytes[kCounts]);

  ImageWriter writer;
  writer.AddLexicon(main.View());
  writer.AddLexicon(names.View());
  writer.Add(counts.Hashes());
  writer.Add(counts.Values());
  ContractionMap contractions;
  contractions.Build(DecodeContractionsText(bytes[kContractions]));
  writer.AddText(contractions.View().text);
  writer.Add(contractions.View().entries);
  writer.AddText(DecodeWordListText(bytes[kAbbreviations]));
  writer.AddText(DecodeWordListText(bytes[kNounMarkers]));
  writer.AddText(DecodeWordListText(bytes[kSStems]));
  const std::array<uint64_t, 2> totals = {main.TotalCount(), names.TotalCount()};
  writer.Add(std::span<const uint64_t>(totals));
  const std::string image = writer.Finish(sources);

  const std::filesystem::path target(DictionaryImagePath(folder, tag));
  std::filesystem::path temporary = target;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    error = "cannot replace " + target.string() + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::shared_ptr<const DictionaryImage> OpenDictionaryImage(std::u16string_view folder, std::u16string_view tag) {
  // Process-wide, like the counts tables: the German engine's partner counts
  // come from the English image that the English engine holds already.
  static std::mutex mutex;
  static std::map<std::u16string, std::weak_ptr<const DictionaryImage>, std::less<>> images;

  const std::u16string path = DictionaryImagePath(folder, tag);
  std::lock_guard<std::mutex> lock(mutex);
  auto it = images.find(path);
  if (it != images.end()) {
    // Held elsewhere in the process; still the image of the files there?
    // The same image file as when it was mapped, built from the files there.
    auto alive = it->second.lock();
    const std::optional<FileStamp> stamp = alive ? StampOfFile(path) : std::nullopt;
    if (stamp && *stamp == alive->fileStamp && BuiltFromFilesThere(alive->file->Bytes(), folder, tag, *stamp)) {
      return alive;
    }
  }
  std::shared_ptr<const DictionaryImage> image = MapAndCheck(folder, tag, path);
  if (!image) return nullptr;
  if (it != images.end()) {
    it->second = image;
  } else {
    images.emplace(path, image);
  }
  return image;
}

}  // namespace tesselin
