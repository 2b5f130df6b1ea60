#include "TextBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tervain::lsp {
namespace {

// A line this long has its units marked every MarkBytes bytes.
constexpr std::size_t LongLine = 2048;
constexpr std::size_t MarkBytes = 256;

// Bytes in the UTF-8 sequence a byte starts; a stray byte counts as one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool TextBuffer::ByLine(std::size_t line, const Chunk& chunk)
{
    return line < chunk.FirstLine;
}

bool TextBuffer::ByOffset(std::size_t offset, const Chunk& chunk)
{
    return offset < chunk.First;
}

// Appends line starts, in increasing order, as chunks.
class TextBuffer::ChunkBuilder {
public:
    ChunkBuilder(std::vector<Chunk>& into, std::size_t chunkLines) : into_(into), chunkLines_(chunkLines) {}

    // A chunk is closed when it is full or when the distance from its First would not fit 32 bits.
    // FirstLine stays 0 until NumberLines sets it.
    void Add(std::size_t start)
    {
        if (into_.empty() || into_.back().Starts.size() >= chunkLines_ ||
            start - into_.back().First > std::numeric_limits<std::uint32_t>::max()) {
            into_.push_back({start, 0, {}});
            into_.back().Starts.reserve(chunkLines_);
        }
        into_.back().Starts.push_back(static_cast<std::uint32_t>(start - into_.back().First));
        last_ = start;
    }

    std::size_t Last() const { return last_; }
    // The last chunk is full enough to end the rebuilt ones with.
    bool Settled() const { return into_.back().Starts.size() >= chunkLines_ / 2; }

private:
    std::vector<Chunk>& into_;
    std::size_t chunkLines_;
    std::size_t last_ = 0;
};

TextBuffer::TextBuffer(std::string text, Encoding encoding, std::size_t chunkLines)
    : encoding_(encoding), chunkLines_(std::max<std::size_t>(chunkLines, 2))
{
    Replace(std::move(text));
}

void TextBuffer::Replace(std::string text)
{
    text_ = std::move(text);
    unitMarks_.clear();
    chunks_.clear();
    ChunkBuilder builder(chunks_, chunkLines_);
    builder.Add(0);
    FindLineStarts(0, text_.size(), builder);
    NumberLines(0);
}

void TextBuffer::NumberLines(std::size_t from)
{
    std::size_t line = from == 0 ? 0 : chunks_[from - 1].FirstLine + chunks_[from - 1].Starts.size();
    for (std::size_t i = from; i < chunks_.size(); ++i) {
        chunks_[i].FirstLine = line;
        line += chunks_[i].Starts.size();
    }
    lines_ = line;
}

// Adds the start that follows each line break beginning in [from, to). "\n", "\r" and "\r\n" each
// count as one break: "a\r\nb\rc" gives 3 and 5.
void TextBuffer::FindLineStarts(std::size_t from, std::size_t to, ChunkBuilder& into) const
{
    const char* data = text_.data();
    const char* last = data + to;
    // "\r" alone is rare: it is looked for again only once passed.
    const char* ret = static_cast<const char*>(std::memchr(data + from, '\r', to - from));
    std::size_t at = from;
    while (at < to) {
        if (ret && ret < data + at)
            ret = static_cast<const char*>(std::memchr(data + at, '\r', to - at));
        const char* end = static_cast<const char*>(std::memchr(data + at, '\n', to - at));
        if (ret && (!end || ret < end))
            end = ret;
        if (!end || end >= last)
            break;
        at = static_cast<std::size_t>(end - data) + 1;
        // Compared with the text's end rather than to, so that a "\r" closing the inserted text
        // still pairs with a "\n" behind it; the start is then to + 1.
        if (*end == '\r' && at < text_.size() && data[at] == '\n')
            ++at;
        into.Add(at);
    }
}

void TextBuffer::Edit(Position from, Position to, std::string_view text)
{
    // These offsets, and the lines worked out from them, must be taken before the text changes, as
    // the chunks describe the old text.
    std::size_t begin = OffsetOf(from);
    std::size_t end = OffsetOf(to);
    if (end < begin)
        std::swap(begin, end);
    // A "\r" just before the edit may pair with a "\n" it brings, so the
    // starts are found again from the line before.
    const std::size_t line = LineOf(begin);
    const std::size_t rescan = line == 0 ? 0 : line - 1;
    const std::size_t rescanFrom = LineStart(rescan);
    const std::size_t size = text_.size() - (end - begin) + text.size();
    if (size > text_.capacity()) {
        // Grown in place the string would double its room: a large text
        // grown by a keystroke takes a little more than it needs instead.
        std::string grown;
        grown.reserve(size + size / 16);
        grown.append(text_, 0, begin).append(text).append(text_, end);
        text_.swap(grown);
    } else {
        text_.replace(begin, end - begin, text);
    }
    unitMarks_.clear();
    const std::size_t newEnd = begin + text.size();
    // Where an old start behind the edit lies now: replacing bytes 10 to 12 with 5 new ones gives
    // newEnd 15, so 40 becomes 43.
    const auto moved = [&](std::size_t start) { return start - end + newEnd; };

    // The chunks from the one holding the rescanned line are built again,
    // until the old starts past the edit fill a chunk of their own; those
    // after only move.
    const std::size_t first = static_cast<std::size_t>(
        std::upper_bound(chunks_.begin(), chunks_.end(), rescan,
                         ByLine) -
        chunks_.begin() - 1);
    std::vector<Chunk> rebuilt;
    ChunkBuilder builder(rebuilt, chunkLines_);
    const Chunk& start = chunks_[first];
    // The starts up to and including the rescanned line's are untouched by the edit and are
    // copied; the scan then finds those up to the end of the inserted text.
    const std::size_t kept = rescan - start.FirstLine + 1;
    for (std::size_t i = 0; i < kept; ++i)
        builder.Add(start.First + start.Starts[i]);
    FindLineStarts(rescanFrom, newEnd, builder);
    std::size_t next = first;
    std::size_t index = kept;
    bool pastTheEdit = false;
    for (; next < chunks_.size(); ++next, index = 0) {
        const Chunk& chunk = chunks_[next];
        // Stops only between chunks and once a start past the edit was seen, so the chunks left
        // over lie wholly behind the edit and can be shifted. Asking for a half-full chunk keeps
        // repeated edits from leaving many tiny ones.
        if (index == 0 && pastTheEdit && builder.Settled())
            break;
        for (; index < chunk.Starts.size(); ++index) {
            const std::size_t old = chunk.First + chunk.Starts[index];
            if (old <= end)
                continue;
            pastTheEdit = true;
            // Skips a start the scan already added: with "\r" inserted before the "\n" of "a\nb",
            // the scan pairs them and adds 3, and the old start 2 also moves to 3.
            if (moved(old) > builder.Last())
                builder.Add(moved(old));
        }
    }
    for (std::size_t i = next; i < chunks_.size(); ++i)
        chunks_[i].First = moved(chunks_[i].First);
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(next));
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(rebuilt.begin()),
                   std::make_move_iterator(rebuilt.end()));
    NumberLines(first);
}

std::size_t TextBuffer::LineStart(std::size_t line) const
{
    const auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), line,
                                        ByLine) -
                       1;
    return chunk->First + chunk->Starts[line - chunk->FirstLine];
}

std::size_t TextBuffer::LineOf(std::size_t offset) const
{
    const auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), offset,
                                        ByOffset) -
                       1;
    const std::size_t within = offset - chunk->First;
    const std::size_t before =
        within > std::numeric_limits<std::uint32_t>::max()
            ? chunk->Starts.size()
            : static_cast<std::size_t>(std::upper_bound(chunk->Starts.begin(), chunk->Starts.end(),
                                                        static_cast<std::uint32_t>(within)) -
                                       chunk->Starts.begin());
    return chunk->FirstLine + before - 1;
}

// Where the line ends without its break: "ab\r\n" ends at 2. The last line has no break and ends
// with the text.
std::size_t TextBuffer::ContentEnd(std::size_t line) const
{
    if (line + 1 >= lines_)
        return text_.size();
    const std::size_t start = LineStart(line);
    std::size_t end = LineStart(line + 1);
    if (end > start && text_[end - 1] == '\n')
        --end;
    if (end > start && text_[end - 1] == '\r')
        --end;
    return end;
}

std::size_t TextBuffer::OffsetOf(Position position) const
{
    if (position.Line >= lines_)
        return text_.size();
    const std::size_t start = LineStart(position.Line);
    const std::size_t end = ContentEnd(position.Line);
    if (encoding_ == Encoding::Utf8) {
        // A character past the line stops at its end, and one inside a sequence moves back to its
        // first byte, so an edit does not split it.
        std::size_t at = start + std::min(position.Character, end - start);
        while (at > start && at < end && IsContinuation(text_[at]))
            --at;
        return at;
    }
    std::size_t at = start;
    std::size_t units = 0;
    while (at < end) {
        const std::size_t bytes = std::min(SequenceLength(static_cast<unsigned char>(text_[at])), end - at);
        const std::size_t width = bytes == 4 ? 2 : 1;
        // A four-byte sequence is two UTF-16 units, and a position between the two stops before
        // it: with such a sequence after "a", character 2 gives offset 1 and character 3 gives
        // offset 5.
        if (units + width > position.Character)
            break;
        units += width;
        at += bytes;
    }
    return at;
}

std::size_t TextBuffer::UnitsBefore(std::size_t line, std::size_t start, std::size_t end, std::size_t offset) const
{
    // From mark on, counting stops at offset: a sequence cut there counts
    // as one unit, as a sequence cut by the line's end does.
    const auto count = [&](std::size_t at, std::size_t units, std::size_t stop) {
        while (at < stop) {
            const std::size_t bytes = std::min(SequenceLength(static_cast<unsigned char>(text_[at])), stop - at);
            units += bytes == 4 ? 2 : 1;
            at += bytes;
        }
        return units;
    };
    if (end - start < LongLine)
        return count(start, 0, offset);
    std::vector<std::pair<std::size_t, std::size_t>>& marks = unitMarks_[line];
    if (marks.empty())
        marks.emplace_back(start, 0);
    // Marks lie where a sequence starts, so counting on from one is the
    // same as counting from the line's start.
    auto [at, units] = marks.back();
    // Marks are added only as far as an offset has been asked for. On a long ASCII line, offset
    // 600 from its start leaves marks at 0, 256 and 512, and 88 bytes to count.
    while (at + MarkBytes <= offset) {
        const std::size_t stop = at + MarkBytes;
        while (at < stop) {
            const std::size_t bytes = std::min(SequenceLength(static_cast<unsigned char>(text_[at])), end - at);
            units += bytes == 4 ? 2 : 1;
            at += bytes;
        }
        marks.emplace_back(at, units);
    }
    // The newest mark may lie past offset, from an earlier question or a sequence that straddles
    // the stop, so the last one at or before offset is looked up.
    const auto mark = std::upper_bound(marks.begin(), marks.end(), offset,
                                       [](std::size_t wanted, const auto& marked) { return wanted < marked.first; }) -
                      1;
    return count(mark->first, mark->second, offset);
}

Position TextBuffer::PositionOf(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const std::size_t line = LineOf(offset);
    const std::size_t start = LineStart(line);
    const std::size_t contentEnd = ContentEnd(line);
    // An offset inside the line break is reported as the end of the line's content.
    const std::size_t end = std::min(offset, contentEnd);
    if (encoding_ == Encoding::Utf8)
        return {line, end - start};
    return {line, UnitsBefore(line, start, contentEnd, end)};
}

} // namespace tervain::lsp
