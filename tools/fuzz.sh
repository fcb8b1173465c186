#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, several at once. Each
# starts from its seed corpus (fuzz/corpus/<target>, copied, so that the
# source tree stays as it is) and keeps what it finds in the build folder.
# A crash leaves its input beside the target's log and fails the run.
# Usage: tools/fuzz.sh BUILD_DIR SECONDS JOBS [DICTIONARIES_DIR]
set -uo pipefail
build=$1
seconds=${2:-60}
jobs=${3:-4}
dictionaries=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$dictionaries" ] && export TESSELIN_FUZZ_DICTIONARIES=$(cd "$dictionaries" && pwd)
targets=$(find "$build/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no fuzz targets built in $build/bin"; exit 1; }

run_one() {
  local target=$1 name work
  name=$(basename "$target")
  work="$build/runs/$name"
  mkdir -p "$work/corpus" "$work/crashes"
  [ -d "$root/fuzz/corpus/${name#fuzz_}" ] && cp -n "$root/fuzz/corpus/${name#fuzz_}"/* "$work/corpus/" 2>/dev/null
  if "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$work/crashes/" "$work/corpus" >"$work/log.txt" 2>&1; then
    echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/log.txt" | grep -o '[0-9]*$') runs, no fault"
  else
    echo "$name: FAILED, see $work/log.txt and $work/crashes/"
    return 1
  fi
}
export -f run_one
export build seconds root
echo "$targets" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
