// HttpsGet against the loopback HTTPS server of the test fixture.
#include "updater/win/HttpsGet.h"

#include <gtest/gtest.h>

#include <string>

#include "updater/tests/UpdaterTestSupport.h"

namespace tesselin {
namespace {

using testing::TestServer;

// Bytes that show where they came from: a dropped or repeated chunk changes
// them.
std::string CountingBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 65536) & 0xFF);
  return bytes;
}

TEST(HttpsGet, ReadsTheWholeBodyOfA200Answer) {
  const TestServer& server = TestServer::Get();
  const std::string small = "four\nlines\nof\ntext\n";
  const std::string large = CountingBytes(3 * 65536 + 12345);  // several read chunks
  server.Put("get/small.txt", small);
  server.Put("get/large.bin", large);
  server.Put("get/empty.txt", "");
  EXPECT_EQ(HttpsGet(server.Url("get/small.txt"), 4096), small);
  EXPECT_EQ(HttpsGet(server.Url("get/large.bin"), large.size()), large);
  EXPECT_EQ(HttpsGet(server.Url("get/large.bin?chunked=1"), large.size()), large);
  EXPECT_EQ(HttpsGet(server.Url("get/empty.txt"), 4096), "");
  // The host as an address: the certificate names 127.0.0.1 too.
  EXPECT_EQ(HttpsGet(L"https://127.0.0.1:" + server.Url("get/small.txt").substr(sizeof "https://localhost:" - 1), 4096),
            small);
  // Sent as the product's user agent.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests().back().substr(server.Requests().back().rfind(' ') + 1), "Tesselin");
}

TEST(HttpsGet, RefusesABodyOverTheLimit) {
  const TestServer& server = TestServer::Get();
  const std::string body = CountingBytes(2 * 65536 + 1);
  server.Put("get/limit.bin", body);
  EXPECT_EQ(HttpsGet(server.Url("get/limit.bin"), body.size()), body);
  EXPECT_FALSE(HttpsGet(server.Url("get/limit.bin"), body.size() - 1));
  EXPECT_FALSE(HttpsGet(server.Url("get/limit.bin?chunked=1"), body.size() - 1));
  EXPECT_FALSE(HttpsGet(server.Url("get/limit.bin"), 0));
}

TEST(HttpsGet, GivesABodyCutShortAsItCame) {
  // The platform reports the early close like a normal end; the callers'
  // digest and signature checks catch it (see the download tests).
  const TestServer& server = TestServer::Get();
  const std::string body = CountingBytes(100000);
  server.Put("get/cut.bin", body);
  EXPECT_EQ(HttpsGet(server.Url("get/cut.bin?cut=5000"), body.size()), body.substr(0, 5000));
}

TEST(HttpsGet, FailsWithoutA200AnswerOverTrustedHttps) {
  const TestServer& server = TestServer::Get();
  server.Put("get/there.txt", "there");
  const std::wstring port = server.Url("").substr(sizeof "https://localhost:" - 1);
  const std::wstring cases[] = {
      server.Url("get/missing.txt"),                // 404
      L"http://localhost:" + port + L"get/there.txt",  // not HTTPS
      L"https://127.1:" + port + L"get/there.txt",     // a name the certificate does not hold
      L"https://localhost:1/get/there.txt",           // nothing listens
      L"ftp://localhost/get/there.txt",
      L"https://",
      L"not a url",
      L"",
  };
  for (const std::wstring& url : cases) {
    EXPECT_FALSE(HttpsGet(url, 4096)) << std::string(url.begin(), url.end());
  }
}

}  // namespace
}  // namespace tesselin
