#!/usr/bin/env bash
# Runs every benchmark: native Google Benchmark programs of the release tree,
# then the cross-built *_winbench programs under Wine.
set -euo pipefail
release=${1:-build/release}
windows=${2:-build/windows}
found=0
for b in $(find "$release/bin" -maxdepth 1 -type f -name '*_bench' -perm -u+x 2>/dev/null | sort); do
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
if [ -d "$windows/bin" ]; then
  cmake/wine-prefix.sh "$(cd "$windows" && pwd)"
  for b in $(find "$windows/bin" -maxdepth 1 -type f -name '*_winbench.exe' 2>/dev/null | sort); do
    found=1
    echo "== $(basename "$b") (under Wine)"
    xvfb-run -a cmake/wine-run.sh "$b"
  done
  # openssl on the updater benchmark's data, for comparison in the same run.
  updater/tests/bench_openssl.sh "$windows/bin/updater-bench"
fi
[ $found = 1 ] || echo "no benchmarks built"
