// Where the framework keeps its record of text services: the machine-wide
// key "Software\Microsoft\CTF\TIP\{clsid}" (profiles, categories, the
// default enable state) and the same path under the current user (the
// user's own enable state).
#pragma once

#include <windows.h>

#include <string>

namespace tesselin::standin {

std::wstring GuidText(const GUID& guid);
std::wstring TipKeyPath(const CLSID& clsid);
// "...\LanguageProfile\0x0000ffff\{profile}"
std::wstring ProfileKeyPath(const CLSID& clsid, LANGID language, const GUID& profile);

HRESULT CreateKey(HKEY root, const std::wstring& path);
HRESULT WriteString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value);
HRESULT WriteDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value);
bool ReadDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD* value);
bool KeyExists(HKEY root, const std::wstring& path);
// Deletes a key with everything below it; a missing key is not an error.
HRESULT DeleteTree(HKEY root, const std::wstring& path);
// Deletes a key only when it has no subkeys left (tidies empty parents).
void DeleteIfEmpty(HKEY root, const std::wstring& path);

// Text given as pointer and length, where a null pointer is only valid with
// length 0.
bool TakeText(const WCHAR* text, ULONG length, std::wstring* out);

}  // namespace tesselin::standin
