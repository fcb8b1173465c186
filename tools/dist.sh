#!/usr/bin/env bash
# Gathers a release into dist/ from a Windows build whose installer is made:
#   Tesselin-Setup-<version>.exe   the installer
#   Tesselin-<version>.zip         the same files, for installing by hand
#   SHA256SUMS                     digests of both
#   update.txt                     the signed update manifest (only with SIGNING_KEY)
#
#   tools/dist.sh <windows build> <native build> <dist folder>
# SIGNING_KEY: the publisher's P-256 private key (PEM) for the manifest.
# RELEASE_URL: where the installer will be published (a folder URL ending in
# "/"); the manifest names RELEASE_URL + the installer's file name.
# CODESIGN_CERT, CODESIGN_KEY: the publisher's code-signing certificate (PEM,
# may hold the chain) and key; with both, the DLL, the tray program, the
# uninstaller and the installer are Authenticode-signed (tools/codesign.sh).
set -euo pipefail
windows=$1 native=$2
# Absolute: the zip is written from inside the staging folder.
dist=$(realpath -m "$3")
RELEASE_URL=${RELEASE_URL:-https://updates.tesselin.app/windows/}

setup=$(sed -n 's/^TESSELIN_SETUP_EXE:INTERNAL=//p' "$windows/CMakeCache.txt")
[ -f "$setup" ] || { echo "dist: no installer at '$setup'" >&2; exit 1; }
name=$(basename "$setup")
version=${name#Tesselin-Setup-}
version=${version%.exe}
case $RELEASE_URL in
  https://*/) ;;
  *) echo "dist: RELEASE_URL must be an https:// folder URL ending in /: $RELEASE_URL" >&2; exit 1 ;;
esac

rm -rf "$dist"
mkdir -p "$dist"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
bin=$windows/bin

# ---- Authenticode signing and the update key check --------------------------
# Signed: the deliverables are copied and signed, and the installer is made
# again from the signed copies, its uninstaller and itself signed as NSIS
# writes them. Not signed: said so, and the build's installer is taken.
if [ -n "${CODESIGN_CERT:-}" ] && [ -n "${CODESIGN_KEY:-}" ]; then
  command -v osslsigncode >/dev/null || { echo "dist: osslsigncode is missing (Debian package osslsigncode)" >&2; exit 1; }
  export CODESIGN_CERT CODESIGN_KEY
  signer=$(cd "$(dirname "$0")" && pwd)/codesign.sh
  bin=$stage/signed-bin
  mkdir -p "$bin"
  cp "$windows/bin/TesselinTIP.dll" "$windows/bin/TesselinTray.exe" "$bin/"
  cp -r "$windows/bin/dictionaries" "$bin/"
  "$signer" "$bin/TesselinTIP.dll"
  "$signer" "$bin/TesselinTray.exe"
  mapfile -t defines <"$windows/installer/makensis-defines.txt"
  makensis -V2 "${defines[@]}" -DBINDIR="$bin" -DOUTFILE="$stage/$name" -DSIGN_COMMAND="$signer" \
    "$(dirname "$0")/installer/Tesselin.nsi" >/dev/null
  setup=$stage/$name
  echo "dist: Authenticode-signed TesselinTIP.dll, TesselinTray.exe, the uninstaller and $name"
elif [ -n "${CODESIGN_CERT:-}${CODESIGN_KEY:-}" ]; then
  echo "dist: give both CODESIGN_CERT and CODESIGN_KEY to sign" >&2
  exit 1
else
  echo "dist: no CODESIGN_CERT/CODESIGN_KEY given: the binaries and the installer are not Authenticode-signed"
fi
# A manifest signed with another key than the one built into the tray
# program is refused by every installed tray.
if [ -n "${SIGNING_KEY:-}" ] && [ -x "$native/bin/sign-manifest" ]; then
  public=$("$native/bin/sign-manifest" --public-blob "$SIGNING_KEY")
  if ! python3 -c 'import sys; sys.exit(bytes.fromhex(sys.argv[1]) not in open(sys.argv[2], "rb").read())' \
      "$public" "$bin/TesselinTray.exe"; then
    echo "dist: warning: the public half of SIGNING_KEY is not the update key built into TesselinTray.exe;" \
      "installed trays will refuse this update.txt" >&2
  fi
fi
# ------------------------------------------------------------------------------

cp "$setup" "$dist/"

# The zip holds one folder, Kandrel\, laid out as the installer lays it out.
# Its entries carry fixed times (the version's, year.month.day.hourminute,
# the images 2 s later) and no other, come in one fixed order and have fixed
# permissions, so that two builds of one commit give the same bytes.
mkdir -p "$stage/Kandrel/dictionaries"
cp "$bin/TesselinTIP.dll" "$bin/TesselinTray.exe" "$stage/Kandrel/"
cp "$(dirname "$0")/installer/COPYING.txt" "$stage/Kandrel/"
cp "$bin/dictionaries/"* "$stage/Kandrel/dictionaries/"
(cd "$stage" && find Kandrel -type f | LC_ALL=C sort | python3 -c '
import sys, zipfile
version, out = sys.argv[1], sys.argv[2]
year, month, day, hourminute = version.split(".")
when = (int(year), int(month), int(day), int(hourminute[:2]), int(hourminute[2:]), 0)
with zipfile.ZipFile(out, "w") as archive:
    for name in sys.stdin.read().split():
        # An image 2 s (the time step of a zip) after its text files: a program
        # unpacked from the zip takes it without reading them.
        entry = zipfile.ZipInfo(name, when[:5] + (2,) if name.endswith("_image.bin") else when)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = 0o100644 << 16
        with open(name, "rb") as f:
            archive.writestr(entry, f.read(), compresslevel=9)
' "$version" "$dist/Tesselin-$version.zip")

if [ -n "${SIGNING_KEY:-}" ]; then
  signer=$native/bin/sign-manifest
  [ -x "$signer" ] || { echo "dist: $signer is not built" >&2; exit 1; }
  "$signer" --key "$SIGNING_KEY" --version "$version" --url "$RELEASE_URL$name" --out "$dist/update.txt" \
    "$dist/$name"
fi

(cd "$dist" && sha256sum "$name" "Tesselin-$version.zip" >SHA256SUMS)
echo "dist: $(cd "$dist" && ls | tr '\n' ' ')"
