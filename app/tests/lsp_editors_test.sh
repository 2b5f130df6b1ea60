#!/usr/bin/env bash
# `tervain --lsp` in editors no one here wrote, driven headless with the
# lines docs/editors.md gives for them: Neovim 0.7 and Emacs with eglot and
# with lsp-mode complete after "S." and after a function's object parameter,
# show the path on hover and report a misspelled member; in Emacs, completions chosen leave the line a user
# expects.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/editors/workspace.sh"
editor_workspace "$program" signals.ulp

block "## Neovim 0.7" > init.lua
block "## Emacs with eglot" > init.el
block "## Emacs with lsp-mode" > init-lsp.el
[ -s init.lua ] && [ -s init.el ] && [ -s init-lsp.el ] || { echo "FAIL no Neovim or Emacs lines in $docs"; exit 1; }

failures=0
expect() { # editor output line: a whole line, or with "*" at either end a part of one
    local pattern=$3 flags=-qxF
    case $pattern in \** | *\*) pattern=${pattern#\*}; pattern=${pattern%\*}; flags=-qF ;; esac
    if grep $flags -- "$pattern" <<< "$2"; then
        echo "ok   $1: $3"
    else
        echo "FAIL $1: no line [$3]"
        failures=$((failures + 1))
    fi
}

nvim_out=$(timeout 60 nvim --headless -n -u init.lua -c "luafile $here/editors/probe.lua" 2> "$work/nvim.log" || true)
echo "--- Neovim"; echo "$nvim_out"
expect Neovim "$nvim_out" "completion name | Field | string | inserts name"
# Neovim 0.7 takes no snippets: the loop goes in as its header alone.
expect Neovim "$nvim_out" "completion vias | Method | UL_VIA | inserts vias(V)"
expect Neovim "$nvim_out" "completion class | Struct | UL_CLASS  {E4 only} | inserts class"
expect Neovim "$nvim_out" '*B.signals.vias.drill*'
expect Neovim "$nvim_out" 'diagnostic 2:27 *'
expect Neovim "$nvim_out" '*did you mean "drill"?'

expect_none() { # editor output part
    if grep -qF -- "$3" <<< "$2"; then
        echo "FAIL $1: a line with [$3]"
        failures=$((failures + 1))
    else
        echo "ok   $1: no line with $3"
    fi
}
expect Neovim "$nvim_out" "typed completion drill | int: u"
expect Neovim "$nvim_out" "parameter completion package"
expect_none Neovim "$nvim_out" 'only in Eagle 4'

# The same lines with the version setting changed to Eagle 3.
sed "s/versions = 'both'/versions = '3'/" init.lua > init3.lua
grep -q "versions = '3'" init3.lua || { echo "FAIL no versions setting in the Neovim lines"; exit 1; }
nvim3_out=$(timeout 60 nvim --headless -n -u init3.lua -c "luafile $here/editors/probe.lua" 2>> "$work/nvim.log" || true)
echo "--- Neovim, Eagle 3 only"; grep '^diagnostic' <<< "$nvim3_out" || true
expect "Neovim, Eagle 3 only" "$nvim3_out" 'diagnostic 6:28 UL_SIGNAL has "class" only in Eagle 4'

emacs_out=$(timeout 60 emacs --batch -l ./init.el -l "$here/editors/probe.el" 2> "$work/emacs.log" || true)
echo "--- Emacs"; echo "$emacs_out"
expect Emacs "$emacs_out" "completion name"
expect Emacs "$emacs_out" "completion vias"
expect Emacs "$emacs_out" '*B.signals.vias.drill*'
expect Emacs "$emacs_out" '*did you mean "drill"?'
# Chosen as the user chooses: without yasnippet the loop is its header, the
# name alone before "(V)" and in an expression, the whole name replaced.
choices() { # editor output
    expect "$1" "$2" 'chose vias:     S.vias(V)'
    expect "$1" "$2" 'chose wires:     S.wires(V) { }'
    expect "$1" "$2" 'chose name:     x = S.name;'
    expect "$1" "$2" 'chose vias:     if (S.vias'
}
choices Emacs "$emacs_out"
expect Emacs "$emacs_out" "parameter completion package"

# A batch lsp-mode on a busy machine now and then prints nothing at all,
# with nothing in its log; a second or third run is what a user would try.
for attempt in 1 2 3; do
    lsp_out=$(timeout 60 emacs --batch -l ./init-lsp.el -l "$here/editors/probe-lsp.el" 2> "$work/lsp-mode.log" || true)
    [ -n "$lsp_out" ] && break
    echo "lsp-mode printed nothing (attempt $attempt)"
done
echo "--- Emacs with lsp-mode"; echo "$lsp_out"
expect lsp-mode "$lsp_out" "completion name"
expect lsp-mode "$lsp_out" "completion vias"
expect lsp-mode "$lsp_out" '*B.signals.vias.drill*'
expect lsp-mode "$lsp_out" '*did you mean "drill"?'
choices lsp-mode "$lsp_out"
expect lsp-mode "$lsp_out" "parameter completion package"

if [ "$failures" -gt 0 ]; then
    echo "--- Neovim's log"; cat "$work/nvim.log"
    echo "--- Emacs's log"; cat "$work/emacs.log"
    echo "--- lsp-mode's log"; cat "$work/lsp-mode.log"
    exit 1
fi
