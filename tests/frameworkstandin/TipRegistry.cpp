/*
 * Builds the registry paths of a text service's framework record and wraps the Win32 calls that
 * create, read, write and delete keys there. The paths carry no root, so the caller chooses the
 * machine-wide or per-user record by the root key passed with them. Writers return the Win32
 * status as an HRESULT, while readers answer only true or false, so a missing key and a refused
 * one look alike.
 */
#include "tests/frameworkstandin/TipRegistry.h"

#include <objbase.h>

#include <cstdio>

#include "common/win/WinHandles.h"

namespace tesselin::standin {

std::wstring GuidText(const GUID& guid) {
  // A GUID in braces takes 38 characters plus the terminating null, so 40 is enough.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring TipKeyPath(const CLSID& clsid) { return L"Software\\Microsoft\\CTF\\TIP\\" + GuidText(clsid); }

std::wstring ProfileKeyPath(const CLSID& clsid, LANGID language, const GUID& profile) {
  wchar_t languageKey[16] = {};
  // The 16-bit language is padded to eight hex digits: 0xffff gives "0x0000ffff".
  swprintf(languageKey, 16, L"0x%08x", static_cast<unsigned>(language));
  return TipKeyPath(clsid) + L"\\LanguageProfile\\" + languageKey + L"\\" + GuidText(profile);
}

HRESULT CreateKey(HKEY root, const std::wstring& path) {
  RegKey key;
  return HRESULT_FROM_WIN32(RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                            nullptr, key.Receive(), nullptr));
}

HRESULT WriteString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  // REG_SZ data is sized in bytes with its terminating null: "abc" takes 8.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return HRESULT_FROM_WIN32(RegSetKeyValueW(root, path.c_str(), name, REG_SZ, value.c_str(), bytes));
}

HRESULT WriteDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value) {
  return HRESULT_FROM_WIN32(RegSetKeyValueW(root, path.c_str(), name, REG_DWORD, &value, sizeof value));
}

bool ReadDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* value) {
  // In: the room at value; a value of another type than REG_DWORD fails the read.
  DWORD bytes = sizeof *value;
  return RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, value, &bytes) == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::wstring& path) {
  RegKey key;
  return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

HRESULT DeleteTree(HKEY root, const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    RegDeleteKeyW(root, path.c_str());  // RegDeleteTreeW empties the key; this removes it
    return S_OK;
  }
  return HRESULT_FROM_WIN32(status);
}

void DeleteIfEmpty(HKEY root, const std::wstring& path) {
  RegKey key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return;
  DWORD subkeys = 0;
  if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS || subkeys != 0)
    return;
  // Closed before the delete, because a deleted key lingers until its last open handle is gone.
  key.Reset();
  RegDeleteKeyW(root, path.c_str());
}

bool TakeText(const WCHAR* text, ULONG length, std::wstring* out) {
  // On this refusal *out keeps its old content; null with length 0 goes on and yields an empty
  // string.
  if (!text && length != 0) return false;
  out->assign(text ? text : L"", text ? length : 0);
  return true;
}

}  // namespace tesselin::standin
