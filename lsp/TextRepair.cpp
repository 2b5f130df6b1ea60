/*
 * Passes once over a message body and swaps each lone surrogate escape or malformed byte for a
 * replacement character. Repaired moves from piece to piece, asking EscapedUnit about backslashes
 * and WellFormed about bytes outside ASCII, and starts building its result only when it meets the
 * first broken piece.
 */
#include "TextRepair.h"

#include <cstdint>

namespace tervain::lsp {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view EscapedReplacement = "\\ufffd";

// The bytes of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t WellFormed(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto within = [&](std::size_t i, unsigned char low, unsigned char high) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    // The text must hold at least one byte, as this read is unchecked; within checks the bounds
    // for the later ones.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms, and 80 to BF only continue a sequence, so these
    // leads end at 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return within(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0, a second byte below A0 would be an overlong form of something under U+0800.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        return within(1, low, high) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF; // up to U+10FFFF
        return within(1, low, high) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-16 unit of a "\uXXXX" escape at the start of text, or none.
std::optional<std::uint16_t> EscapedUnit(std::string_view text)
{
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u')
        return std::nullopt;
    std::uint16_t unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return std::nullopt;
        unit = static_cast<std::uint16_t>(unit * 16 + digit);
    }
    return unit;
}

bool IsHigh(std::uint16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(std::uint16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<std::string> Repaired(std::string_view body)
{
    std::string repaired;
    bool broken = false;
    std::size_t copied = 0; // body before this is in repaired already
    // Adds the untouched stretch since the last replacement, then the new piece. For the bytes
    // 'a', FF, 'b' it is called with at 1: it appends "a" and U+FFFD and sets copied to 2, and the
    // append after the loop brings the "b".
    const auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
        if (!broken) {
            broken = true;
            repaired.reserve(body.size() + 16);
        }
        repaired.append(body.substr(copied, at - copied));
        repaired.append(with);
        copied = at + length;
    };
    for (std::size_t at = 0; at < body.size();) {
        const char c = body[at];
        if (c == '\\') {
            const std::optional<std::uint16_t> unit = EscapedUnit(body.substr(at));
            if (!unit) {
                // Stepping over both characters keeps the second backslash of an escaped pair from
                // starting a unit of its own.
                at += 2; // any other escape, which never holds a quote or a unit
                continue;
            }
            if (IsHigh(*unit)) {
                // EscapedUnit has found six characters here, so at + 6 is at most the body's size
                // and substr cannot throw.
                const std::optional<std::uint16_t> next = EscapedUnit(body.substr(at + 6));
                if (next && IsLow(*next)) {
                    at += 12;
                    continue;
                }
            }
            if (IsHigh(*unit) || IsLow(*unit))
                replace(at, 6, EscapedReplacement);
            at += 6;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            ++at;
            continue;
        }
        if (const std::size_t length = WellFormed(body.substr(at)); length > 0) {
            at += length;
            continue;
        }
        // One byte at a time: a sequence cut short after E2 82 becomes two replacements, and a
        // good character right behind it is kept.
        replace(at, 1, Replacement);
        ++at;
    }
    if (!broken)
        return std::nullopt;
    repaired.append(body.substr(copied));
    return repaired;
}

} // namespace tervain::lsp
