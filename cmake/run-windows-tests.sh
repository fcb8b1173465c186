#!/usr/bin/env bash
# Runs the cross-built tests of a build tree under Wine: one private prefix,
# made before the tests start, and one keeper process that holds Wine's own
# long-lived processes (services, explorer) for the whole run. Without the
# keeper, those processes start inside the first test and keep its output pipe
# open, so ctest sees that test "run" until every other test has finished.
# Meant to run under xvfb-run, so that tests can create windows.
set -u
build=$(cd "$1" && pwd); shift
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
"$(dirname "$0")/wine-prefix.sh" "$build"
fifo=$(mktemp -u); mkfifo "$fifo"
/usr/lib/wine/wine64 cmd.exe /c "set /p keep=" <"$fifo" >/dev/null 2>&1 &
keeper=$!
exec 9>"$fifo"
# Wait until the system processes (services, explorer's desktop) are up, so
# that no test starts them itself.
/usr/lib/wine/wine64 cmd.exe /c exit >/dev/null 2>&1 9>&-
ctest --test-dir "$build" "$@" 9>&-
rc=$?
# A failure's output scrolls far up in a parallel run: repeat the end of each
# failed test's output last, where a CI summary shows it.
if [ $rc != 0 ] && [ -f "$build/Testing/Temporary/LastTestsFailed.log" ]; then
  while IFS=: read -r _ name; do
    echo "==== end of the output of $name"
    awk -v name="$name" '$0 ~ ("^[0-9]+/[0-9]+ Testing: " name "$") {on = 1; next}
                         on && $0 ~ ("^\"" name "\" end time") {on = 0}
                         on' "$build/Testing/Temporary/LastTest.log" | grep -v '^\[       OK \]\|^\[ RUN      \]' | tail -40
  done <"$build/Testing/Temporary/LastTestsFailed.log"
fi
# Closing the pipe ends the keeper; ending the server ends whatever is left.
exec 9>&-
/usr/lib/wine/wineserver -k 2>/dev/null
wait "$keeper" 2>/dev/null
rm -f "$fifo"
exit $rc
