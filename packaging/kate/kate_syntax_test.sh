#!/usr/bin/env bash
# packaging/kate/ulp.xml as KDE's highlighting engine (that of Kate and
# every KDE editor) reads it from a user's folder: it is a highlighting
# named ULP, chosen for *.ulp files, and colours a program exactly as C's
# highlighting does.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/org.kde.syntax-highlighting/syntax"
cp "$here/ulp.xml" "$work/data/org.kde.syntax-highlighting/syntax/"
export XDG_DATA_HOME="$work/data"
cat > "$work/signals.ulp" <<'PROGRAM'
#usage "Signals and their vias"
int count = 0; // how many
board(B) {
  B.signals(S) {
    S.vias(V) { if (V.drill > 0) printf("%s\n", S.name); }
  }
}
PROGRAM

failures=0
check() { # what condition...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
check "a highlighting named ULP" grep -qx ULP <(kate-syntax-highlighter --list)
# Without --syntax the engine chooses by the file's name.
kate-syntax-highlighter -f html -t x "$work/signals.ulp" > "$work/chosen.html"
kate-syntax-highlighter -f html -t x --syntax C "$work/signals.ulp" > "$work/c.html"
check "*.ulp files get ULP" grep -qF 'Definition (ULP)' "$work/chosen.html"
check "coloured as C colours them" cmp -s <(grep -v '<meta name="generator"' "$work/chosen.html") \
    <(grep -v '<meta name="generator"' "$work/c.html")
check "with colours at all" grep -q 'color:' "$work/c.html"
[ "$failures" -eq 0 ]
