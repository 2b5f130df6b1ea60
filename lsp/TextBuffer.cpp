#include "TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace tervain::lsp {
namespace {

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

TextBuffer::TextBuffer(std::string text, Encoding encoding) : encoding_(encoding)
{
    Replace(std::move(text));
}

void TextBuffer::Replace(std::string text)
{
    text_ = std::move(text);
    lineStarts_.assign(1, 0);
    FindLineStarts(0, text_.size());
}

void TextBuffer::FindLineStarts(std::size_t from, std::size_t to)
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
        if (*end == '\r' && at < text_.size() && data[at] == '\n')
            ++at;
        lineStarts_.push_back(at);
    }
}

void TextBuffer::Edit(Position from, Position to, std::string_view text)
{
    std::size_t begin = OffsetOf(from);
    std::size_t end = OffsetOf(to);
    if (end < begin)
        std::swap(begin, end);
    // A "\r" just before the edit may pair with a "\n" it brings, so the
    // starts are found again from the line before.
    const std::size_t line = LineOf(begin);
    const std::size_t rescan = line == 0 ? 0 : line - 1;
    std::vector<std::size_t> after(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), end), lineStarts_.end());
    text_.replace(begin, end - begin, text);
    const std::size_t from0 = lineStarts_[rescan];
    lineStarts_.resize(rescan + 1);
    FindLineStarts(from0, begin + text.size());
    for (std::size_t start : after) {
        start = start - end + begin + text.size();
        if (start > lineStarts_.back())
            lineStarts_.push_back(start);
    }
}

std::size_t TextBuffer::LineOf(std::size_t offset) const
{
    return static_cast<std::size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                    lineStarts_.begin()) - 1;
}

std::size_t TextBuffer::ContentEnd(std::size_t line) const
{
    if (line + 1 >= lineStarts_.size())
        return text_.size();
    std::size_t end = lineStarts_[line + 1];
    if (end > lineStarts_[line] && text_[end - 1] == '\n')
        --end;
    if (end > lineStarts_[line] && text_[end - 1] == '\r')
        --end;
    return end;
}

std::size_t TextBuffer::OffsetOf(Position position) const
{
    if (position.Line >= lineStarts_.size())
        return text_.size();
    const std::size_t start = lineStarts_[position.Line];
    const std::size_t end = ContentEnd(position.Line);
    if (encoding_ == Encoding::Utf8) {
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
        if (units + width > position.Character)
            break;
        units += width;
        at += bytes;
    }
    return at;
}

Position TextBuffer::PositionOf(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const std::size_t line = LineOf(offset);
    const std::size_t start = lineStarts_[line];
    const std::size_t end = std::min(offset, ContentEnd(line));
    if (encoding_ == Encoding::Utf8)
        return {line, end - start};
    std::size_t units = 0;
    for (std::size_t at = start; at < end;) {
        const std::size_t bytes = std::min(SequenceLength(static_cast<unsigned char>(text_[at])), end - at);
        units += bytes == 4 ? 2 : 1;
        at += bytes;
    }
    return {line, units};
}

} // namespace tervain::lsp
