// Writes what the engine answers for a large fixed set of typed words of both
// languages, one line per question, so that two builds of the engine can be
// compared with diff: a change that only makes the search faster must leave
// this output byte for byte the same. The first part asks both engines
// through the language choice, on both languages' lines interleaved.
//
// Usage: tesselin_decide_snapshot DICTIONARIES_FOLDER OUTPUT_FILE [SAMPLES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/CharClass.h"
#include "common/Utf8.h"
#include "engine/CharCase.h"
#include "engine/LanguageDecision.h"
#include "engine/TypoModel.h"
#include "tools/tesselin/Autocorrect.h"
#include "tools/tesselin/DecisionLine.h"
#include "tools/tesselin/DevelopmentText.h"
#include "tools/tesselin/Engines.h"
#include "tools/tesselin/TypoMaker.h"

namespace tesselin {
namespace {

void WriteCandidate(std::ofstream& out, const char* label, std::u16string_view word, const Candidate& c) {
  char similarity[32];
  // The float's exact bits, so that rounding in the output hides nothing.
  std::snprintf(similarity, sizeof similarity, "%a", static_cast<double>(c.similarity));
  out << label << '\t' << EncodeUtf8(word) << '\t' << c.present << '\t' << EncodeUtf8(c.word) << '\t'
      << similarity << '\t' << c.edits << '\n';
}

std::vector<TypoSample> SamplesOf(const CorrectionEngine& engine, Language language, size_t samples,
                                  std::mt19937& random) {
  const auto documents =
      LoadFortunes(std::string("/usr/share/games/fortunes") + (language == Language::German ? "/de" : ""));
  return MakeTypoSamples(documents, engine, samples, random);
}

void WriteLanguage(std::ofstream& out, const CorrectionEngine& engine, Language language,
                   const std::vector<TypoSample>& typos, const KeyboardNeighbours& keyboard,
                   std::mt19937& random) {
  TypoModel mainModel(&engine.MainLexicon());
  TypoModel namesModel(&engine.NamesLexicon());
  mainModel.SetKeyboard(keyboard);
  namesModel.SetKeyboard(keyboard);
  const std::string tag = EncodeUtf8(LanguageTag(language));

  auto ask = [&](std::u16string_view context, bool reachesStart, std::u16string_view word) {
    out << tag << "\tdecide\t" << EncodeUtf8(context.substr(context.size() > 40 ? context.size() - 40 : 0))
        << '\t' << FormatDecision(engine.Decide(context, reachesStart)) << '\n';
    WriteCandidate(out, "main", word, mainModel.BestCorrection(word));
    WriteCandidate(out, "names", word, namesModel.BestCorrection(word));
    WriteCandidate(out, "candidate", word, engine.BestCandidate(word));
  };

  for (const TypoSample& s : typos) {
    ask(s.context, s.reachesDocumentStart, s.typo);
    // The intended word in the same place.
    std::u16string correct = s.context.substr(0, s.context.size() - s.typo.size()) + s.intended;
    ask(correct, s.reachesDocumentStart, s.intended);
    // A second error on top of the first: the search's harder cases.
    const TypoKind kind = kTypoKinds[random() % kTypoKinds.size()];
    if (auto twice = MakeTypo(s.typo, kind, random, keyboard)) {
      std::u16string context = s.context.substr(0, s.context.size() - s.typo.size()) + *twice;
      ask(context, s.reachesDocumentStart, *twice);
    }
    // Unfinished words: the completion paths.
    const std::u16string low = ToLower(s.intended);
    for (size_t length = 1; length < s.intended.size() && length <= 6; ++length) {
      const std::u16string prefix = s.intended.substr(0, length);
      const std::u16string context = s.context.substr(0, s.context.size() - s.typo.size()) + prefix;
      out << tag << "\tprefix\t" << EncodeUtf8(prefix) << '\t'
          << FormatDecision(engine.Decide(context, s.reachesDocumentStart)) << '\t'
          << engine.BestCompletionCount(low.substr(0, length));
      for (const CompletionEntry& e : engine.CompletionList(prefix)) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%a", static_cast<double>(e.weight));
        out << '\t' << EncodeUtf8(e.word) << ' ' << weight;
      }
      for (size_t n : {1, 2, 7}) {
        out << "\t|";
        for (const auto& [key, count] : engine.MainLexicon().CompletionsByPrefix(prefix, n)) {
          out << ' ' << EncodeUtf8(key) << ' ' << count;
        }
      }
      out << '\n';
    }
  }
}

// The text with its line breaks and tabs written as \n and \t: one line of
// the output for each question.
std::string OneLine(std::u16string_view text) {
  std::string line;
  for (char ch : EncodeUtf8(text)) {
    if (ch == '\n') {
      line += "\\n";
    } else if (ch == '\t') {
      line += "\\t";
    } else {
      line += ch;
    }
  }
  return line;
}

// Both languages' lines interleaved, with each language selected: the
// decision through the language choice at every word end, the words before
// it finished as typed.
void WriteBilingual(std::ofstream& out, const Engines& engines, size_t lineCount) {
  std::vector<BilingualLine> text =
      InterleaveLines(LoadFortunes("/usr/share/games/fortunes"), LoadFortunes("/usr/share/games/fortunes/de"), 3);
  if (text.size() > lineCount) text.resize(lineCount);
  const LanguageEngines both{engines.Chooser(), engines.For(Language::English), engines.For(Language::German)};
  for (Language selected : {Language::English, Language::German}) {
    const std::string tag = EncodeUtf8(LanguageTag(selected));
    std::u16string typed;
    RecentWords recent;
    for (const BilingualLine& line : text) {
      for (char16_t ch : line.text) {
        const bool wordEnds = !typed.empty() && IsAlphanumeric(typed.back()) && !IsAlphanumeric(ch) && !IsApostrophe(ch);
        if (wordEnds) {
          const TypingContext context = ContextBefore(typed);
          const LanguageDecision d = DecideInChosenLanguage(both, context.text, context.reachesDocumentStart,
                                                            selected == Language::German, recent, true);
          out << "chosen\t" << tag << '\t'
              << OneLine(context.text.substr(context.text.size() > 40 ? context.text.size() - 40 : 0)) << '\t'
              << EncodeUtf8(LanguageTag(d.language)) << '\t' << FormatDecision(d.decision) << '\n';
          size_t start = typed.size();
          while (start > 0 && (IsAlphanumeric(typed[start - 1]) || IsApostrophe(typed[start - 1]))) --start;
          RecordRecentWord(recent, std::u16string_view(typed).substr(start));
        }
        typed.push_back(ch);
      }
    }
  }
}

}  // namespace
}  // namespace tesselin

int main(int argc, char** argv) {
  using namespace tesselin;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DICTIONARIES_FOLDER OUTPUT_FILE [SAMPLES]\n", argv[0]);
    return 2;
  }
  const size_t samples = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20000;
  Engines engines;
  std::string error;
  if (!engines.Load(DecodeUtf8(argv[1]), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  WriteBilingual(out, engines, samples / 10);
  for (Language language : {Language::English, Language::German}) {
    std::mt19937 random(11);
    const std::vector<TypoSample> typos = SamplesOf(engines.For(language), language, samples, random);
    WriteLanguage(out, engines.For(language), language, typos, KeyboardNeighbours(), random);
  }

  // Again on a German keyboard with learned words installed: some typos and
  // some listed words in another casing, kept twice, so that the learned
  // model and its ranking against the main model are asked too.
  const KeyboardNeighbours german(u"qwertzuiop\u00FC", u"asdfghjkl\u00F6\u00E4", u"yxcvbnm");
  std::vector<LearnedWord> learned;
  for (Language language : {Language::English, Language::German}) {
    std::mt19937 random(13);
    for (const TypoSample& s : SamplesOf(engines.For(language), language, samples / 4, random)) {
      if (random() % 8 == 0) learned.push_back({s.typo, 2});
      if (random() % 16 == 0) learned.push_back({ToUpper(s.intended), 3});
    }
  }
  for (CorrectionEngine* engine : {&engines.English(), &engines.German()}) {
    engine->SetKeyboard(german);
    engine->InstallLearnedWords(learned);
  }
  out << "learned\t" << learned.size() << '\n';
  for (Language language : {Language::English, Language::German}) {
    std::mt19937 random(17);
    const std::vector<TypoSample> typos = SamplesOf(engines.For(language), language, samples / 4, random);
    WriteLanguage(out, engines.For(language), language, typos, german, random);
  }
  return out.good() ? 0 : 1;
}
