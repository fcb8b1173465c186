// Loading both languages under Windows from the dictionaries folder beside the
// executable, as the text input processor finds it beside its DLL: from the
// compiled images, and from the text files alone (a copy without the
// images). Timed with the performance counter; prints the best run, the
// median and the 99th percentile. Then a second process loads the images while this one
// holds them and reports its private memory and how many of the images'
// pages it shares. Last, learning and unlearning one word at 100 000 learned
// words, and making both learned lexicons anew (what each cost before). Under Wine the memory figures come from the Linux
// process's /proc files, reached through drive Z:.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dictionaries/tests/LearnedAtScale.h"
#include "engine/CorrectionEngine.h"

namespace {

struct Engines {
  std::unique_ptr<tesselin::CorrectionEngine> english = std::make_unique<tesselin::CorrectionEngine>();
  std::unique_ptr<tesselin::CorrectionEngine> german = std::make_unique<tesselin::CorrectionEngine>();
  bool loaded = false;
  bool mapped = false;
};

Engines LoadBoth(const std::wstring& folder) {
  const std::u16string path(reinterpret_cast<const char16_t*>(folder.data()), folder.size());
  Engines engines;
  engines.loaded = engines.english->LoadLanguage(path, u"en_US") && engines.german->LoadLanguage(path, u"de_DE");
  engines.german->SetPartner(&engines.english->MainLexicon(), 1000);
  engines.mapped = engines.english->MainLexicon().Mapped() && engines.german->MainLexicon().Mapped();
  return engines;
}

std::wstring ExecutablePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

std::wstring FolderBesideExecutable() {
  std::wstring folder = ExecutablePath();
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"dictionaries\\";
}

// The text files of `folder`, without the images, in a folder of their own.
std::wstring TextOnlyCopy(const std::wstring& folder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring copy = std::wstring(temp) + L"tesselin_winbench_text\\";
  CreateDirectoryW(copy.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return copy;
  do {
    const std::wstring name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY || name.find(L"_image.bin") != std::wstring::npos) continue;
    CopyFileW((folder + name).c_str(), (copy + name).c_str(), FALSE);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return copy;
}

bool Time(const char* label, const std::wstring& folder, int runs) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> millis;
  bool mapped = false;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    Engines engines = LoadBoth(folder);
    QueryPerformanceCounter(&stop);
    if (!engines.loaded) {
      std::printf("dictionaries not found in the folder beside the executable\n");
      return false;
    }
    mapped = engines.mapped;
    millis.push_back(1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
  }
  std::sort(millis.begin(), millis.end());
  const double median = millis[millis.size() / 2];
  const double p99 = millis[std::min(millis.size() - 1, static_cast<size_t>(0.99 * millis.size()))];
  std::printf("load both languages from %s: best %.2f ms, median %.2f ms, p99 %.2f ms%s\n", label, millis.front(),
              median, p99, mapped ? " (images mapped)" : "");
  return true;
}

// Milliseconds of each of `runs` calls of `step(n)`: best, median, 99th percentile.
template <typename Step>
void TimeSteps(const char* label, int runs, Step step) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> millis;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    step(static_cast<size_t>(run));
    QueryPerformanceCounter(&stop);
    millis.push_back(1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
  }
  std::sort(millis.begin(), millis.end());
  std::printf("%s: best %.3f ms, median %.3f ms, p99 %.3f ms\n", label, millis.front(), millis[millis.size() / 2],
              millis[std::min(millis.size() - 1, static_cast<size_t>(0.99 * millis.size()))]);
}

bool TimeLearning(const std::wstring& folder) {
  Engines engines = LoadBoth(folder);
  if (!engines.loaded) return false;
  tesselin::LearnedAtScale learned(*engines.english, *engines.german, 100000);
  TimeSteps("learn one word at 100000 learned (both engines)", 2000, [&](size_t n) { learned.Learn(n); });
  TimeSteps("unlearn one word at 100000 learned (both engines)", 2000, [&](size_t n) { learned.Unlearn(n); });
  TimeSteps("both learned lexicons made anew at 100000", 10, [&](size_t) { learned.Rebuild(); });
  return true;
}

// This process's folder in the Linux /proc, found by its command line: under
// Wine, /proc/self opened through drive Z: names the Wine server, not us.
std::string OwnProcFolder() {
  static const std::string folder = [] {
    const std::string own = "dictionaries_winbench";
    const bool second = std::string(GetCommandLineA()).find("--second-process") != std::string::npos;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return std::string();
    std::string result;
    do {
      const std::string name = found.cFileName;
      if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      std::ifstream in("Z:\\proc\\" + name + "\\cmdline", std::ios::binary);
      const std::string commandLine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (commandLine.find(own) != std::string::npos &&
          (commandLine.find("--second-process") != std::string::npos) == second) {
        result = "Z:\\proc\\" + name + "\\";
        break;
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return result;
  }();
  return folder;
}

// A value in kB of this process's Linux status file.
double StatusKilobytes(const char* key) {
  if (OwnProcFolder().empty()) return -1;
  std::ifstream status(OwnProcFolder() + "status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1));
  }
  return -1;
}

// Resident and shared kB of the mappings of the images, from /proc/self/smaps.
void ImagePages(double& residentKb, double& sharedKb) {
  std::ifstream smaps(OwnProcFolder() + "smaps");
  std::string line;
  bool inImage = false;
  residentKb = sharedKb = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      inImage = line.find("_image.bin") != std::string::npos;
      continue;
    }
    if (!inImage) continue;
    std::istringstream fields(line);
    std::string key;
    double kb = 0;
    fields >> key >> kb;
    if (key == "Rss:") residentKb += kb;
    if (key == "Shared_Clean:") sharedKb += kb;
  }
}

int Child(const std::wstring& folder) {
  const double before = StatusKilobytes("RssAnon:");
  Engines engines = LoadBoth(folder);
  const double after = StatusKilobytes("RssAnon:");
  double resident = 0, shared = 0;
  ImagePages(resident, shared);
  if (before < 0 || after < 0) {
    std::printf("second process: no /proc/self/status reachable (not under Wine?)\n");
    return engines.mapped ? 0 : 1;
  }
  std::printf("second process: private memory of the load %.2f MB (RssAnon); images resident %.1f MB, "
              "shared with the first process %.1f MB%s\n",
              (after - before) / 1024.0, resident / 1024.0, shared / 1024.0, engines.mapped ? "" : " (NOT mapped)");
  return engines.mapped ? 0 : 1;
}

int RunChild() {
  std::wstring command = L"\"" + ExecutablePath() + L"\" --second-process";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::printf("cannot start the second process\n");
    return 1;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring folder = FolderBesideExecutable();
  if (argc > 1 && std::string(argv[1]) == "--second-process") return Child(folder);
  if (!Time("images", folder, 30) || !Time("text files", TextOnlyCopy(folder), 5) || !TimeLearning(folder)) return 1;
  // This process holds the images while the second one loads them.
  const double before = StatusKilobytes("RssAnon:");
  Engines held = LoadBoth(folder);
  const double after = StatusKilobytes("RssAnon:");
  if (before >= 0) std::printf("first process: private memory of the load %.2f MB (RssAnon)\n", (after - before) / 1024.0);
  return RunChild();
}
