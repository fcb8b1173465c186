// With a publisher built in, only an installer whose Authenticode signature
// verifies (through the held file) and names that publisher is kept; the
// installers were signed by osslsigncode under an authority made at test
// time, which this test trusts only while it runs.
#include <windows.h>
#include <gtest/gtest.h>
#include <wincrypt.h>

#include <string>

#include "updater/tests/UpdaterTestSupport.h"
#include "updater/win/UpdateCrypto.h"
#include "updater/win/Updater.h"

namespace tesselin {
namespace {

using testing::MessageWindow;
using testing::TestServer;

constexpr wchar_t kPublisher[] = L"Tesselin Test Publisher";

std::wstring KeysFolder() {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(L"TESSELIN_UPDATER_TEST_KEYS", value, 1024);
  return std::wstring(value, length);
}

// Trusts the test's code-signing authority in the current user's root
// store for the life of the object.
class TrustedAuthority {
 public:
  explicit TrustedAuthority(const std::string& der) : der_(der) {
    HCERTSTORE root = CertOpenSystemStoreW(0, L"ROOT");
    added_ = root && CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, Bytes(), Size(),
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    if (root) CertCloseStore(root, 0);
  }
  // Taken out through the registry store: the system store's delete does
  // nothing under Wine.
  ~TrustedAuthority() {
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (!root) return;
    PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, Bytes(), Size());
    if (wanted) {
      if (PCCERT_CONTEXT found =
              CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr)) {
        CertDeleteCertificateFromStore(found);
      }
      CertFreeCertificateContext(wanted);
    }
    CertCloseStore(root, 0);
  }
  TrustedAuthority(const TrustedAuthority&) = delete;
  TrustedAuthority& operator=(const TrustedAuthority&) = delete;
  bool Added() const { return added_; }

 private:
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(der_.data()); }
  DWORD Size() const { return static_cast<DWORD>(der_.size()); }
  std::string der_;
  bool added_ = false;
};

UpdateOffer OfferFor(const std::string& file) {
  const std::optional<std::string> bytes = testing::ReadWholeFile(TestServer::Get().LocalPath("codesign/" + file));
  const std::wstring url = TestServer::Get().Url("codesign/" + file);
  return UpdateOffer{"9.9", std::string(url.begin(), url.end()), Sha256Hex(bytes.value_or("")),
                     std::vector<unsigned char>(64)};
}

struct PublisherCase {
  const char* file;
  const wchar_t* publisher;
  bool ready;
};

TEST(Publisher, OnlyAnInstallerSignedByThePublisherIsKept) {
  const std::optional<std::string> authority = testing::ReadWholeFile(KeysFolder() + L"\\codesign-ca.der");
  ASSERT_TRUE(authority);
  MessageWindow window;
  const auto download = [&](const PublisherCase& c) {
    UpdaterConfig config = testing::TestConfig("none", "1.0", testing::FreshFolder(L"publisher"));
    config.publisher = c.publisher;
    Updater updater(config);
    updater.DownloadUpdate(window.Handle(), OfferFor(c.file));
    const std::optional<WPARAM> downloaded = window.Wait(WM_UPDATE_DOWNLOADED);
    EXPECT_EQ(downloaded, c.ready ? kUpdateDownloadReady : kUpdateDownloadFailed) << c.file;
    if (!c.ready) {
      EXPECT_EQ(updater.LastFailure(), UpdateFailure::kPublisher) << c.file;
      EXPECT_TRUE(testing::FoldersIn(config.downloadFolder).empty()) << c.file;
    }
  };
  // Windows also refuses a chain to an authority nobody trusts; Wine's
  // WinVerifyTrust does not check the root (the publisher's installer
  // passes there with the authority untrusted), so that case is not shown
  // here and the authority is trusted as Windows needs it.
  const TrustedAuthority trusted(*authority);
  ASSERT_TRUE(trusted.Added());
  const PublisherCase cases[] = {
      {"by-publisher.exe", kPublisher, true},
      {"by-someone-else.exe", kPublisher, false},
      {"unsigned.exe", kPublisher, false},
      {"tampered.exe", kPublisher, false},
      {"by-publisher.exe", L"Tesselin Test", false},  // the name must match whole
      {"unsigned.exe", L"", true},                    // no publisher built in: the digest alone
  };
  for (const PublisherCase& c : cases) download(c);
}

TEST(Publisher, TheVerifiedInstallerIsTheOneStarted) {
  const std::optional<std::string> authority = testing::ReadWholeFile(KeysFolder() + L"\\codesign-ca.der");
  ASSERT_TRUE(authority);
  const TrustedAuthority trusted(*authority);
  ASSERT_TRUE(trusted.Added());
  MessageWindow window;
  UpdaterConfig config = testing::TestConfig("none", "1.0", testing::FreshFolder(L"publisher-run"));
  config.publisher = kPublisher;
  Updater updater(config);
  updater.DownloadUpdate(window.Handle(), OfferFor("by-publisher.exe"));
  ASSERT_EQ(window.Wait(WM_UPDATE_DOWNLOADED), kUpdateDownloadReady);
  const std::vector<std::wstring> folders = testing::FoldersIn(config.downloadFolder);
  ASSERT_EQ(folders.size(), 1u);
  ASSERT_TRUE(updater.RunUpdateInstaller(window.Handle()));
  std::optional<std::string> run;
  EXPECT_TRUE(testing::WaitUntil(
      [&] { return (run = testing::ReadWholeFile(folders[0] + L"\\installer-run.txt")).has_value(); }, 60000));
  const std::optional<std::string> signedInstaller =
      testing::ReadWholeFile(TestServer::Get().LocalPath("codesign/by-publisher.exe"));
  ASSERT_TRUE(signedInstaller);
  EXPECT_EQ(run, "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART\n" + std::to_string(SW_HIDE) + "\n" +
                     std::to_string(signedInstaller->size()) + "\n");
}

}  // namespace
}  // namespace tesselin
