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

std::string Name(const std::wstring& url) { return std::string(url.begin(), url.end()); }

TEST(HttpsGet, ReadsTheWholeBodyOfA200Answer) {
  const TestServer& server = TestServer::Get();
  const std::string small = "four\nlines\nof\ntext\n";
  const std::string large = CountingBytes(3 * 65536 + 12345);  // several read chunks
  server.Put("get/small.txt", small);
  server.Put("get/large.bin", large);
  server.Put("get/empty.txt", "");
  for (const TransferLimits& limits : {kManifestLimits, kInstallerLimits}) {
    EXPECT_EQ(*HttpsGet(server.Url("get/small.txt"), 4096, limits), small);
    EXPECT_EQ(*HttpsGet(server.Url("get/large.bin"), large.size(), limits), large);
    EXPECT_EQ(*HttpsGet(server.Url("get/large.bin?chunked=1"), large.size(), limits), large);
    EXPECT_EQ(*HttpsGet(server.Url("get/empty.txt"), 4096, limits), "");
  }
  // The host as an address: the certificate names 127.0.0.1 too.
  const UpdateOutcome<std::string> byAddress =
      HttpsGet(L"https://127.0.0.1:" + server.Url("get/small.txt").substr(sizeof "https://localhost:" - 1), 4096,
               kManifestLimits);
  ASSERT_TRUE(byAddress) << UpdateFailureName(byAddress.Failure());
  EXPECT_EQ(*byAddress, small);
  // Sent as the product's user agent.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests().back().substr(server.Requests().back().rfind(' ') + 1), "Tesselin");
}

TEST(HttpsGet, RefusesABodyOverTheLimit) {
  const TestServer& server = TestServer::Get();
  const std::string body = CountingBytes(2 * 65536 + 1);
  server.Put("get/limit.bin", body);
  EXPECT_EQ(*HttpsGet(server.Url("get/limit.bin"), body.size(), kManifestLimits), body);
  for (const char* path : {"get/limit.bin", "get/limit.bin?chunked=1"}) {
    const UpdateOutcome<std::string> over = HttpsGet(server.Url(path), body.size() - 1, kManifestLimits);
    ASSERT_FALSE(over) << path;
    EXPECT_EQ(over.Failure(), UpdateFailure::kTooLarge) << path;
  }
  EXPECT_EQ(HttpsGet(server.Url("get/limit.bin"), 0, kManifestLimits).Failure(), UpdateFailure::kTooLarge);
}

TEST(HttpsGet, ABodyCutShortOrAFailedReadIsAFailure) {
  // The platform reports an early close like a normal end of the body; the
  // announced length tells them apart.
  const TestServer& server = TestServer::Get();
  const std::string body = CountingBytes(100000);
  server.Put("get/cut.bin", body);
  for (const char* path : {"get/cut.bin?cut=5000", "get/cut.bin?cut=0", "get/cut.bin?cut=99999"}) {
    const UpdateOutcome<std::string> cut = HttpsGet(server.Url(path), body.size(), kInstallerLimits);
    ASSERT_FALSE(cut) << path << " gave " << cut->size() << " bytes";
    EXPECT_EQ(cut.Failure(), UpdateFailure::kCutShort) << path;
  }
}

struct FailureCase {
  const char* name;
  std::wstring url;
  UpdateFailure failure;
};

TEST(HttpsGet, FailsWithoutA200AnswerOverTrustedHttps) {
  const TestServer& server = TestServer::Get();
  server.Put("get/there.txt", "there");
  const std::wstring port = server.Url("").substr(sizeof "https://localhost:" - 1);
  const FailureCase cases[] = {
      {"404", server.Url("get/missing.txt"), UpdateFailure::kStatus},
      {"not HTTPS", L"http://localhost:" + port + L"get/there.txt", UpdateFailure::kBadAddress},
      {"a name the certificate does not hold", L"https://127.1:" + port + L"get/there.txt", UpdateFailure::kConnection},
      {"nothing listens", L"https://localhost:1/get/there.txt", UpdateFailure::kConnection},
      {"ftp", L"ftp://localhost/get/there.txt", UpdateFailure::kBadAddress},
      {"no host", L"https://", UpdateFailure::kBadAddress},
      {"not a URL", L"not a url", UpdateFailure::kBadAddress},
      {"empty", L"", UpdateFailure::kBadAddress},
  };
  for (const FailureCase& c : cases) {
    const UpdateOutcome<std::string> got = HttpsGet(c.url, 4096, kManifestLimits);
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.Failure(), c.failure) << c.name << ": " << UpdateFailureName(got.Failure());
  }
}

TEST(HttpsGet, FollowsRedirectsOnlyWhereTheLimitsSaySo) {
  const TestServer& server = TestServer::Get();
  server.Put("get/target.txt", "moved here");
  const std::wstring target = server.Url("get/target.txt");
  const std::wstring redirect = server.Url("get/target.txt?redirect=" + Name(target));
  // The manifest's limits: the 302 is the answer, and it is not a 200.
  const UpdateOutcome<std::string> manifest = HttpsGet(redirect, 4096, kManifestLimits);
  ASSERT_FALSE(manifest);
  EXPECT_EQ(manifest.Failure(), UpdateFailure::kStatus);
  const size_t followed = server.RequestCount("GET /get/target.txt ");
  // The installer's: followed (its bytes are checked against the digest).
  const UpdateOutcome<std::string> installer = HttpsGet(redirect, 4096, kInstallerLimits);
  ASSERT_TRUE(installer) << UpdateFailureName(installer.Failure());
  EXPECT_EQ(*installer, "moved here");
  EXPECT_EQ(server.RequestCount("GET /get/target.txt "), followed + 1);
}

struct StallCase {
  const char* name;
  std::wstring url;
  TransferLimits limits;
  // Wine reports a TLS handshake that ran out of time as a secure channel
  // error, which reads as a failed connection.
  UpdateFailure failure = UpdateFailure::kTimeout;
};

// Each of these servers would hold the request for ten minutes (the test
// server's own limit): only the request's own limits end it, as a time-out.
TEST(HttpsGet, AStalledOrTricklingServerEndsAsATimeOut) {
  const TestServer& server = TestServer::Get();
  server.Put("get/stall.txt", std::string(4000, 'm'));
  server.Put("get/stall.bin", CountingBytes(200000));
  // Step time-outs far beyond the test: only the overall deadline can end
  // the request.
  const TransferLimits deadlineOnly{600000, 1500, 0, false};
  // No overall deadline to speak of: only a step's time-out can.
  const TransferLimits stepsOnly{1000, 600000, 0, false};
  // The installer's kind: a short allowance, then at least 20000 bytes/s.
  const TransferLimits rate{600000, 1000, 20000, true};
  const StallCase cases[] = {
      {"no answer after the request", server.Url("get/stall.txt?hold=headers"), deadlineOnly},
      {"headers and body trickled, a byte every 300 ms", server.Url("get/stall.txt?trickle=300"), deadlineOnly},
      {"body stalls after 100 bytes", server.Url("get/stall.txt?hold=100"), deadlineOnly},
      {"a server that accepts and never speaks", server.SilentUrl("get/stall.txt"), deadlineOnly},
      {"no answer after the request, step time-out", server.Url("get/stall.txt?hold=headers"), stepsOnly},
      {"body stalls after 100 bytes, step time-out", server.Url("get/stall.txt?hold=100"), stepsOnly},
      {"silent server, step time-out", server.SilentUrl("get/stall.txt"), stepsOnly, UpdateFailure::kConnection},
      {"installer trickled below the minimum rate", server.Url("get/stall.bin?trickle=20"), rate},
  };
  for (const StallCase& c : cases) {
    const UpdateOutcome<std::string> got = HttpsGet(c.url, 1 << 20, c.limits);
    ASSERT_FALSE(got) << c.name << ": " << got->size() << " bytes came back as a whole body";
    EXPECT_EQ(got.Failure(), c.failure) << c.name << ": " << UpdateFailureName(got.Failure());
  }
}

TEST(HttpsGet, ATransferAboveTheMinimumRateMayTakeLongerThanTheAllowance) {
  // 1000 bytes at about 100 bytes/s (a byte every 10 ms) take some 11 s,
  // more than the 5 s allowance; each byte that arrives adds 50 ms at the
  // rule of 20 bytes/s, so the deadline keeps ahead of the transfer.
  const TestServer& server = TestServer::Get();
  const std::string body = CountingBytes(1000);
  server.Put("get/slow.bin", body);
  const UpdateOutcome<std::string> got =
      HttpsGet(server.Url("get/slow.bin?trickle=10"), 4096, TransferLimits{600000, 5000, 20, true});
  ASSERT_TRUE(got) << UpdateFailureName(got.Failure());
  EXPECT_TRUE(*got == body);
}

}  // namespace
}  // namespace tesselin
