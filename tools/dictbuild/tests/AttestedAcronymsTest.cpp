#include "tools/dictbuild/AttestedAcronyms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tesselin::dictbuild {
namespace {

using ::testing::ElementsAre;

Corpus CorpusOf(std::initializer_list<std::pair<std::u16string, uint32_t>> counts) {
  Corpus corpus;
  for (const auto& [word, count] : counts) corpus.counts[word] = count;
  return corpus;
}

TEST(AttestedAcronyms, EnoughCorporaMustWriteTheWordInCapitalsOnly) {
  const Corpus english = CorpusOf({{u"UEFA", 5000}, {u"IKEA", 900}, {u"AIDS", 4000}, {u"ISDN", 250},
                                   {u"WHO", 9000}, {u"who", 900000}, {u"A", 90000}});
  const Corpus dutch = CorpusOf({{u"UEFA", 3000}, {u"IKEA", 700}, {u"Aids", 600}, {u"ISDN", 400}, {u"WHO", 800}});
  const Corpus polish = CorpusOf({{u"UEFA", 4000}, {u"AIDS", 2000}, {u"ISDN", 500}, {u"A", 8000}});
  const auto acronyms = AttestedAcronyms({&english, &dutch, &polish}, AcronymEvidence{2, 300});
  // UEFA and IKEA: the largest count of the corpora; AIDS is also "Aids" in
  // one corpus, which leaves two; ISDN has 300 in only two; WHO is a word in
  // English; a single letter is no acronym.
  EXPECT_THAT(acronyms, ElementsAre(LexiconLine{u"AIDS", 4000}, LexiconLine{u"IKEA", 900},
                                    LexiconLine{u"ISDN", 500}, LexiconLine{u"UEFA", 5000}));
  EXPECT_THAT(AttestedAcronyms({&english, &dutch, &polish}, AcronymEvidence{3, 300}),
              ElementsAre(LexiconLine{u"UEFA", 5000}));
}

TEST(AddAcronymCounts, OnlyWordsTheCountsTableLacksAreAdded) {
  Dictionary d;
  d.main = {{u"NATO", 17000}, {u"nato", 10}};
  d.names = {{u"Ikea", 500}};
  EXPECT_EQ(AddAcronymCounts(d, {{u"IKEA", 700}, {u"NATO", 9000}, {u"UEFA", 4000}, {u"UEFA", 10}}), 1u);
  EXPECT_THAT(d.countsOnly, ElementsAre(LexiconLine{u"UEFA", 4000}));
  EXPECT_TRUE(d.main.size() == 2 && d.names.size() == 1);
}

}  // namespace
}  // namespace tesselin::dictbuild
