// Texts built to be slow to read: four times the text may take at most
// about four times as long (five, for the machine's noise), measured as a
// ratio within one run rather than against a clock. The shorter text is a
// few MiB already, so that both outgrow the processor's caches alike.

#include "Marked.h"
#include "Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <functional>
#include <string>

namespace tervain::ulp {
namespace {

// Processor time in this program's own code: the time the system takes
// to hand it fresh memory, and whatever else the machine runs, are left out.
double UserSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// The least time of a few readings: whatever else the machine does only
// ever adds to a reading's time.
double Seconds(const std::string& text)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double start = UserSeconds();
        const Program program(text, VersionFilter{false, false});
        best = std::min(best, UserSeconds() - start);
        EXPECT_EQ(program.Text().size(), text.size());
    }
    return best;
}

struct Slow {
    const char* Name;
    std::function<std::string(std::size_t times)> Text;
};

void PrintTo(const Slow& slow, std::ostream* out)
{
    *out << slow.Name;
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Bodies that wait for one statement each, ended by one ";" and followed by
// a long quiet stretch that every body would otherwise look past to find
// its "else" or "while".
const Slow Texts[] = {
    {"IfChainBeforeBlanks", [](std::size_t n) { return Repeated("if(a)", 20000 * n) + ";" + std::string(n << 21, ' '); }},
    {"DoChainBeforeBlanks", [](std::size_t n) { return Repeated("do ", 20000 * n) + ";" + std::string(n << 21, ' '); }},
    {"IfChainBeforeAComment",
     [](std::size_t n) { return Repeated("if(a)", 20000 * n) + ";/*" + std::string(n << 21, 'x') + "*/"; }},
    {"BlocksClosedBeforeBlanks",
     [](std::size_t n) { return Repeated("if(a){", 20000 * n) + Repeated("}" + std::string(100, ' '), 20000 * n); }},
    {"OpenBraces", [](std::size_t n) { return std::string(n << 21, '{'); }},
    // Declared names: each holds to its block's end, so ever more of them
    // are in reach of every name after; parameters wait for a body that
    // never comes; elements of arrays open inside one another.
    {"GlobalDeclarations", [](std::size_t n) { return Repeated("UL_HOLE h; h.drill; UL_ELEMENT e[]; e[0].name;\n", 20000 * n); }},
    {"ParametersWithoutABody", [](std::size_t n) { return Repeated("f(UL_HOLE H, ", 40000 * n) + "x"; }},
    {"ElementsInsideElements", [](std::size_t n) { return "UL_HOLE a[];" + Repeated("a[", 40000 * n); }},
    // Declarations of many names in blocks inside one another: every name
    // declared is in reach of every name after, the inner ones hiding the
    // outer ones of their names.
    {"ManyNamesInDeepBlocks",
     [](std::size_t n) { return "board(B) " + Repeated("{ UL_ELEMENT a, b, c, d, e; B.name; e.name; ", 10000 * n); }},
    {"LoopsNestedDeep",
     [](std::size_t n) { return "board(B) " + test::Listed(20000 * n, "B.signals(S", ") { S.name; ") + ") S1.name;"; }},
    {"DeclarationsInDeepBlocks", [](std::size_t n) { return Repeated("{ UL_WIRE W; W.x1; ", 20000 * n); }},
};

class ReadingTime : public ::testing::TestWithParam<Slow> {};

TEST_P(ReadingTime, GrowsWithTheText)
{
    // Times under memcheck or the sanitizers tell of them, not of the reading.
    if (std::getenv("TERVAIN_UNDER_MEMCHECK") || std::getenv("TERVAIN_UNDER_SANITIZERS"))
        GTEST_SKIP();
    const Slow& slow = GetParam();
    const double once = Seconds(slow.Text(1));
    const double fourTimes = Seconds(slow.Text(4));
    // Below some milliseconds what is measured is mostly the machine's
    // caches and other work; the faults this guards against cost seconds.
    EXPECT_LE(fourTimes, 5 * std::max(once, 0.02)) << once << " s, then " << fourTimes << " s";
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadingTime, ::testing::ValuesIn(Texts),
                         [](const auto& named) { return std::string(named.param.Name); });

} // namespace
} // namespace tervain::ulp
