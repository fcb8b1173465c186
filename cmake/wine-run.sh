#!/usr/bin/env bash
# Runs a cross-built program under Wine with a private prefix beside the build
# tree. The prefix is made on first use; WINEPREFIX may be set to override it.
set -u
exe=$1; shift
dir=$(cd "$(dirname "$exe")" && pwd)
# Walk up to the build tree root (the folder with CMakeCache.txt).
root=$dir
while [ "$root" != / ] && [ ! -f "$root/CMakeCache.txt" ]; do root=$(dirname "$root"); done
[ "$root" = / ] && root=$dir
export WINEPREFIX=${WINEPREFIX:-$root/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$exe" "$@"
