/*
 * Fills the character table that the inline Next and SkipQuiet dispatch on, and does the slower
 * work they hand over: passing comments, preprocessor lines and literals. Each such piece goes
 * through Quiet, which records its place or, in a lookahead, only notes that one was passed. A
 * caller may send a Lookahead copy on and then let CatchUp adopt its position, provided no place
 * went unrecorded on the way.
 */
#include "Scanner.h"

namespace tervain::ulp {

// Bytes above 127 end up as Other, so each byte of a letter outside ASCII comes out of Next as a
// Mark of its own.
const std::array<Scanner::Class, 256> Scanner::Classes = [] {
    std::array<Class, 256> classes{};
    for (std::size_t c = 0; c < classes.size(); ++c) {
        const auto ch = static_cast<char>(c);
        Class& k = classes[c];
        if (IsWordStart(ch))
            k = Class::Word;
        else if (ch >= '0' && ch <= '9')
            k = Class::Digit;
        else if (ch == '\n')
            k = Class::Newline;
        else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v')
            k = Class::Blank;
        else if (ch == '/')
            k = Class::Slash;
        else if (ch == '#')
            k = Class::Hash;
        else if (ch == '"' || ch == '\'')
            k = Class::Quote;
        else
            k = Class::Other;
    }
    return classes;
}();

Scanner::Scanner(std::string_view text, std::vector<Stretch>* quiet)
    : text_(text.substr(0, MaxReadLength)), quiet_(quiet)
{
}

void Scanner::Quiet(std::size_t begin, std::size_t end)
{
    // A lookahead has no list, so it only remembers that a place was passed; CatchUp then refuses,
    // and the scanner that has the list passes the piece again and records it.
    if (quiet_)
        quiet_->push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    else
        passedQuiet_ = true;
}

// The line break that ends the line at from, or the text's end; a backslash
// just before a break carries the line on.
std::size_t Scanner::LineEnd(std::size_t from) const
{
    for (std::size_t at = text_.find('\n', from); at != std::string_view::npos;
         at = text_.find('\n', at + 1)) {
        if (!(at > from && text_[at - 1] == '\\'))
            return at;
    }
    return text_.size();
}

// Just past the closing quote; a literal left open ends with its line.
std::size_t Scanner::LiteralEnd(std::size_t from, char quote, bool& closed) const
{
    closed = false;
    const std::size_t size = text_.size();
    std::size_t at = from + 1;
    while (at < size) {
        const char c = text_[at];
        if (c == quote) {
            closed = true;
            return at + 1;
        }
        if (c == '\n')
            return at;
        // Stepping two keeps an escaped quote from closing the literal and carries it over an
        // escaped break; the step may land past the text, hence the return of size below.
        at += c == '\\' ? 2 : 1;
    }
    return size;
}

bool Scanner::SkipQuietPiece()
{
    const std::size_t size = text_.size();
    const char c = text_[at_];
    if (c == '#') {
        if (!lineStart_)
            return false;
        const std::size_t end = LineEnd(at_);
        // Typing at the end of the line still types into it.
        Quiet(at_, end + 1);
        // Stopping on the break, not past it, lets SkipQuiet set lineStart_ for the next line.
        at_ = end;
        return true;
    }
    const char next = at_ + 1 < size ? text_[at_ + 1] : '\0';
    if (next == '/') {
        const std::size_t end = LineEnd(at_);
        Quiet(at_, end + 1);
        at_ = end;
        return true;
    }
    if (next == '*') {
        const std::size_t close = text_.find("*/", at_ + 2);
        if (close == std::string_view::npos) {
            Quiet(at_, size + 1);
            at_ = size;
        } else {
            Quiet(at_, close + 2);
            at_ = close + 2;
        }
        return true;
    }
    return false;
}

Token Scanner::LiteralFrom(std::size_t begin)
{
    bool closed = false;
    at_ = LiteralEnd(begin, text_[begin], closed);
    Quiet(begin, closed ? at_ : at_ + 1);
    return {Piece::Literal, 0, Offset(begin), Offset(at_)};
}

Scanner Scanner::Lookahead() const
{
    Scanner copy(*this);
    copy.quiet_ = nullptr;
    copy.passedQuiet_ = false;
    return copy;
}

bool Scanner::CatchUp(const Scanner& ahead)
{
    if (ahead.passedQuiet_ || ahead.at_ < at_)
        return false;
    at_ = ahead.at_;
    lineStart_ = ahead.lineStart_;
    return true;
}

Token Scanner::Peek() const
{
    return Lookahead().Next();
}

} // namespace tervain::ulp
