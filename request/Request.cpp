/*
 * Turns a request into one line of bytes and back: a fixed header, a word for the box setting, a
 * blank, the path and a newline. Encode and Decode share one word table, and both hold the path to
 * the same plain-text check, which refuses newlines, so the newline that ends the message cannot
 * also occur inside a path. A receiver can ask ReadingOf after each arrival whether to wait,
 * decode or give up. Shown applies the same check character by character to make refused text
 * printable.
 */
#include "Request.h"

#include <algorithm>
#include <array>

namespace tervain {
namespace {

constexpr std::string_view Header = "tervain-request-1 ";

struct BoxWord {
    std::string_view Word;
    VersionFilter Boxes;
};

// Both directions read this table, so a changed word alters what Encode writes and Decode accepts
// alike. A longer word also lowers the longest path allowed, through LongestFrame.
constexpr std::array<BoxWord, 3> BoxWords{{
    {"eagle3-only", VersionFilter{true, false}},
    {"eagle4-only", VersionFilter{false, true}},
    {"both-versions", VersionFilter{false, false}},
}};

constexpr std::size_t LongestFrame()
{
    std::size_t longest = 0;
    // The 2 counts the blank after the word and the final newline. With "both-versions" the frame
    // is 18 + 13 + 2 = 33 bytes, which leaves 65503 for the path.
    for (const BoxWord& box : BoxWords)
        longest = std::max(longest, Header.size() + box.Word.size() + 2);
    return longest;
}

bool SameBoxes(VersionFilter a, VersionFilter b)
{
    return a.Eagle3Only == b.Eagle3Only && a.Eagle4Only == b.Eagle4Only;
}

// The length of the UTF-8 sequence a lead byte opens, 0 for a byte that
// cannot open one (a continuation byte, or a lead byte of an overlong form
// or of a code point beyond U+10FFFF).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// Unicode's format characters (category Cf) and the line and paragraph
// separators: shown, they turn text around (U+202E), hide it or break the
// line, so a path that holds one is not what it looks like.
bool IsFormatOrSeparator(char32_t c)
{
    struct Range {
        char32_t First, Last;
    };
    static constexpr std::array<Range, 21> Ranges{{
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    }};
    return std::any_of(Ranges.begin(), Ranges.end(), [c](Range r) { return c >= r.First && c <= r.Last; });
}

} // namespace

bool operator==(const Request& a, const Request& b)
{
    return SameBoxes(a.Boxes, b.Boxes) && a.Path == b.Path;
}

bool IsPlainText(std::string_view text)
{
    // Indexed by sequence length: the least code point that needs that many bytes. E0 80 AF passes
    // the lead byte test but decodes to 0x2F, below 0x800, and is refused as overlong.
    constexpr std::array<char32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || text.size() - at < length)
            return false;
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. "ä" is C3 A4, so 3 becomes (3 << 6) | 0x24 = 0xE4.
        char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7FU >> length));
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0U) != 0x80U)
                return false;
            c = (c << 6) | (next & 0x3FU);
        }
        if (c < Smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || IsControl(c) ||
            IsFormatOrSeparator(c))
            return false;
        at += length;
    }
    return true;
}

std::string Shown(std::string_view text)
{
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        // Must be settled before the loop below, which would otherwise index past the end on a cut
        // sequence.
        bool whole = length > 0 && length <= text.size() - at;
        for (std::size_t i = 1; whole && i < length; ++i)
            whole = (static_cast<unsigned char>(text[at + i]) & 0xC0U) == 0x80U;
        // One mark for one character, or for one byte that is none.
        if (!whole)
            length = 1;
        const std::string_view character = text.substr(at, length);
        if (whole && IsPlainText(character))
            shown += character == "\t" ? std::string_view(" ") : character;
        else
            shown += '?';
        at += length;
    }
    return shown;
}

bool FitsARequest(std::string_view text)
{
    return text.size() <= MaxRequestBytes - LongestFrame() && IsPlainText(text);
}

std::optional<std::string> Encode(const Request& request)
{
    const auto box = std::find_if(BoxWords.begin(), BoxWords.end(),
                                  [&](const BoxWord& word) { return SameBoxes(word.Boxes, request.Boxes); });
    // Both boxes ticked is a state the window never takes.
    if (box == BoxWords.end() || !FitsARequest(request.Path))
        return std::nullopt;
    std::string message(Header);
    message += box->Word;
    message += ' ';
    message += request.Path;
    message += '\n';
    return message;
}

std::optional<Request> Decode(std::string_view message)
{
    // A second newline further in gets past this test, but stays in the word or path and fails
    // there.
    if (ReadingOf(message) != Reading::Complete || !message.ends_with('\n') || !message.starts_with(Header))
        return std::nullopt;
    message.remove_prefix(Header.size());
    message.remove_suffix(1);
    for (const BoxWord& box : BoxWords) {
        // The blank is required even before an empty path; further blanks belong to the path.
        if (message.starts_with(box.Word) && message.substr(box.Word.size()).starts_with(' ')) {
            Request request{box.Boxes, std::string(message.substr(box.Word.size() + 1))};
            if (!IsPlainText(request.Path))
                return std::nullopt;
            return request;
        }
    }
    return std::nullopt;
}

Reading ReadingOf(std::string_view received)
{
    // Size comes first, so an oversized message is refused even if it holds a newline. Exactly
    // MaxRequestBytes without one still asks for more.
    if (received.size() > MaxRequestBytes)
        return Reading::Refused;
    return received.find('\n') == std::string_view::npos ? Reading::NeedMore : Reading::Complete;
}

} // namespace tervain
