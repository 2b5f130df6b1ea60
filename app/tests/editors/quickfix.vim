" Vim with the lines docs/editors.md gives for :make: checks PROBE_FILE,
" goes to each problem in the quickfix list and writes where the cursor
" landed (line, screen column, the word there and the problem's type) to
" PROBE_OUT, one line each.
execute 'edit ' . fnameescape($PROBE_FILE)
silent make
let s:lines = []
for s:i in range(1, len(getqflist()))
  execute 'silent cc ' . s:i
  let s:entry = getqflist()[s:i - 1]
  call add(s:lines, printf('problem %d:%d %s %s', line('.'), virtcol('.'), expand('<cword>'), s:entry.type))
endfor
call writefile(s:lines, $PROBE_OUT)
qa!
