/*
 * Pins down the hash, the byte layout and the loading rules of a table from word hashes to
 * one-byte values, and how loaded tables are shared by path. Most tests build a table with
 * SerializeWordCounts and CountsHash, then read it back through Lookup, so writer, reader and hash
 * must agree. Fixed hash constants and literal bytes catch a change made to all of them at once,
 * which a round trip would miss.
 */
#include "engine/WordCounts.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/tests/TestFolder.h"

namespace tesselin {
namespace {

TEST(CountsHash, FnvOverWholeCodeUnits) {
  EXPECT_EQ(CountsHash(u""), 0x811C9DC5u);
  EXPECT_EQ(CountsHash(u"a"), 0xE40C292Cu);
  // Byte-by-byte hashing of the same text would give another value.
  EXPECT_EQ(CountsHash(u"\u0100te"), 0x4FB9717Cu);
}

TEST(WordCounts, SerializedLayout) {
  // The input is unsorted and repeats hash 2, yet the output holds hashes 1 and 2 in ascending
  // order and one value, 9, for the repeated hash. Four magic bytes, a four-byte count, two
  // four-byte hashes and two values make 18 bytes; the explicit length keeps the embedded zeros in
  // the expected string.
  const std::string bytes = SerializeWordCounts({{2, 7}, {1, 3}, {2, 9}});
  EXPECT_EQ(bytes, std::string("TXZB\x02\0\0\0\x01\0\0\0\x02\0\0\0\x03\x09", 18));
}

TEST(WordCounts, LookupReadsValuesAsPowersOfTwo) {
  WordCounts counts;
  // A stored value v reads as 2^(v/8): 12 gives 2^1.5, about 2.83, and 255 gives 2^31.875. A
  // stored 0 therefore reads as 1, which keeps it distinct from an absent word's 0.
  ASSERT_TRUE(counts.LoadFromBytes(SerializeWordCounts(
      {{CountsHash(u"one"), 0}, {CountsHash(u"two"), 8}, {CountsHash(u"big"), 255}, {CountsHash(u"mid"), 12}})));
  EXPECT_EQ(counts.Size(), 4u);
  EXPECT_EQ(counts.Lookup(u"one"), 1.0f);
  EXPECT_EQ(counts.Lookup(u"two"), 2.0f);
  EXPECT_FLOAT_EQ(counts.Lookup(u"mid"), 2.8284271f);
  EXPECT_FLOAT_EQ(counts.Lookup(u"big"), 3938502375.86f);
  EXPECT_EQ(counts.Lookup(u"absent"), 0.0f);
  EXPECT_EQ(counts.Lookup(u"One"), 0.0f);  // hashed exactly as passed
  EXPECT_EQ(WordCounts().Lookup(u"one"), 0.0f);
}

TEST(WordCounts, LoadAcceptsOnlyWholeTables) {
  // Two entries take 8 + 2*4 + 2 = 18 bytes, so the cuts below end inside the values, after the
  // hashes, after the header and inside it. The huge count needs 64-bit arithmetic: 8 + 5 *
  // 0xFFFFFFFF wraps to 3 in 32 bits, which a 13-byte file would satisfy.
  const std::string good = SerializeWordCounts({{CountsHash(u"x"), 8}, {CountsHash(u"y"), 16}});
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"no entries", std::string("TXZB\0\0\0\0", 8), true},
      {"trailing bytes ignored", good + "junk", true},
      {"one byte short", good.substr(0, good.size() - 1), false},
      {"values missing", good.substr(0, 8 + 8), false},
      {"header only", good.substr(0, 8), false},
      {"half a header", good.substr(0, 6), false},
      {"empty", "", false},
      {"wrong magic", "TXZA" + good.substr(4), false},
      {"huge count in a short file", std::string("TXZB\xFF\xFF\xFF\xFF", 8) + "abcde", false},
  };
  TestFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WordCounts counts;
    // Starting from a loaded table shows whether a load replaced the old entries or left them
    // alone.
    ASSERT_TRUE(counts.LoadFromBytes(SerializeWordCounts({{CountsHash(u"old"), 0}})));
    EXPECT_EQ(counts.Load(folder.Write("counts.bin", c.bytes)), c.loads);
    if (c.loads) {
      EXPECT_EQ(counts.Lookup(u"old"), 0.0f);
    } else {
      EXPECT_EQ(counts.Lookup(u"old"), 1.0f);  // the table stays as it was
    }
  }
  WordCounts counts;
  ASSERT_TRUE(counts.Load(folder.Write("good.bin", good + "junk")));
  EXPECT_EQ(counts.Lookup(u"y"), 4.0f);
  EXPECT_FALSE(counts.Load(folder.PathOf("missing.bin")));
  EXPECT_EQ(counts.Lookup(u"y"), 4.0f);
}

TEST(SharedWordCounts, OneTablePerPathWhileHeld) {
  TestFolder folder;
  const std::u16string path = folder.Write("en_counts.bin", SerializeWordCounts({{CountsHash(u"the"), 8}}));
  const std::u16string other = folder.Write("de_counts.bin", SerializeWordCounts({{CountsHash(u"der"), 16}}));

  auto first = SharedWordCounts(path);
  auto second = SharedWordCounts(path);
  auto third = SharedWordCounts(other);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_NE(first.get(), third.get());
  EXPECT_EQ(first->Lookup(u"the"), 2.0f);
  EXPECT_EQ(third->Lookup(u"der"), 4.0f);

  // Once the last holder lets go, the next request reads the file again.
  folder.Write("en_counts.bin", SerializeWordCounts({{CountsHash(u"the"), 24}}));
  // The file now says 24, but first and second still hold the table read earlier, so the answer
  // stays 2^(8/8) = 2. Both must be reset before the new value, 2^(24/8) = 8, can appear.
  EXPECT_EQ(SharedWordCounts(path)->Lookup(u"the"), 2.0f);
  first.reset();
  second.reset();
  EXPECT_EQ(SharedWordCounts(path)->Lookup(u"the"), 8.0f);

  auto missing = SharedWordCounts(folder.PathOf("missing.bin"));
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->Empty());
}

TEST(SharedWordCounts, ConcurrentRequestsGetOneTable) {
  TestFolder folder;
  const std::u16string path = folder.Write("counts.bin", SerializeWordCounts({{CountsHash(u"a"), 8}}));
  // Sized before the threads start, so each thread writes its own element without a lock and no
  // reference moves. The elements also keep the table held until the comparison.
  std::vector<std::shared_ptr<const WordCounts>> tables(8);
  std::vector<std::thread> threads;
  for (auto& table : tables) threads.emplace_back([&table, &path] { table = SharedWordCounts(path); });
  for (auto& t : threads) t.join();
  for (const auto& table : tables) {
    EXPECT_EQ(table.get(), tables[0].get());
    EXPECT_EQ(table->Lookup(u"a"), 2.0f);
  }
}

}  // namespace
}  // namespace tesselin
