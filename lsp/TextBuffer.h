#pragma once

// An open document's text, kept as UTF-8, with the edits an editor sends
// applied to it, and the translation between the editor's positions (line
// and character) and byte offsets. A character counts in UTF-16 code units
// unless UTF-8 was agreed on, where it counts bytes. Lines end at "\n",
// "\r\n" or "\r". Positions past the end of a line or of the text are moved
// back to that end.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::lsp {

enum class Encoding { Utf16, Utf8 };

struct Position {
    std::size_t Line = 0;
    std::size_t Character = 0;
    bool operator==(const Position&) const = default;
};

class TextBuffer {
public:
    explicit TextBuffer(std::string text = {}, Encoding encoding = Encoding::Utf16);

    const std::string& Text() const { return text_; }
    std::size_t LineCount() const { return lineStarts_.size(); }

    void Replace(std::string text);
    // Replaces what lies between from and to (either way round).
    void Edit(Position from, Position to, std::string_view text);

    std::size_t OffsetOf(Position position) const;
    Position PositionOf(std::size_t offset) const;

private:
    std::size_t LineOf(std::size_t offset) const;
    // Where line's own text ends, before its line end.
    std::size_t ContentEnd(std::size_t line) const;
    // Appends the line starts found in [from, to) of the text.
    void FindLineStarts(std::size_t from, std::size_t to);

    std::string text_;
    Encoding encoding_;
    std::vector<std::size_t> lineStarts_;
};

} // namespace tervain::lsp
