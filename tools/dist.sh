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
set -euo pipefail
windows=$1 native=$2 dist=$3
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
cp "$setup" "$dist/"

# The zip holds one folder, Tesselin\, laid out as the installer lays it out.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/Tesselin"
cp "$windows/bin/TesselinTIP.dll" "$windows/bin/TesselinTray.exe" "$stage/Tesselin/"
cp -r "$windows/bin/dictionaries" "$stage/Tesselin/"
(cd "$stage" && cmake -E tar cf "$stage/Tesselin-$version.zip" --format=zip Tesselin)
mv "$stage/Tesselin-$version.zip" "$dist/"

if [ -n "${SIGNING_KEY:-}" ]; then
  signer=$native/bin/sign-manifest
  [ -x "$signer" ] || { echo "dist: $signer is not built" >&2; exit 1; }
  "$signer" --key "$SIGNING_KEY" --version "$version" --url "$RELEASE_URL$name" --out "$dist/update.txt" \
    "$dist/$name"
fi

(cd "$dist" && sha256sum "$name" "Tesselin-$version.zip" >SHA256SUMS)
echo "dist: $(cd "$dist" && ls | tr '\n' ' ')"
