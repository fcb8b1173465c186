#!/usr/bin/env bash
# Times openssl on the data that updater_winbench left in FOLDER: the
# SHA-256 digest of the 64 MiB installer and the check of the manifest's
# signature (each one openssl process, so process start is included), and
# the library's own P-256 verify rate.
set -euo pipefail
folder=$1
[ -f "$folder/installer.bin" ] || { echo "no updater bench data in $folder"; exit 0; }
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo $(( (e - s) / 1000 )); }
best=999999999
for _ in 1 2 3 4 5; do t=$(ms openssl dgst -sha256 "$folder/installer.bin"); [ "$t" -lt "$best" ] && best=$t; done
printf 'openssl dgst -sha256, 64 MiB:   %8.1f ms (best of 5, one process each)  %s\n' "$(awk "BEGIN {print $best / 1000}")" \
  "$(openssl dgst -sha256 -r "$folder/installer.bin" | cut -d' ' -f1)"
total=0
for _ in $(seq 20); do
  t=$(ms openssl dgst -sha256 -verify "$folder/public.der" -keyform DER -signature "$folder/signature.der" "$folder/message.bin")
  total=$((total + t))
done
printf 'openssl dgst -verify, manifest: %8.1f ms per process (mean of 20): %s\n' "$(awk "BEGIN {print $total / 20000}")" \
  "$(openssl dgst -sha256 -verify "$folder/public.der" -keyform DER -signature "$folder/signature.der" "$folder/message.bin")"
openssl speed -seconds 1 ecdsap256 2>/dev/null | awk '/256 bits ecdsa/ {printf "openssl speed ecdsap256:        %8.1f us per verify (library only, %s verifies/s)\n", 1e6 / $8, $8}'
