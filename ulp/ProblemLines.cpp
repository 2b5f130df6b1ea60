#include "ProblemLines.h"

#include "Program.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tervain::ulp {
namespace {

constexpr std::size_t TabWidth = 8;

struct Span32 {
    char32_t First;
    char32_t Last;
};

// Kept to the blocks a program's comments and strings realistically hold.
constexpr Span32 Wide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

constexpr Span32 Zero[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

bool In(const auto& spans, char32_t c)
{
    return std::any_of(std::begin(spans), std::end(spans),
                       [c](const Span32& span) { return c >= span.First && c <= span.Last; });
}

// The character at at, and how many bytes it takes; a byte that starts no
// well-formed sequence counts as one character of its own.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    std::size_t more = 0;
    char32_t c = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
    } else {
        return lead;
    }
    if (at + more >= text.size())
        return lead;
    for (std::size_t i = 1; i <= more; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return lead;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    length = more + 1;
    return c;
}

// A message names what the program wrote; a control character in it would
// break the one line the problem has.
std::string OneLine(std::string_view message)
{
    std::string line(message);
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return line;
}

} // namespace

std::size_t ScreenColumn(std::string_view line)
{
    std::size_t column = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t length = 1;
        const char32_t c = Decode(line, at, length);
        at += length;
        if (c == '\t')
            column += TabWidth - column % TabWidth;
        else if (In(Wide, c))
            column += 2;
        else if (!In(Zero, c))
            column += 1;
    }
    return column + 1;
}

ProblemLines ProblemLinesOf(std::string_view name, std::string_view text, VersionFilter filter)
{
    ProblemLines lines;
    const Program program(std::string(text), filter);
    // Problems come in text order, so the lines are counted once, onwards.
    // A line ends as it does for the language server: "\n", "\r\n" or a
    // "\r" alone.
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t counted = 0;
    const std::vector<Diagnostic> problems = program.Diagnostics();
    lines.Cut = problems.size() >= MostProblems;
    for (const Diagnostic& problem : problems) {
        const std::size_t begin = std::min(problem.Span.Begin, text.size());
        for (; counted < begin; ++counted) {
            const char c = text[counted];
            if (c == '\n' || (c == '\r' && (counted + 1 == text.size() || text[counted + 1] != '\n'))) {
                ++line;
                lineStart = counted + 1;
            }
        }
        const bool error = problem.Level == Severity::Error;
        lines.AnyError = lines.AnyError || error;
        lines.Text += std::string(name) + ":" + std::to_string(line) + ":" +
                      std::to_string(ScreenColumn(text.substr(lineStart, begin - lineStart))) + ": " +
                      (error ? "error: " : "warning: ") + OneLine(problem.Message) + "\n";
    }
    return lines;
}

} // namespace tervain::ulp
