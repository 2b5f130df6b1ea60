#pragma once

// Splits program text into the pieces the reading looks at. Comments,
// string and character literals and preprocessor lines hold no code: they
// are skipped, and only their places are told. Never fails: any byte
// sequence scans, an unclosed comment or literal simply runs on.

#include "Program.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervain::ulp {

// A place in the text, kept small as readings keep many: texts are read
// only as far as MaxReadLength.
struct Stretch {
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;

    Range Whole() const { return {Begin, End}; }
};

inline constexpr std::size_t MaxReadLength = UINT32_MAX - 2;

enum class Piece : unsigned char {
    End,     // no more text
    Word,    // an identifier or keyword
    Number,  // 12, 0x1F, 1.5e3
    Literal, // "text" or 'c'
    Mark,    // any other single character: . ( ) { } ; [ ] ...
};

// Kept small: the reading makes one for every token.
struct Token {
    Piece Kind = Piece::End;
    char Mark = 0; // the character of a Mark
    std::uint32_t Begin = 0;
    std::uint32_t End = 0;
};

class Scanner {
public:
    // quiet, when given, gets the place of every comment, literal and
    // preprocessor line, in text order. A place that runs to the end of its
    // line (or of the text) also holds the position just after it, where
    // typing goes on inside it.
    explicit Scanner(std::string_view text, std::vector<Stretch>* quiet = nullptr);

    // Always inline, as the reading calls it for every token: a call
    // hands the token back through memory, byte by byte, and stalls.
    [[gnu::always_inline]] Token Next()
    {
        SkipQuiet();
        const std::size_t size = text_.size();
        if (at_ >= size)
            return {Piece::End, 0, Offset(size), Offset(size)};
        lineStart_ = false;
        const std::size_t begin = at_;
        const char c = text_[at_];
        switch (ClassOf(c)) {
        case Class::Word:
            do
                ++at_;
            while (at_ < size && InWord(text_[at_]));
            return {Piece::Word, 0, Offset(begin), Offset(at_)};
        case Class::Digit:
            // Takes in a decimal point, so "1.5" gives no member access.
            do
                ++at_;
            while (at_ < size && (InWord(text_[at_]) || text_[at_] == '.'));
            return {Piece::Number, 0, Offset(begin), Offset(at_)};
        case Class::Quote:
            return LiteralFrom(begin);
        default:
            ++at_;
            return {Piece::Mark, c, Offset(begin), Offset(at_)};
        }
    }

    // The token Next would give, without taking it.
    Token Peek() const;
    // A scanner at the same place that tells no places, for looking ahead.
    Scanner Lookahead() const;
    // Moves on to where ahead, a lookahead of this scanner, has got, unless
    // it passed a place this scanner would have to tell.
    bool CatchUp(const Scanner& ahead);

private:
    enum class Class : unsigned char { Other, Blank, Newline, Slash, Hash, Quote, Word, Digit };

    static Class ClassOf(char c) { return Classes[static_cast<unsigned char>(c)]; }
    static bool InWord(char c)
    {
        const Class k = ClassOf(c);
        return k == Class::Word || k == Class::Digit;
    }
    // Texts are cut to MaxReadLength, so every offset fits.
    static std::uint32_t Offset(std::size_t at) { return static_cast<std::uint32_t>(at); }

    void SkipQuiet()
    {
        const std::size_t size = text_.size();
        while (at_ < size) {
            switch (ClassOf(text_[at_])) {
            case Class::Newline:
                lineStart_ = true;
                [[fallthrough]];
            case Class::Blank:
                ++at_;
                break;
            case Class::Hash:
            case Class::Slash:
                if (!SkipQuietPiece())
                    return;
                break;
            default:
                return;
            }
        }
    }
    // Skips the comment or preprocessor line at the current place, if one
    // starts there.
    bool SkipQuietPiece();
    Token LiteralFrom(std::size_t begin);
    void Quiet(std::size_t begin, std::size_t end);
    std::size_t LineEnd(std::size_t from) const;
    std::size_t LiteralEnd(std::size_t from, char quote, bool& closed) const;

    static const std::array<Class, 256> Classes;

    std::string_view text_;
    std::vector<Stretch>* quiet_;
    bool passedQuiet_ = false; // a place went untold, as quiet_ is none
    std::size_t at_ = 0;
    bool lineStart_ = true; // only blanks since the last line break
};

constexpr bool IsWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

constexpr bool IsWordChar(char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9');
}

} // namespace tervain::ulp
