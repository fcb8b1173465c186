#!/usr/bin/env bash
# Runs one cross-built test program in a Wine prefix made afresh for it, as a
# new Windows machine would be: nothing of ours installed, no settings.
#
#   run-in-fresh-prefix.sh <prefix folder> <framework stand-in DLL> <test.exe> [arguments]
#
# Wine's own framework cannot register a text service profile
# (ITfInputProcessorProfileMgr::RegisterProfile answers E_NOTIMPL), so the
# prefix's profile and category manager classes are pointed at the stand-in,
# and WINEDLLOVERRIDES asks for that native DLL. A test that wants Wine's own
# framework back points the two classes at system32's msctf.dll again.
# TESSELIN_TRUSTED_CA_REG may name a .reg file of a test certificate authority
# to trust in the new prefix.
# The test's output goes to a file, not a pipe: Wine's long-lived helper
# processes would hold a pipe open after the test has ended.
set -u
prefix=$1 standin=$2
shift 2
W=/usr/lib/wine/wine64
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;msctf=n'
"$W" wineboot -i >/dev/null 2>&1
# Drive R: is a folder that nobody may write to, not even an administrator
# (the tests run as root, so a folder's permissions would not stop them):
# sysfs refuses every new file and folder.
ln -sfn /sys/kernel "$prefix/dosdevices/r:"
standin_windows="Z:$(echo "$standin" | sed 's|/|\\|g')"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  # A crash prints its backtrace and ends the program instead of waiting in a dialog.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
  for clsid in '{33C53A50-F456-4884-B049-85FD643ECFED}' '{A4B544A1-438D-4B41-9325-869523E2D6C7}'; do
    printf '[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\%s\\InprocServer32]\r\n' "$clsid"
    printf '@="%s"\r\n"ThreadingModel"="Apartment"\r\n\r\n' "$(echo "$standin_windows" | sed 's|\\|\\\\|g')"
  done
} >"$prefix/framework-standin.reg"
"$W" regedit /S "$(echo "Z:$prefix/framework-standin.reg" | sed 's|/|\\|g')" >/dev/null 2>&1
# The test certificate authority of a loopback HTTPS server, when a test needs one.
if [ -n "${TESSELIN_TRUSTED_CA_REG:-}" ] && [ -f "$TESSELIN_TRUSTED_CA_REG" ]; then
  "$W" reg import "$(echo "Z:$TESSELIN_TRUSTED_CA_REG" | sed 's|/|\\|g')" >/dev/null 2>&1
fi
"$W" "$@" >"$prefix/test-output.txt" 2>&1
rc=$?
/usr/lib/wine/wineserver -k 2>/dev/null
cat "$prefix/test-output.txt"
exit $rc
