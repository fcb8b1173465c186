// The other process of the settings and store tests. Modes:
//   read <out>                       the reader side's view, one "name value" line each
//   exclude <key> <displayName>      adds an excluded application to the registry
//   append <prefix> <records> <out>  appends word records, lists those reported written
//   forget <stopEvent> <prefix> <count> <out>
//                                    forgets seeded words in small batches until the
//                                    event is set, lists the words forgotten
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/LearnedWords.h"
#include "common/win/ActiveHere.h"
#include "common/win/ExcludedApps.h"
#include "common/win/LearnedWordsFile.h"
#include "common/win/LearnedWordsRewrite.h"
#include "common/win/SettingsReader.h"
#include "common/win/WinHandles.h"

namespace tesselin {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool WriteText(const std::u16string& path, const std::string& text) {
  FILE* file = _wfopen(WidePtr(path), L"wb");
  if (!file) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && ok;
}

int Read(const std::u16string& out) {
  LanguageState state;
  const BlockRead read = ReadLanguageState(state);
  const HighlightSetting highlight = ReadHighlight();
  std::string text;
  auto line = [&](const char* name, long long value) { text += name + (" " + std::to_string(value)) + "\n"; };
  line("block", read == BlockRead::Read);
  line("enabled", state.enabled);
  line("excludedGeneration", state.excludedGeneration);
  line("diagnostics", static_cast<int32_t>(state.diagnostics));
  line("language", StoredLanguage(ReadLanguage()));
  line("showPopup", ReadShowPopup());
  line("highlightIndex", highlight.index);
  line("highlightStrong", highlight.strong);
  line("learnedGeneration", ReadLearnedGeneration());
  line("active", IsActiveHere());
  return WriteText(out, text) ? 0 : 2;
}

int Exclude(const std::u16string& key, const std::u16string& displayName) {
  RegKey subkey;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kExcludedAppsKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      subkey.Receive(), nullptr) != ERROR_SUCCESS) {
    return 2;
  }
  return RegSetValueExW(subkey.Get(), WidePtr(key), 0, REG_SZ, reinterpret_cast<const BYTE*>(displayName.c_str()),
                        static_cast<DWORD>((displayName.size() + 1) * 2)) == ERROR_SUCCESS
             ? 0
             : 3;
}

// Word i of a prefix: letters and digits only, so that it is learnable.
std::u16string NumberedWord(const std::u16string& prefix, int i) { return prefix + Wide(std::to_string(10000 + i)); }

int Append(const std::u16string& prefix, int records, const std::u16string& out) {
  std::string written;
  for (int i = 0; i < records; ++i) {
    const std::u16string word = NumberedWord(prefix, i);
    // Every other record carries two word lines, as a strong learning does.
    const int lines = i % 2 == 0 ? 1 : 2;
    std::string record;
    for (int n = 0; n < lines; ++n) record += WordRecordLine(word);
    if (AppendLearnedWordRecord(record)) written += Narrow(word) + " " + std::to_string(lines) + "\n";
  }
  return WriteText(out, written) ? 0 : 2;
}

int Forget(const std::u16string& stopEventName, const std::u16string& prefix, int count, const std::u16string& out) {
  UniqueHandle stop(OpenEventW(SYNCHRONIZE, FALSE, WidePtr(stopEventName)));
  if (!stop.Valid()) return 2;
  constexpr int kBatch = 3;
  int next = 0;
  int calls = 0;
  int failures = 0;
  std::string forgotten;
  while (WaitForSingleObject(stop.Get(), 2) == WAIT_TIMEOUT) {
    std::vector<std::u16string> batch;
    for (int i = next; i < next + kBatch && i < count; ++i) batch.push_back(NumberedWord(prefix, i));
    // Once every seeded word is gone, keep rewriting the file all the same.
    if (batch.empty()) batch.push_back(u"absentword");
    ++calls;
    if (ForgetLearnedWords(batch)) {
      if (next < count) {
        for (const auto& word : batch) forgotten += Narrow(word) + "\n";
        next += kBatch;
      }
    } else {
      ++failures;
    }
  }
  forgotten += "calls " + std::to_string(calls) + "\nfailures " + std::to_string(failures) + "\n";
  return WriteText(out, forgotten) ? 0 : 2;
}

int Main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 1;
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromWide(argv[i]));
  LocalFree(argv);
  if (args.size() == 2 && args[0] == u"read") return Read(args[1]);
  if (args.size() == 3 && args[0] == u"exclude") return Exclude(args[1], args[2]);
  if (args.size() == 4 && args[0] == u"append") return Append(args[1], std::stoi(Narrow(args[2])), args[3]);
  if (args.size() == 5 && args[0] == u"forget") {
    return Forget(args[1], args[2], std::stoi(Narrow(args[3])), args[4]);
  }
  return 1;
}

}  // namespace
}  // namespace tesselin

int main() { return tesselin::Main(); }
