/*
 * Cuts a byte stream into message bodies by their Content-Length headers, and writes bodies out
 * under the same header. Next reads header lines up to a blank one, then takes exactly the
 * announced number of bytes. When the headers make no sense it returns a Refused frame and sets
 * lost_, so that the following call first scans byte by byte for another length header. That scan
 * consumes the header's name, which carried_ hands back to ReadHeaderLine so the line is parsed as
 * usual.
 */
#include "Framing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

namespace tervain::lsp {
namespace {

constexpr std::string_view LengthHeader = "content-length:";
// Real headers are a few dozen bytes; a longer line is not a header.
constexpr std::size_t LongestHeaderLine = 4096;

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::size_t FindLengthHeader(std::string_view line)
{
    const auto found = std::search(line.begin(), line.end(), LengthHeader.begin(), LengthHeader.end(),
                                   [](char a, char b) { return Lower(a) == b; });
    return found == line.end() ? std::string_view::npos : static_cast<std::size_t>(found - line.begin());
}

bool IsTokenChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Takes plain digits only: an empty text, a sign, trailing characters as in "12x" and a value too
// large for size_t all give nullopt.
std::optional<std::size_t> Number(std::string_view text)
{
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Frame Refused(std::string problem)
{
    return {Frame::Kind::Refused, {}, std::move(problem), false};
}

} // namespace

FrameReader::FrameReader(std::istream& in, std::size_t largest) : in_(in), largest_(largest) {}

FrameReader::Line FrameReader::ReadHeaderLine(std::string& line)
{
    // Starts from what the scan already consumed, normally nothing; the clear is needed because a
    // moved-from string has no promised content.
    line = std::move(carried_);
    carried_.clear();
    for (;;) {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof())
            return Line::EndOfInput;
        if (c == '\n')
            break;
        // Checked before the append, so a line holds at most 4096 bytes, its "\r" included,
        // however long the input goes on without a newline.
        if (line.size() == LongestHeaderLine)
            return Line::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Line::Read;
}

bool FrameReader::FindNextLengthHeader()
{
    // 'c' occurs only first in the header name, so a mismatch restarts the
    // match at this very character or before it.
    std::size_t matched = 0;
    while (matched < LengthHeader.size()) {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof())
            return false;
        const char lower = Lower(static_cast<char>(c));
        if (lower == LengthHeader[matched])
            ++matched;
        else
            matched = lower == LengthHeader[0] ? 1 : 0;
    }
    carried_ = "Content-Length:";
    return true;
}

bool FrameReader::Waiting() const
{
    return !carried_.empty() || in_.rdbuf()->in_avail() > 0;
}

Frame FrameReader::Next()
{
    if (lost_) {
        lost_ = false;
        if (!FindNextLengthHeader())
            return {};
    }
    std::optional<std::size_t> length;
    bool sawHeader = false;
    std::string line;
    for (;;) {
        const Line read = ReadHeaderLine(line);
        if (read == Line::EndOfInput)
            return {};
        if (read == Line::TooLong) {
            lost_ = true;
            return Refused("a header line over " + std::to_string(LongestHeaderLine) + " bytes");
        }
        if (line.empty()) {
            if (!sawHeader)
                continue; // blank lines between messages are harmless
            break;
        }
        std::string_view header = line;
        const std::size_t colon = header.find(':');
        const std::string_view name = header.substr(0, colon);
        if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar)) {
            // What a wrong length left of a message may run into the next
            // message's header; that header still counts.
            const std::size_t at = FindLengthHeader(header);
            if (at == std::string_view::npos) {
                lost_ = true;
                return Refused("a malformed header line");
            }
            // With {"a":1}Content-Length: 20 the first seven bytes go and the header is read from
            // its name on. A length seen earlier belonged to the broken message, so it is
            // forgotten.
            header.remove_prefix(at);
            length.reset();
        }
        sawHeader = true;
        const std::size_t split = header.find(':');
        // Position 0 with the colon included means the whole name matched: X-Content-Length is
        // found at 2 and passes as some other header. A repeated length replaces the earlier one.
        if (FindLengthHeader(header.substr(0, split + 1)) == 0) {
            length = Number(Trimmed(header.substr(split + 1)));
            if (!length) {
                lost_ = true;
                return Refused("a Content-Length that is not a number");
            }
        }
    }
    if (!length) {
        lost_ = true;
        return Refused("a message without Content-Length");
    }
    if (*length > largest_) {
        // The framing itself is intact here, so the body is skipped by its length and lost_ stays
        // false: the next call starts at the following header.
        in_.ignore(static_cast<std::streamsize>(
            std::min<std::size_t>(*length, std::numeric_limits<std::streamsize>::max())));
        Frame refused = Refused("a message of " + std::to_string(*length) + " bytes, over the limit of " +
                                std::to_string(largest_ >> 20) + " MiB");
        refused.TooLarge = true;
        return refused;
    }
    Frame frame{Frame::Kind::Message, std::string(*length, '\0'), {}, false};
    in_.read(frame.Body.data(), static_cast<std::streamsize>(*length));
    // A short read means the input ended inside the body; the partial message is dropped and
    // reported as the end of input.
    if (static_cast<std::size_t>(in_.gcount()) != *length)
        return {};
    return frame;
}

void WriteFrame(std::ostream& out, std::string_view body)
{
    // The length counts bytes, not characters, and the flush keeps a reply from sitting in the
    // buffer while the client waits for it.
    out << "Content-Length: " << body.size() << "\r\n\r\n";
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.flush();
}

} // namespace tervain::lsp
