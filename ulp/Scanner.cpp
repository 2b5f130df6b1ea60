#include "Scanner.h"

namespace tervain::ulp {

Scanner::Scanner(std::string_view text, std::vector<Range>* quiet) : text_(text), quiet_(quiet) {}

void Scanner::Quiet(std::size_t begin, std::size_t end)
{
    if (quiet_)
        quiet_->push_back({begin, end});
}

// The line break that ends the line at from, or the text's end; a backslash
// just before a break carries the line on.
std::size_t Scanner::LineEnd(std::size_t from) const
{
    for (std::size_t at = from; at < text_.size(); ++at) {
        if (text_[at] == '\n' && !(at > from && text_[at - 1] == '\\'))
            return at;
    }
    return text_.size();
}

// Just past the closing quote; a literal left open ends with its line.
std::size_t Scanner::LiteralEnd(std::size_t from, char quote, bool& closed) const
{
    closed = false;
    std::size_t at = from + 1;
    while (at < text_.size()) {
        const char c = text_[at];
        if (c == quote) {
            closed = true;
            return at + 1;
        }
        if (c == '\n')
            return at;
        at += c == '\\' ? 2 : 1;
    }
    return text_.size();
}

void Scanner::SkipQuiet()
{
    const std::size_t size = text_.size();
    while (at_ < size) {
        const char c = text_[at_];
        if (c == '\n') {
            lineStart_ = true;
            ++at_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at_;
        } else if (c == '#' && lineStart_) {
            const std::size_t end = LineEnd(at_);
            // Typing at the end of the line still types into it.
            Quiet(at_, end + 1);
            at_ = end;
        } else if (c == '/' && at_ + 1 < size && text_[at_ + 1] == '/') {
            const std::size_t end = LineEnd(at_);
            Quiet(at_, end + 1);
            at_ = end;
        } else if (c == '/' && at_ + 1 < size && text_[at_ + 1] == '*') {
            const std::size_t close = text_.find("*/", at_ + 2);
            if (close == std::string_view::npos) {
                Quiet(at_, size + 1);
                at_ = size;
            } else {
                Quiet(at_, close + 2);
                at_ = close + 2;
            }
        } else {
            return;
        }
    }
}

Token Scanner::Next()
{
    SkipQuiet();
    const std::size_t size = text_.size();
    if (at_ >= size)
        return {Piece::End, 0, size, size};
    lineStart_ = false;
    const std::size_t begin = at_;
    const char c = text_[at_];
    if (IsWordStart(c)) {
        do
            ++at_;
        while (at_ < size && IsWordChar(text_[at_]));
        return {Piece::Word, 0, begin, at_};
    }
    if (c >= '0' && c <= '9') {
        // Takes in a decimal point, so "1.5" gives no member access.
        do
            ++at_;
        while (at_ < size && (IsWordChar(text_[at_]) || text_[at_] == '.'));
        return {Piece::Number, 0, begin, at_};
    }
    if (c == '"' || c == '\'') {
        bool closed = false;
        at_ = LiteralEnd(begin, c, closed);
        Quiet(begin, closed ? at_ : at_ + 1);
        return {Piece::Literal, 0, begin, at_};
    }
    ++at_;
    return {Piece::Mark, c, begin, at_};
}

Scanner Scanner::Lookahead() const
{
    Scanner copy(*this);
    copy.quiet_ = nullptr;
    return copy;
}

Token Scanner::Peek() const
{
    return Lookahead().Next();
}

} // namespace tervain::ulp
