#!/usr/bin/env bash
# The main job: the engine correcting sample text with the built dictionaries.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/bin/tesselin" ] && [ -d "$build/bin/dictionaries" ]; then
  tool=$build/bin/tesselin
  for lang in en_US de_DE; do
    sample=tools/samples/demo_$lang.txt
    [ -f "$sample" ] || continue
    echo "== $lang: typed"
    cat "$sample"
    echo "== $lang: after autocorrect (changes on the right)"
    "$tool" correct --lang "$lang" --trace <"$sample"
    echo
  done
else
  echo "The tesselin tool is not built yet; what exists so far:"
  ctest --test-dir "$build" -N | tail -n 1
fi
