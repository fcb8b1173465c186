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
  # Both languages in one text, typed without switching the language.
  sample=tools/samples/demo_bilingual.txt
  if [ -f "$sample" ]; then
    echo "== English and German in one text: typed"
    cat "$sample"
    for lang in en_US de_DE; do
      echo "== after autocorrect with $lang selected (changes on the right)"
      "$tool" correct --lang "$lang" --trace <"$sample"
      echo
    done
  fi
else
  echo "The tesselin tool is not built yet; what exists so far:"
  ctest --test-dir "$build" -N | tail -n 1
fi
