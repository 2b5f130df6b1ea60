#pragma once

// An open document's text, kept as UTF-8, with the edits an editor sends
// applied to it, and the translation between the editor's positions (line
// and character) and byte offsets. A character counts in UTF-16 code units
// unless UTF-8 was agreed on, where it counts bytes. Lines end at "\n",
// "\r\n" or "\r". Positions past the end of a line or of the text are moved
// back to that end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    // Lines whose starts are kept together; tests make it small.
    static constexpr std::size_t ChunkLines = 1024;

    explicit TextBuffer(std::string text = {}, Encoding encoding = Encoding::Utf16,
                        std::size_t chunkLines = ChunkLines);

    const std::string& Text() const { return text_; }
    std::size_t LineCount() const { return lines_; }

    void Replace(std::string text);
    // Replaces what lies between from and to (either way round).
    void Edit(Position from, Position to, std::string_view text);

    std::size_t OffsetOf(Position position) const;
    Position PositionOf(std::size_t offset) const;

private:
    // The starts of a run of lines, each less its first: after an edit,
    // every later run moves by changing one number, and a start takes four
    // bytes however long the text.
    struct Chunk {
        std::size_t First = 0;
        std::size_t FirstLine = 0;
        std::vector<std::uint32_t> Starts;
    };
    class ChunkBuilder;
    // Orders for looking a line or an offset up among the chunks.
    static bool ByLine(std::size_t line, const Chunk& chunk);
    static bool ByOffset(std::size_t offset, const Chunk& chunk);

    std::size_t LineStart(std::size_t line) const;
    std::size_t LineOf(std::size_t offset) const;
    // Where line's own text ends, before its line end.
    std::size_t ContentEnd(std::size_t line) const;
    // Adds the line starts found in [from, to) of the text.
    void FindLineStarts(std::size_t from, std::size_t to, ChunkBuilder& into) const;
    // Counts lines from the chunk at index on, after those before it changed.
    void NumberLines(std::size_t from);
    // UTF-16 units in [start, offset) of a line whose text ends at end.
    std::size_t UnitsBefore(std::size_t line, std::size_t start, std::size_t end, std::size_t offset) const;

    std::string text_;
    Encoding encoding_;
    std::size_t chunkLines_;
    std::vector<Chunk> chunks_;
    std::size_t lines_ = 1;
    // For long lines, the units counted up to a place every so many bytes,
    // by line, as far as any offset asked so far: a reply's many places on
    // one long line are each counted from the nearest such place, in any
    // order. They hold until the text changes.
    mutable std::unordered_map<std::size_t, std::vector<std::pair<std::size_t, std::size_t>>> unitMarks_;
};

} // namespace tervain::lsp
