#include "engine/DictionaryImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/tests/TestEngineFixture.h"

namespace tesselin {
namespace {

// A small language with something for every table: casing variants, display
// forms, names, contractions, word sets and counts.
TestDictionaries SmallLanguage() {
  TestDictionaries d;
  d.words =
      "the 500000\nThe 20000\nthen 90000\nthere 80000\nthey 70000\nhouse 40000\nHouse 300\nhorse 9000\n"
      "mouse 8000\nbecause 60000\nbeautiful 7000\nreceive 6000\nnoticed 5000\ncolour 3000\nNASA 2000\n"
      "iPhone 1500\nwater 30000\nwaiter 2000\nwhite 25000\nwhile 24000\ncan't 20000\nmöglich 100\n";
  d.names = "London 5000\nPeter 4000\nMaria 3000\nTeh 1\n";
  d.contractions = "cant can't\r\nteh the\ndont don't\n";
  d.abbreviations = "etc\nnasa\n";
  d.nounMarkers = "the\na\n";
  d.sStems = "peter\n";
  d.counts = {{"the", 500000}, {"house", 40000}, {"horse", 9000}, {"water", 30000}};
  return d;
}

// Questions whose answers cover the lexicons, the typo search, casing,
// contractions and completions.
const std::vector<std::u16string> kContexts = {
    u"teh",       u"Teh",      u"hte",    u"the",    u"hosue",     u"horse",  u"mouse",  u"becuase",
    u"beautifl",  u"recieve",  u"noticd", u"color",  u"nasa",      u"iphone", u"watre",  u"wihte",
    u"cant",      u"dont",     u"londn",  u"peter",  u"maria",     u"möglihc", u"I saw teh", u"ther",
    u"The hous",  u"beau",     u"whil",   u"etc",    u"qwzx",      u"Peters", u"HOUSE",  u"tehre"};

std::string Answer(const CorrectionEngine& engine) {
  std::string out;
  for (const std::u16string& context : kContexts) {
    const Decision d = engine.Decide(context, true);
    out += EncodeUtf8(context) + '\t' + EncodeUtf8(d.word) + '\t' + EncodeUtf8(d.suggestion) + '\t' +
           std::to_string(d.replace) + EncodeUtf8(d.alternative) + std::to_string(d.isCompletion) + '\n';
    for (const auto& c : engine.CompletionList(context)) out += EncodeUtf8(c.word) + '/';
    out += std::to_string(engine.WordFrequency(context)) + (engine.MainLexicon().ExactCase(context) ? "E" : "-") +
           EncodeUtf8(engine.MainLexicon().DisplayForm(ToLower(context))) + '\n';
  }
  return out;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

uint64_t U64At(const std::string& bytes, size_t offset) {
  uint64_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Where each table of an image lies: read from its directory, after the
// 64-byte header and the 24-byte records of its seven source files.
struct TableSpan {
  uint64_t offset;
  uint64_t bytes;
};
std::vector<TableSpan> TablesOf(const std::string& image) {
  const uint32_t tableCount = U32At(image, 36);
  std::vector<TableSpan> tables;
  for (uint32_t i = 0; i < tableCount; ++i) {
    const size_t record = 64 + 7 * 24 + i * 24;
    tables.push_back({U64At(image, record + 8), U64At(image, record + 16)});
  }
  return tables;
}

class DictionaryImageTest : public ::testing::Test {
 protected:
  DictionaryImageTest() : text_(SmallLanguage()) {
    std::string error;
    EXPECT_TRUE(WriteDictionaryImage(text_.Folder(), u"en_US", error)) << error;
    imagePath_ = std::filesystem::path(DictionaryImagePath(text_.Folder(), u"en_US"));
    image_ = ReadBytes(imagePath_);
    reference_ = Answer(text_.Engine());
  }

  // A fresh engine on the folder as it is now.
  std::unique_ptr<CorrectionEngine> Load(bool* loaded = nullptr) const {
    auto engine = std::make_unique<CorrectionEngine>();
    const bool ok = engine->LoadLanguage(text_.Folder(), u"en_US");
    if (loaded != nullptr) *loaded = ok;
    return engine;
  }

  TestEngine text_;  // loaded before the image was written: from the text files
  std::filesystem::path imagePath_;
  std::string image_;
  std::string reference_;
};

TEST_F(DictionaryImageTest, AnImageGivesTheAnswersOfTheTextFilesFromItsMapping) {
  ASSERT_FALSE(text_.Engine().MainLexicon().Mapped());
  bool loaded = false;
  const auto engine = Load(&loaded);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(engine->MainLexicon().Mapped());
  EXPECT_TRUE(engine->NamesLexicon().Mapped());
  EXPECT_EQ(engine->MainLexicon().TableBytes(), 0u);  // nothing of it copied
  EXPECT_EQ(Answer(*engine), reference_);
  EXPECT_EQ(engine->MainLexicon().Size(), text_.Engine().MainLexicon().Size());
  EXPECT_EQ(engine->MainLexicon().TotalCount(), text_.Engine().MainLexicon().TotalCount());
}

// The header's checksum and size made to fit the bytes again, as a crafted
// image would have them.
void Refit(std::string& bytes) {
  const uint64_t size = bytes.size();
  std::memcpy(bytes.data() + 16, &size, sizeof size);
  const uint64_t checksum = ImageChecksum(std::string_view(bytes).substr(64));
  std::memcpy(bytes.data() + 24, &checksum, sizeof checksum);
}

void AddToWord(std::string& bytes, size_t offset, uint64_t delta) {
  uint64_t word = U64At(bytes, offset);
  word += delta;
  std::memcpy(bytes.data() + offset, &word, sizeof word);
}

// The directory record of table `id` says it holds `bytes` bytes.
void SetTableBytes(std::string& b, size_t id, uint64_t bytes) {
  std::memcpy(b.data() + 64 + 7 * 24 + id * 24 + 16, &bytes, sizeof bytes);
}

// Every way an image can be unusable makes the engine build from the text
// files, with the same answers as ever: damage the checksum must see, and
// values no look-up may be given even in an image whose checksum fits.
TEST_F(DictionaryImageTest, AnUnusableImageFallsBackToTheTextFiles) {
  const std::vector<TableSpan> tables = TablesOf(image_);
  ASSERT_EQ(tables.size(), 36u);
  // The main lexicon's tables (the names lexicon's follow at 14 on).
  constexpr size_t kKeyText = 0, kFirstLetterSlots = 3, kTwoLetterSlots = 4, kCountWidths = 7;
  const TableSpan keys = tables[kKeyText];
  const TableSpan widths = tables[kCountWidths];
  ASSERT_GE(keys.bytes, 160u);
  ASSERT_GE(widths.bytes, 8u);
  ASSERT_GE(image_.size(), widths.offset + 72);
  ASSERT_GE(tables[kFirstLetterSlots].bytes, 2 * 12u);
  struct Damage {
    std::string name;
    std::function<void(std::string&)> apply;
    bool refit = false;  // the checksum and size made to fit afterwards
  };
  std::vector<Damage> damages = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"truncated header", [](std::string& b) { b.resize(40); }},
      {"truncated tables", [](std::string& b) { b.resize(b.size() - 100); }},
      {"one byte more", [](std::string& b) { b.push_back('\0'); }},
      {"wrong magic", [](std::string& b) { b[0] = 'X'; }},
      {"other version", [](std::string& b) { b[8] = static_cast<char>(b[8] + 1); }},
      {"the version before", [](std::string& b) { b[8] = static_cast<char>(kDictionaryImageVersion - 1); }, true},
      {"offset outside the file",
       [](std::string& b) {
         const uint64_t far = b.size() + 64;
         std::memcpy(b.data() + 64 + 7 * 24 + 2 * 24 + 8, &far, sizeof far);
       }},
      {"source record changed", [](std::string& b) { b[64 + 3] ^= 1; }},
      // Changes that cancel out in sums of words: the top bit of two words
      // 64 bytes apart, and +d, -2d, +d on three words 32 bytes apart.
      {"top bits of two key-text words",
       [keys](std::string& b) {
         b[keys.offset + 7] ^= static_cast<char>(0x80);
         b[keys.offset + 64 + 7] ^= static_cast<char>(0x80);
       }},
      {"two count widths turned from w to w + 128",
       [widths](std::string& b) {
         b[widths.offset + 7] ^= static_cast<char>(0x80);
         b[widths.offset + 64 + 7] ^= static_cast<char>(0x80);
       }},
      {"+d -2d +d on key-text words",
       [keys](std::string& b) {
         AddToWord(b, keys.offset + 8, 1);
         AddToWord(b, keys.offset + 40, ~uint64_t{0} - 1);
         AddToWord(b, keys.offset + 72, 1);
       }},
  };
  for (const uint8_t width : {33, 64, 134, 255}) {
    damages.push_back({"count width " + std::to_string(width),
                       [widths, width](std::string& b) { b[widths.offset + 5] = static_cast<char>(width); }, true});
  }
  for (const size_t index : {kFirstLetterSlots, kTwoLetterSlots}) {
    const size_t slotBytes = index == kFirstLetterSlots ? 12 : 16;
    damages.push_back({"one free slot in index " + std::to_string(index),
                       [&tables, index, slotBytes](std::string& b) {
                         SetTableBytes(b, index, slotBytes);
                         std::memset(b.data() + tables[index].offset, 0xFF, slotBytes);  // free
                       },
                       true});
    damages.push_back({"three slots in index " + std::to_string(index),
                       [index, slotBytes](std::string& b) { SetTableBytes(b, index, 3 * slotBytes); }, true});
  }
  for (size_t t = 0; t < tables.size(); ++t) {
    if (tables[t].bytes == 0) continue;
    damages.push_back({"flipped byte in table " + std::to_string(t), [span = tables[t]](std::string& b) {
                         b[span.offset + span.bytes / 2] ^= 0x10;
                       }});
  }
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::string bytes = image_;
    damage.apply(bytes);
    if (damage.refit) Refit(bytes);
    WriteBytes(imagePath_, bytes);
    bool loaded = false;
    const auto engine = Load(&loaded);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(engine->MainLexicon().Mapped());
    EXPECT_EQ(Answer(*engine), reference_);
  }
}

// The offsets are checked even where the checksum matches: an image whose
// tables point outside themselves is refused, not read.
TEST_F(DictionaryImageTest, TablesThatPointOutsideThemselvesAreRefusedDespiteAMatchingChecksum) {
  const std::vector<TableSpan> tables = TablesOf(image_);
  // The first entry's text offset far beyond its text: of the main lexicon
  // (table 2) and of the contractions (table 31).
  for (const size_t table : {size_t{2}, size_t{31}}) {
    SCOPED_TRACE(table);
    std::string bytes = image_;
    const uint32_t far = 0x7FFFFFF0u;
    std::memcpy(bytes.data() + tables[table].offset, &far, sizeof far);
    const uint64_t checksum = ImageChecksum(std::string_view(bytes).substr(64));
    std::memcpy(bytes.data() + 24, &checksum, sizeof checksum);
    WriteBytes(imagePath_, bytes);
    const auto engine = Load();
    EXPECT_FALSE(engine->MainLexicon().Mapped());
    EXPECT_EQ(Answer(*engine), reference_);
  }
}

TEST_F(DictionaryImageTest, AnImageOfOtherTextFilesIsNotUsed) {
  const std::filesystem::path folder(text_.Folder());
  // Same size, other content: a count digit changed.
  std::string words = ReadBytes(folder / "en_US.txt");
  const size_t horseCount = words.find("horse 9000") + 6;
  ASSERT_NE(horseCount, std::string::npos + 6);
  words[horseCount] = '8';
  WriteBytes(folder / "en_US.txt", words);
  auto engine = Load();
  EXPECT_FALSE(engine->MainLexicon().Mapped());
  EXPECT_EQ(engine->MainLexicon().Count(u"horse"), 8000u);

  // The same bytes again, with a new time (a copied folder): used again.
  words[horseCount] = '9';
  WriteBytes(folder / "en_US.txt", words);
  engine = Load();
  EXPECT_TRUE(engine->MainLexicon().Mapped());
  EXPECT_EQ(Answer(*engine), reference_);

  // A source file gone: the image is not used, and the text loaders say so.
  std::filesystem::remove(folder / "en_US_names.txt");
  bool loaded = true;
  engine = Load(&loaded);
  EXPECT_FALSE(engine->MainLexicon().Mapped());
  EXPECT_FALSE(loaded);
}

// The image holds nothing of when its text files were written: two builds
// of one source tree, whose files have other times, give the same bytes.
TEST_F(DictionaryImageTest, TheSameTextFilesWrittenAtAnotherTimeGiveTheSameImage) {
  const std::filesystem::path folder(text_.Folder());
  for (const char* suffix : {".txt", "_names.txt", "_contractions.txt", "_abbreviations.txt", "_noun_markers.txt",
                             "_s_stems.txt", "_counts.bin"}) {
    const std::filesystem::path source = folder / (std::string("en_US") + suffix);
    std::filesystem::last_write_time(source, std::filesystem::last_write_time(source) - std::chrono::hours(30));
  }
  std::string error;
  ASSERT_TRUE(WriteDictionaryImage(text_.Folder(), u"en_US", error)) << error;
  EXPECT_TRUE(ReadBytes(imagePath_) == image_) << "the image records a time";
  const auto engine = Load();
  EXPECT_TRUE(engine->MainLexicon().Mapped());
  EXPECT_EQ(Answer(*engine), reference_);
}

TEST_F(DictionaryImageTest, TheWriterNeedsEverySourceFile) {
  std::filesystem::remove(std::filesystem::path(text_.Folder()) / "en_US_counts.bin");
  std::string error;
  EXPECT_FALSE(WriteDictionaryImage(text_.Folder(), u"en_US", error));
  EXPECT_NE(error.find("en_US_counts.bin"), std::string::npos) << error;
}

TEST(ImageChecksum, EverySingleBitChangeChangesIt) {
  std::string bytes(77, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  const uint64_t original = ImageChecksum(bytes);
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    bytes[bit / 8] ^= static_cast<char>(1 << (bit % 8));
    EXPECT_NE(ImageChecksum(bytes), original) << bit;
    bytes[bit / 8] ^= static_cast<char>(1 << (bit % 8));
  }
  // Two words swapped, and one byte more or less.
  std::string swapped = bytes;
  std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 32);
  EXPECT_NE(ImageChecksum(swapped), original);
  EXPECT_NE(ImageChecksum(bytes + '\0'), original);
  EXPECT_NE(ImageChecksum(std::string_view(bytes).substr(1)), original);
}

}  // namespace
}  // namespace tesselin
