#include "common/FileRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tesselin {
namespace {

class FileReadTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("tesselin_fileread_" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::u16string Write(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return (folder_ / name).u16string();
  }
  std::filesystem::path folder_;
};

TEST_F(FileReadTest, ReadsBytesUntranslated) {
  const char raw[] = "line\r\nzero\0byte\x1A" "after ctrl-z\xFF";
  std::string content(raw, sizeof raw - 1);
  content += std::string(200000, 'x');  // more than one read
  std::string bytes = "old";
  ASSERT_TRUE(ReadWholeFile(Write("plain.bin", content), bytes));
  EXPECT_EQ(bytes, content);
  ASSERT_TRUE(ReadWholeFile(Write("empty.bin", ""), bytes));
  EXPECT_EQ(bytes, "");
}

TEST_F(FileReadTest, WidePathNamesTheFile) {
  const std::filesystem::path name(u"Wörter ß \u0416 \U0001F600.txt");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Write(name, "inhalt"), bytes));
  EXPECT_EQ(bytes, "inhalt");
}

TEST_F(FileReadTest, FailuresLeaveTheBytesAlone) {
  const std::u16string file = Write("ten.bin", "0123456789");
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(file, bytes, 10));
  bytes = "untouched";
  const std::u16string withNul = file + std::u16string(1, u'\0') + u"x";
  for (const std::u16string& path : {(folder_ / "missing.bin").u16string(), folder_.u16string(), std::u16string(),
                                     withNul}) {
    EXPECT_FALSE(ReadWholeFile(path, bytes));
  }
  EXPECT_FALSE(ReadWholeFile(file, bytes, 9));  // larger than allowed
  EXPECT_EQ(bytes, "untouched");
}

}  // namespace
}  // namespace tesselin
