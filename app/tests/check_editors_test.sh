#!/usr/bin/env bash
# `tervain --check` as Vim's :make and Emacs' M-x compile run it, with the
# lines docs/editors.md gives for them: each problem of a file with tabs,
# an umlaut and an emoji before them must put the cursor on the very name.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/editors/workspace.sh"
editor_workspace "$program" problems.ulp
export PROBE_OUT="$work/vim.out"

block "## Vim: \`:make\`" > vimrc
block "## Emacs with eglot" > init.el
block "## Emacs: \`M-x compile\`" >> init.el
[ -s vimrc ] && grep -q compile-command init.el || { echo "FAIL no :make or M-x compile lines in $docs"; exit 1; }

failures=0
expect() { # editor output line
    if grep -qxF -- "$3" <<< "$2"; then
        echo "ok   $1: $3"
    else
        echo "FAIL $1: no line [$3]"
        failures=$((failures + 1))
    fi
}

timeout 60 vim -N -u vimrc -i NONE -n -es -S "$here/editors/quickfix.vim" < /dev/null > "$work/vim.log" 2>&1 || true
vim_out=$(cat "$work/vim.out" 2> /dev/null || true)
echo "--- Vim"; echo "$vim_out"
expect Vim "$vim_out" "problem 3:29 nme e"
expect Vim "$vim_out" "problem 3:53 dril e"
expect Vim "$vim_out" "problem 5:11 zzzz e"

emacs_out=$(timeout 60 emacs --batch -l ./init.el -l "$here/editors/compile.el" 2> "$work/emacs.log" || true)
echo "--- Emacs"; echo "$emacs_out"
expect Emacs "$emacs_out" "problem 3:29 nme"
expect Emacs "$emacs_out" "problem 3:53 dril"
expect Emacs "$emacs_out" "problem 5:11 zzzz"

if [ "$failures" -gt 0 ]; then
    echo "--- Vim's log"; cat "$work/vim.log"
    echo "--- Emacs's log"; cat "$work/emacs.log"
    exit 1
fi
