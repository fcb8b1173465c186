#!/usr/bin/env bash
# Runs every benchmark of a release build tree.
set -euo pipefail
build=${1:-build/release}
found=0
for b in $(find "$build/bin" -type f -name '*_bench' -perm -u+x | sort); do
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
[ $found = 1 ] || echo "no benchmarks built in $build"
