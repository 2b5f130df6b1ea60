#include "Require.h"

#include <cstddef>

namespace tervain::ulp {
namespace {

constexpr std::string_view Directive = "#require";
constexpr int NewestHeld = 4;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string LaterRelease(std::string_view text)
{
    for (std::size_t at = text.find(Directive); at != std::string_view::npos;
         at = text.find(Directive, at + Directive.size())) {
        // Only a line that begins with it says so: not a comment, not a string.
        std::size_t lineStart = at;
        while (lineStart > 0 && IsBlank(text[lineStart - 1]))
            --lineStart;
        if (lineStart > 0 && text[lineStart - 1] != '\n')
            continue;
        std::size_t from = at + Directive.size();
        if (from >= text.size() || !IsBlank(text[from]))
            continue;
        while (from < text.size() && IsBlank(text[from]))
            ++from;
        std::size_t end = from;
        while (end < text.size() && IsDigit(text[end]) && end - from < 4)
            ++end;
        if (end == from)
            continue;
        const int major = std::stoi(std::string(text.substr(from, end - from)));
        if (major <= NewestHeld)
            return {};
        // A release reads as its major number and two decimals: "6.0500" is
        // 6.05, "5.0" and "5" are 5.00, "6.5" is 6.50.
        std::string release = std::to_string(major) + ".";
        std::size_t digit = end + 1;
        const bool decimals = end < text.size() && text[end] == '.';
        for (int place = 0; place < 2; ++place, ++digit)
            release += decimals && digit < text.size() && IsDigit(text[digit]) ? text[digit] : '0';
        return release;
    }
    return {};
}

} // namespace tervain::ulp
