// pestamp FILE SECONDS: sets the PE header stamp of FILE to SECONDS (since
// 1970) and its checksum to match, in place.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pestamp/PeStamp.h"

namespace {

int Fail(const std::string& path, const std::string& message) {
  std::fprintf(stderr, "pestamp: %s: %s\n", path.c_str(), message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pestamp FILE SECONDS\n");
    return 2;
  }
  const std::string path = argv[1];
  char* end = nullptr;
  errno = 0;
  const unsigned long long seconds = std::strtoull(argv[2], &end, 10);
  if (errno != 0 || end == argv[2] || *end != '\0' || argv[2][0] == '-' || seconds > 0xFFFFFFFFull) {
    return Fail(path, std::string("not a time that fits the header: ") + argv[2]);
  }

  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot open");
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(path, "cannot read");
  in.close();

  std::string error;
  if (!tesselin::StampPeImage(image, static_cast<uint32_t>(seconds), error)) return Fail(path, error);

  // Written beside and renamed over, so that a failed write leaves the old file.
  const std::string temporary = path + ".pestamp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) return Fail(temporary, "cannot write");
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) return Fail(path, "cannot replace: " + renameError.message());
  return 0;
}
