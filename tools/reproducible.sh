#!/usr/bin/env bash
# Checks that a release is the same bytes however often and wherever it is
# built: two clones of one commit, in two folders, each run `make dist`; the
# first runs it twice. All three SHA256SUMS must be equal.
#
#   tools/reproducible.sh [commit] [work folder]
# commit: default HEAD of this repository; work folder: default a new
# temporary folder, removed afterwards when the check passes. JOBS is passed
# to make (default 3 for each clone; the two clones build at the same time).
set -euo pipefail
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse "${1:-HEAD}")
work=${2:-$(mktemp -d)}
jobs=${JOBS:-3}
mkdir -p "$work"

build() {  # clone folder, log
  git clone -q --no-checkout "$repo" "$1"
  git -C "$1" checkout -q --detach "$commit"
  make -C "$1" dist JOBS="$jobs" >"$2" 2>&1
}

echo "reproducible: building $commit in $work/one and $work/two"
build "$work/one" "$work/one.log" &
first=$!
build "$work/two" "$work/two.log" &
second=$!
wait "$first" || { echo "reproducible: make dist failed in one (see $work/one.log)" >&2; exit 1; }
wait "$second" || { echo "reproducible: make dist failed in two (see $work/two.log)" >&2; exit 1; }
cp "$work/one/dist/SHA256SUMS" "$work/one-first.sums"
make -C "$work/one" dist JOBS="$jobs" >>"$work/one.log" 2>&1

status=0
for other in "$work/one/dist/SHA256SUMS" "$work/two/dist/SHA256SUMS"; do
  if ! cmp -s "$work/one-first.sums" "$other"; then
    echo "reproducible: $other differs from the first build's:" >&2
    diff "$work/one-first.sums" "$other" >&2 || true
    status=1
  fi
done
if [ $status -eq 0 ]; then
  cat "$work/one-first.sums"
  echo "reproducible: the same bytes from both clones and from a second make dist"
  [ -n "${2:-}" ] || rm -rf "$work"
fi
exit $status
