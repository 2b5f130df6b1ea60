#pragma once

// Splits program text into the pieces the reading looks at. Comments,
// string and character literals and preprocessor lines hold no code: they
// are skipped, and only their places are told. Never fails: any byte
// sequence scans, an unclosed comment or literal simply runs on.

#include "Program.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tervain::ulp {

enum class Piece : unsigned char {
    End,     // no more text
    Word,    // an identifier or keyword
    Number,  // 12, 0x1F, 1.5e3
    Literal, // "text" or 'c'
    Mark,    // any other single character: . ( ) { } ; [ ] ...
};

struct Token {
    Piece Kind = Piece::End;
    char Mark = 0; // the character of a Mark
    std::size_t Begin = 0;
    std::size_t End = 0;
};

class Scanner {
public:
    // quiet, when given, gets the place of every comment, literal and
    // preprocessor line, in text order. A place that runs to the end of its
    // line (or of the text) also holds the position just after it, where
    // typing goes on inside it.
    explicit Scanner(std::string_view text, std::vector<Range>* quiet = nullptr);

    Token Next();
    // The token Next would give, without taking it.
    Token Peek() const;
    // A scanner at the same place that tells no places, for looking ahead.
    Scanner Lookahead() const;

private:
    void SkipQuiet();
    void Quiet(std::size_t begin, std::size_t end);
    std::size_t LineEnd(std::size_t from) const;
    std::size_t LiteralEnd(std::size_t from, char quote, bool& closed) const;

    std::string_view text_;
    std::vector<Range>* quiet_;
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
