# Sourced by the editor tests (with $here set to app/tests): a scratch folder
# and home where `tervain` is the program under test, PROBE_FILE a copy of one
# of the programs here, and no display, so nothing of the user's leaks in.
editor_workspace() { # program file-in-editors/
    docs=$here/../../docs/editors.md
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/bin" "$work/home"
    ln -s "$(readlink -f "$1")" "$work/bin/tervain"
    cp "$here/editors/$2" "$work/$2"
    export PATH="$work/bin:$PATH" HOME="$work/home" PROBE_FILE="$work/$2"
    unset DISPLAY WAYLAND_DISPLAY
    cd "$work"
}

# The first code block under a heading of docs/editors.md, as a user copies it.
block() { # heading
    awk -v heading="$1" '$0 == heading { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$docs"
}
