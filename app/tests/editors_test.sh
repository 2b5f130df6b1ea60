#!/usr/bin/env bash
# The Vim and Emacs lines of docs/editors.md, run as they are written: the
# code is inserted for a member Tervain knows, and for one it does not
# nothing is inserted and the message shows in the editor's message area;
# Emacs' C-c t starts a window that outlives Emacs, on an X server of the
# test's own.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
source "$source/ui/tests/own_x_server.sh"
logs+=("Emacs:emacs.log" "the window:window.log")

source "$source/ui/tests/checks.sh"

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/bin"
ln -s "$(readlink -f "$program")" "$work/bin/tervain"
export PATH="$work/bin:$PATH"

# The key lines only: the language server's setups come after them.
sed -n '1,/^# Tervain as a language server/p' "$source/docs/editors.md" > "$work/keys.md"
sed -n '/^```vim$/,/^```$/p' "$work/keys.md" | sed '1d;$d' > "$work/tervain.vim"
sed -n '/^```elisp$/,/^```$/p' "$work/keys.md" | sed '1d;$d' > "$work/tervain.el"
# A member Tervain knows on the first line, a loop variable's on the second.
printf '%s\n' '    x = B.signals.vias.drill;' '    y = V.drill;' > "$work/code.ulp"
known=$(printf '%s\n' '    x = B.signals.vias.drill;' \
    'board(B) {' '  B.signals(S) {' '    S.vias(V) {' '      printf("%f mm\n", u2mm(V.drill));' \
    '    }' '  }' '}' '    y = V.drill;')
message=$(printf '%s\n' "tervain: no member 'V.drill'" 'did you mean one of these?' \
    '  B.signals.vias.drill [int: u]')

vim_code() { # line column: runs \c there, writes the file and the messages
    rm -f "$work/vim.ulp" "$work/vim.messages"
    vim -Nu NONE -i NONE -es -c "source $work/tervain.vim" -c "call cursor($1, $2)" \
        -c 'messages clear' -c 'execute "normal \\c"' \
        -c "redir! > $work/vim.messages" -c 'silent messages' -c 'redir END' \
        -c "write! $work/vim.ulp" -c 'qa!' "$work/code.ulp" < /dev/null || true
}
vim_code 1 12
check "Vim's \\c inserts the code for a member Tervain knows" "$known" "$(cat "$work/vim.ulp")"
check "and shows no message" "" "$(grep -v '^$' "$work/vim.messages" || true)"
vim_code 2 10
check "Vim's \\c inserts nothing for one it does not know" "$(cat "$work/code.ulp")" "$(cat "$work/vim.ulp")"
check "and shows Tervain's message instead" "$message" "$(grep -v '^$' "$work/vim.messages" || true)"

emacs_code() { # text: runs C-c c just after it, writes the file; the messages are on stderr
    rm -f "$work/emacs.ulp"
    emacs --batch -Q -l "$work/tervain.el" "$work/code.ulp" \
        --eval "(progn (search-forward \"$1\") (call-interactively (key-binding (kbd \"C-c c\")))
                       (write-region nil nil \"$work/emacs.ulp\"))" 2> "$work/emacs.messages" || true
}
emacs_code B.sig
check "Emacs' C-c c inserts the code for a member Tervain knows" "$known" "$(cat "$work/emacs.ulp")"
check "and shows no message" "" "$(cat "$work/emacs.messages")"
emacs_code V.dr
check "Emacs' C-c c inserts nothing for one it does not know" "$(cat "$work/code.ulp")" "$(cat "$work/emacs.ulp")"
check "and shows Tervain's message instead" "$message" "$(cat "$work/emacs.messages")"

# C-c t with no window open: Tervain opens one, and it must stay when Emacs goes.
start_x_server
windows() { xdotool search --name '^Tervain v1\.0$' 2> /dev/null || true; }
emacs --batch -Q -l "$work/tervain.el" "$work/code.ulp" \
    --eval '(progn (search-forward "B.sig") (call-interactively (key-binding (kbd "C-c t")))
                   (sleep-for 60))' > "$work/emacs.log" 2>&1 &
emacs=$!
pids+=("$emacs")
window=
for _ in $(seq 200); do
    window=$(windows | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
check "Emacs' C-c t opens a window" "1" "$(windows | wc -l)"
[ -n "$window" ] && pids+=("$(xdotool getwindowpid "$window")")
kill "$emacs"
wait "$emacs" 2> /dev/null || true
sleep 1
check "the window outlives Emacs" "1" "$(windows | wc -l)"
# A click on a window that is gone would wait for the clipboard for ever.
if [ "$(windows | wc -l)" -eq 1 ]; then
    check "and shows the member under the cursor" "B.signals.vias.drill" "$(status_line_click "$window")"
fi

finish_checks
