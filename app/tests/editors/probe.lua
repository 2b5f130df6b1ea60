-- Neovim 0.7 with the lines docs/editors.md gives as its init.lua: a .ulp
-- file opened, then completion after "S.", hover on a member and the
-- diagnostics, each written to standard output as Neovim itself turns them
-- into what the user sees.
local function say(line)
  io.stdout:write(line, '\n')
end

vim.cmd('edit ' .. vim.fn.fnameescape(vim.env.PROBE_FILE))
vim.wait(10000, function()
  local clients = vim.lsp.buf_get_clients(0)
  return next(clients) ~= nil and clients[next(clients)].initialized
end)
vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end)
if next(vim.lsp.buf_get_clients(0)) == nil then
  say('no client')
  vim.cmd('cquit')
end

local uri = vim.uri_from_bufnr(0)
local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end

-- Line 3 ends in "S." (0-based line numbers).
local line = vim.api.nvim_buf_get_lines(0, 3, 4, false)[1]
local replies = vim.lsp.buf_request_sync(0, 'textDocument/completion', at(3, #line), 10000)
for _, reply in pairs(replies or {}) do
  local items = vim.lsp.util.text_document_completion_list_to_complete_items(reply.result, '')
  for _, item in ipairs(items) do
    say('completion ' .. item.abbr .. ' | ' .. item.kind .. ' | ' .. (item.menu or '') .. ' | inserts ' .. item.word)
  end
end

-- Line 2 is "    S.vias(V) { V.drill; V.dril; }": hover on "drill".
local hovers = vim.lsp.buf_request_sync(0, 'textDocument/hover', at(2, 22), 10000)
for _, reply in pairs(hovers or {}) do
  if reply.result then
    local lines = vim.lsp.util.convert_input_to_markdown_lines(reply.result.contents)
    say('hover ' .. table.concat(lines, ' '))
  end
end

-- Typed in Neovim's buffer, sent as Neovim's own incremental change: a
-- loop with wide characters before it, then a dot in it.
vim.api.nvim_buf_set_lines(0, 3, 4, false, { '    /* ä😀 */ S.vias(V) { V.' })
vim.wait(500)
line = vim.api.nvim_buf_get_lines(0, 3, 4, false)[1]
local _, units = vim.str_utfindex(line) -- UTF-32 and UTF-16 lengths
local typed = vim.lsp.buf_request_sync(0, 'textDocument/completion', at(3, units), 10000)
for _, reply in pairs(typed or {}) do
  local items = vim.lsp.util.text_document_completion_list_to_complete_items(reply.result, '')
  for _, item in ipairs(items) do
    say('typed completion ' .. item.abbr .. ' | ' .. (item.menu or ''))
  end
end
vim.api.nvim_buf_set_lines(0, 3, 4, false, { '    S.' })
vim.wait(500)

-- A function of its own after the rest: its object parameter completes.
local parameter = 'void f(UL_ELEMENT E) { E.'
vim.api.nvim_buf_set_lines(0, -1, -1, false, { parameter })
vim.wait(500)
local last = vim.api.nvim_buf_line_count(0) - 1
local members = vim.lsp.buf_request_sync(0, 'textDocument/completion', at(last, #parameter), 10000)
for _, reply in pairs(members or {}) do
  local items = vim.lsp.util.text_document_completion_list_to_complete_items(reply.result, '')
  for _, item in ipairs(items) do
    say('parameter completion ' .. item.abbr)
  end
end
vim.api.nvim_buf_set_lines(0, last, last + 1, false, {})
vim.wait(500)

for _, diagnostic in ipairs(vim.diagnostic.get(0)) do
  say(string.format('diagnostic %d:%d %s', diagnostic.lnum, diagnostic.col, diagnostic.message))
end
vim.lsp.stop_client(vim.lsp.get_active_clients())
vim.cmd('qa!')
