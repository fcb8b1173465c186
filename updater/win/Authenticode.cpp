/*
 * Has WinVerifyTrust judge the open file, then compares the signer's name with the expected
 * publisher. The name comes from the state that the verification leaves open, so it must be read
 * before TrustState closes that state.
 */
#include "updater/win/Authenticode.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace tesselin {
namespace {

// Closes the verification state that WTD_STATEACTION_VERIFY leaves open.
class TrustState {
 public:
  // Keeps a reference, because closing needs the very structure that holds the state handle; data
  // must outlive this object.
  TrustState(GUID action, WINTRUST_DATA& data) : action_(action), data_(data) {}
  ~TrustState() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TrustState(const TrustState&) = delete;
  TrustState& operator=(const TrustState&) = delete;

 private:
  GUID action_;
  WINTRUST_DATA& data_;
};

std::wstring SignerName(HANDLE stateData) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
  if (!provider) return {};
  CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
  // Element 0 is the signer's own certificate; its issuers follow.
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert) return {};
  const PCCERT_CONTEXT certificate = signer->pasCertChain[0].pCert;
  const DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  // The length includes the terminator, so 1 means an empty name.
  if (length <= 1) return {};
  std::vector<wchar_t> name(length);
  CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
  return std::wstring(name.data());
}

}  // namespace

bool IsSignedByPublisher(HANDLE file, const std::wstring& path, const std::wstring& publisher) {
  // SignerName returns an empty string when it finds no name, which would equal an empty
  // publisher.
  if (publisher.empty()) return false;
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = path.c_str();
  fileInfo.hFile = file;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // Created before the verdict is looked at, since a refused file leaves state to close as well.
  const TrustState state(action, data);
  if (verdict != ERROR_SUCCESS) return false;
  return SignerName(data.hWVTStateData) == publisher;
}

}  // namespace tesselin
