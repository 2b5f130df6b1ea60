#include "OpenDocuments.h"
#include "TextBuffer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace tervain::lsp {
namespace {

struct Place {
    const char* Name;
    std::string Text;
    Encoding Units;
    Position At;
    std::size_t Offset;
};

void PrintTo(const Place& place, std::ostream* out)
{
    *out << place.Name;
}

// "ä" is two bytes and one UTF-16 unit, "😀" four bytes and two units.
const Place Places[] = {
    {"Start", "abc", Encoding::Utf16, {0, 0}, 0},
    {"AfterUmlaut", "xä.y", Encoding::Utf16, {0, 3}, 4},
    {"AfterUmlautInBytes", "xä.y", Encoding::Utf8, {0, 3}, 3},
    {"AfterEmoji", "😀.y", Encoding::Utf16, {0, 3}, 5},
    {"AfterEmojiInBytes", "😀.y", Encoding::Utf8, {0, 5}, 5},
    {"InsideEmojiGoesBack", "😀.y", Encoding::Utf16, {0, 1}, 0},
    {"InsideASequenceInBytesGoesBack", "ä.", Encoding::Utf8, {0, 1}, 0},
    {"SecondLine", "ab\nä😀.", Encoding::Utf16, {1, 4}, 10},
    {"CrLf", "ab\r\ncd", Encoding::Utf16, {1, 1}, 5},
    {"LoneCr", "ab\rcd", Encoding::Utf16, {1, 2}, 5},
    {"PastLineEndStopsBeforeCrLf", "ab\r\ncd", Encoding::Utf16, {0, 9}, 2},
    {"PastLineEndStopsBeforeLf", "ab\ncd", Encoding::Utf8, {0, 9}, 2},
    {"PastLastLine", "ab\ncd", Encoding::Utf16, {7, 0}, 5},
    {"EmptyLastLine", "ab\n", Encoding::Utf16, {1, 0}, 3},
    {"StrayBytesCountOne", "\xff\xfe.", Encoding::Utf16, {0, 2}, 2},
    {"CutSequenceAtLineEnd", "a\xf0\x9f\nb", Encoding::Utf16, {0, 5}, 3},
};

class Positions : public ::testing::TestWithParam<Place> {};

TEST_P(Positions, TurnIntoOffsetsAndBack)
{
    const Place& place = GetParam();
    const TextBuffer buffer(place.Text, place.Units);
    EXPECT_EQ(buffer.OffsetOf(place.At), place.Offset);
    // Back again, the position is where the offset really lies.
    const Position back = buffer.PositionOf(place.Offset);
    EXPECT_EQ(buffer.OffsetOf(back), place.Offset);
}

INSTANTIATE_TEST_SUITE_P(Places, Positions, ::testing::ValuesIn(Places),
                         [](const auto& named) { return std::string(named.param.Name); });

TEST(TextBuffer, PositionsOfOffsets)
{
    const TextBuffer buffer("ä😀x\r\n\ry");
    EXPECT_EQ(buffer.PositionOf(0), (Position{0, 0}));
    EXPECT_EQ(buffer.PositionOf(6), (Position{0, 3}));
    EXPECT_EQ(buffer.PositionOf(7), (Position{0, 4}));
    EXPECT_EQ(buffer.PositionOf(8), (Position{0, 4})); // between "\r" and "\n"
    EXPECT_EQ(buffer.PositionOf(9), (Position{1, 0}));
    EXPECT_EQ(buffer.PositionOf(10), (Position{2, 0}));
    EXPECT_EQ(buffer.PositionOf(99), (Position{2, 1}));
    EXPECT_EQ(buffer.LineCount(), 3u);
}

struct Change {
    const char* Name;
    std::string Before;
    Position From, To;
    std::string Text;
    std::string After;
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.Name;
}

const Change Changes[] = {
    {"Insert", "ab\ncd", {1, 1}, {1, 1}, "X", "ab\ncXd"},
    {"AcrossLines", "ab\ncd\nef", {0, 1}, {2, 1}, "-", "a-f"},
    {"Backwards", "abcd", {0, 3}, {0, 1}, "", "ad"},
    {"NewLines", "ab", {0, 1}, {0, 1}, "\n\r\n", "a\n\r\nb"},
    {"JoinsCrWithLf", "a\rb", {1, 0}, {1, 0}, "\n", "a\r\nb"},
    {"SplitsCrLf", "a\r\nb", {0, 1}, {1, 0}, "\rx", "a\rxb"},
    {"AfterEmoji", "😀ab", {0, 2}, {0, 3}, "", "😀b"},
    {"PastTheEnd", "ab\ncd", {1, 9}, {8, 8}, "!", "ab\ncd!"},
    {"WholeTextAway", "ab\ncd", {0, 0}, {9, 9}, "", ""},
};

class Edits : public ::testing::TestWithParam<Change> {};

TEST_P(Edits, ChangeTheTextAndItsLines)
{
    const Change& change = GetParam();
    TextBuffer buffer(change.Before);
    buffer.Edit(change.From, change.To, change.Text);
    EXPECT_EQ(buffer.Text(), change.After);
    const TextBuffer fresh(change.After);
    ASSERT_EQ(buffer.LineCount(), fresh.LineCount());
    for (std::size_t offset = 0; offset <= change.After.size(); ++offset)
        EXPECT_EQ(buffer.PositionOf(offset), fresh.PositionOf(offset)) << offset;
}

INSTANTIATE_TEST_SUITE_P(Changes, Edits, ::testing::ValuesIn(Changes),
                         [](const auto& named) { return std::string(named.param.Name); });

// Random edits of random text, line ends of all three kinds and characters
// of every width among them: after each, the buffer's lines are those of
// the same text read afresh, and the edit replaced exactly what lay between
// its two offsets.
TEST(TextBuffer, RandomEditsKeepTheLinesOfTheText)
{
    const std::vector<std::string> pieces = {"a", "b", "\n", "\r", "\r\n", "ä", "😀", "\xff", " "};
    std::mt19937 random(20241214);
    const auto piecesOf = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        const Encoding units = round % 2 ? Encoding::Utf8 : Encoding::Utf16;
        // Line starts are kept in chunks of a few lines too, so that edits
        // cross from one chunk into the next.
        const std::size_t chunkLines = round % 3 == 0 ? TextBuffer::ChunkLines : 1 + round % 3;
        TextBuffer buffer(piecesOf(random() % 20), units, chunkLines);
        for (int edit = 0; edit < 30; ++edit) {
            const auto anywhere = [&] {
                return Position{random() % (buffer.LineCount() + 1), random() % 8};
            };
            const Position from = anywhere();
            const Position to = anywhere();
            const std::size_t begin = std::min(buffer.OffsetOf(from), buffer.OffsetOf(to));
            const std::size_t end = std::max(buffer.OffsetOf(from), buffer.OffsetOf(to));
            const std::string inserted = piecesOf(random() % 4);
            std::string expected = buffer.Text();
            expected.replace(begin, end - begin, inserted);

            buffer.Edit(from, to, inserted);
            ASSERT_EQ(buffer.Text(), expected);
            const TextBuffer fresh(expected, units);
            ASSERT_EQ(buffer.LineCount(), fresh.LineCount()) << testing::PrintToString(expected);
            for (std::size_t offset = 0; offset <= expected.size(); ++offset)
                ASSERT_EQ(buffer.PositionOf(offset), fresh.PositionOf(offset)) << testing::PrintToString(expected);
        }
    }
}

// Places on a line long enough to have its units marked, asked in any
// order and again after an edit: each is the count from the line's start.
TEST(TextBuffer, PositionsOnALongLineInAnyOrder)
{
    const std::vector<std::string> pieces = {"a", "ä", "😀", "\xff", "\xf0\x9f", " "};
    std::mt19937 random(1215);
    std::string line;
    while (line.size() < 20000)
        line += pieces[random() % pieces.size()];
    const auto counted = [](std::string_view text, std::size_t offset) {
        // Each sequence cut by the offset or the line's end counts one unit.
        std::size_t units = 0;
        for (std::size_t at = 0; at < offset;) {
            const auto lead = static_cast<unsigned char>(text[at]);
            const std::size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
            const std::size_t bytes = std::min(length, offset - at);
            units += bytes == 4 ? 2 : 1;
            at += bytes;
        }
        return units;
    };
    TextBuffer buffer("x\n" + line + "\ny");
    for (int pass = 0; pass < 2; ++pass) {
        const std::string text = buffer.Text().substr(2, buffer.Text().size() - 4);
        for (int i = 0; i < 2000; ++i) {
            const std::size_t offset = random() % (text.size() + 1);
            ASSERT_EQ(buffer.PositionOf(2 + offset), (Position{1, counted(text, offset)})) << offset;
        }
        buffer.Edit({1, 3}, {1, 5}, "😀ä");
    }
}

// Processor time in this program's own code: the time the system takes
// to hand it fresh memory, and whatever else the machine runs, are left out.
double UserSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// A reply's places on one long line (diagnostics, symbols), asked from the
// line's end back to its start: four times the line with four times the
// places may take about four times as long, at most five (a ratio within
// one run, not a time). Counted from the line's start each time, it took
// sixteen.
TEST(TextBuffer, PlacesOnALongLineCostTheirLine)
{
    // Times under memcheck or the sanitizers tell of them, not of the buffer.
    if (std::getenv("TERVAIN_UNDER_MEMCHECK") || std::getenv("TERVAIN_UNDER_SANITIZERS"))
        GTEST_SKIP();
    const auto seconds = [](std::size_t times) {
        std::string line;
        while (line.size() < (times << 20))
            line += "S.dril ä😀 ";
        const TextBuffer buffer(line);
        const std::size_t places = 4000 * times;
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double start = UserSeconds();
            std::size_t sum = 0;
            for (std::size_t i = places; i > 0; --i)
                sum += buffer.PositionOf(line.size() / places * i).Character;
            best = std::min(best, UserSeconds() - start);
            EXPECT_GT(sum, 0u);
        }
        return best;
    };
    const double once = seconds(1);
    const double fourTimes = seconds(4);
    // Below some milliseconds what is measured is mostly the machine's
    // caches; the fault this guards against costs seconds.
    EXPECT_LE(fourTimes, 5 * std::max(once, 0.02)) << once << " s, then " << fourTimes << " s";
}

// Where the last change ended, however the client sent it: a name typed
// there is not flagged yet.
TEST(EditEnd, IsWhereTheChangedStretchEnds)
{
    EXPECT_EQ(EditEnd("S.;", "S.v;"), 3U);     // typed
    EXPECT_EQ(EditEnd("S.via;", "S.vi;"), 4U); // deleted
    EXPECT_EQ(EditEnd("S.vv;", "S.vvv;"), 5U); // typed in a run of the same letter
    EXPECT_EQ(EditEnd("abc", "abc"), 3U);      // nothing changed
    EXPECT_EQ(EditEnd("", "board"), 5U);
}

} // namespace
} // namespace tervain::lsp
