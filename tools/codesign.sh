#!/usr/bin/env bash
# Signs one Windows program or DLL in place with Authenticode (SHA-256),
# for `make dist` and the installer's own signing step:
#   CODESIGN_CERT=cert.pem CODESIGN_KEY=key.pem tools/codesign.sh <file>
# CODESIGN_CERT may hold the whole chain (the signer's certificate first).
# CODESIGN_TIMESTAMP, a timestamp server's URL, keeps the signatures valid
# after the certificate expires; without it they are not timestamped.
set -euo pipefail
file=$1
: "${CODESIGN_CERT:?}" "${CODESIGN_KEY:?}"
timestamp=()
[ -n "${CODESIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$CODESIGN_TIMESTAMP")
osslsigncode sign -certs "$CODESIGN_CERT" -key "$CODESIGN_KEY" -n "Kandrel" -h sha256 "${timestamp[@]}" \
  -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
