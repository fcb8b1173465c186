/*
 * Turns a finished Dictionary into file contents and puts them on disk. Each file's bytes are
 * built whole in memory by a small formatting function, then handed to WriteFileReplacing. The
 * first failure sets the caller's error string and ends the run.
 */
#include "tools/dictbuild/DictionaryWriter.h"

#include <cstdio>
#include <fstream>

#include "engine/CharCase.h"
#include "engine/WordCounts.h"
#include "tools/dictbuild/SourceText.h"

namespace tesselin::dictbuild {

// Lines keep the order of the list; an empty list gives an empty string.
std::string LexiconText(const std::vector<LexiconLine>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += Narrow(line.spelling);
    out += ' ';
    out += std::to_string(line.count);
    out += '\n';
  }
  return out;
}

std::string WordSetText(const std::string& header, const std::vector<std::u16string>& items) {
  std::string out;
  if (!header.empty()) out += "# " + header + "\n";
  for (const auto& item : items) out += Narrow(item) + "\n";
  return out;
}

std::string ContractionsText(const std::vector<std::pair<std::u16string, std::u16string>>& entries) {
  std::string out;
  for (const auto& [key, written] : entries) out += Narrow(key) + " " + Narrow(written) + "\n";
  return out;
}

std::string CountsFileBytes(const Dictionary& dictionary) {
  std::vector<std::pair<uint32_t, uint8_t>> entries;
  // CountsEntries has already merged spellings by lower-cased word, so each word gives one pair.
  // The word itself is not passed on, just its hash: a count of 300 becomes round(65.8) = 66,
  // which reads back as about 304.
  for (const auto& [word, count] : CountsEntries(dictionary))
    entries.emplace_back(CountsHash(word), CountsValue(count));
  return SerializeWordCounts(std::move(entries));
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temp = path + ".new";
  {
    // The inner block closes the stream before the rename; binary mode keeps LF from being
    // translated.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first lets the check below catch buffered write errors as well as a failed open.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "cannot replace " + path;
    return false;
  }
  return true;
}

bool WriteDictionary(const Dictionary& d, const std::string& folder, std::string& error) {
  const std::string base = folder + "/" + d.tag;
  const std::string note = "Built by dictbuild; sources and licences in NOTICE.";
  // The && chain stops at the first failure: files before it are already replaced, later ones stay
  // untouched.
  return WriteFileReplacing(base + ".txt", LexiconText(d.main), error) &&
         WriteFileReplacing(base + "_names.txt", LexiconText(d.names), error) &&
         WriteFileReplacing(base + "_contractions.txt", ContractionsText(d.contractions), error) &&
         WriteFileReplacing(base + "_abbreviations.txt", WordSetText(note, d.abbreviations), error) &&
         WriteFileReplacing(base + "_noun_markers.txt", WordSetText(note, d.nounMarkers), error) &&
         WriteFileReplacing(base + "_s_stems.txt", WordSetText(note, d.sStems), error) &&
         WriteFileReplacing(base + "_counts.bin", CountsFileBytes(d), error);
}

}  // namespace tesselin::dictbuild
