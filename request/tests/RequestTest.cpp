/*
 * Exercises the one-line request message that carries a box setting and a path. The tables check
 * which texts count as plain and which messages Decode refuses, one value per test. The other
 * tests follow a message from Encode through ReadingOf, which says whether a whole line has come,
 * to Decode, which must give back the request that was sent. ReadingOf looks at length and line
 * end, not at content, so a garbage line is complete and still no request.
 */
#include "Request.h"

#include <gtest/gtest.h>

namespace tervain {
namespace {

using namespace std::string_literals;

struct TextCase {
    std::string text;
    bool plain;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name a failing case;
// PrintToString escapes the unprintable bytes.
void PrintTo(const TextCase& text, std::ostream* out)
{
    *out << testing::PrintToString(text.text);
}

class PlainText : public testing::TestWithParam<TextCase> {};

TEST_P(PlainText, IsOneLineOfValidUtf8)
{
    EXPECT_EQ(IsPlainText(GetParam().text), GetParam().plain);
}

// Some literals are split because a hex escape swallows every hex digit after it: "\x9f" "e"
// written as one would be a single escape. The "\0"s case needs its suffix, as a plain literal
// would end at the zero byte and give the empty string, which is expected to be plain.
INSTANTIATE_TEST_SUITE_P(Texts, PlainText, testing::Values(
    TextCase{"", true},
    TextCase{"B.signals.vias.drill", true},
    TextCase{"S.sheets.nets.segments.junctions()\t[UL_JUNCTION]", true},
    TextCase{"[real: 0.0 ... 359.9]", true},
    TextCase{"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x90\xa6", true},
    TextCase{"\xef\xbf\xbf \xf4\x8f\xbf\xbf \xed\x9f\xbf \xee\x80\x80", true},
    TextCase{"a\nb", false},
    TextCase{"a\r", false},
    TextCase{"\0"s, false},
    TextCase{"a\x1b[2Jb", false},
    TextCase{"a\x7f", false},
    TextCase{"a\xc2\x85" "b", false},   // next line, C1
    TextCase{"a\xc2\x9b" "2J", false},  // control sequence introducer, C1
    TextCase{"\xc2\xa0", true},         // the first after C1
    TextCase{"drill\xe2\x80\xae" "lird", false},  // right-to-left override
    TextCase{"a\xe2\x80\x8b" "b", false},         // zero width space
    TextCase{"a\xe2\x81\xa6" "b", false},         // left-to-right isolate
    TextCase{"\xef\xbb\xbf" "B.name", false},      // byte order mark
    TextCase{"a\xe2\x80\xa8" "b", false},         // line separator
    TextCase{"a\xe2\x80\xa9" "b", false},         // paragraph separator
    TextCase{"a\xf3\xa0\x80\x81", false},         // language tag
    TextCase{"\xe2\x80\xaf", true},               // a narrow no-break space is no format character
    TextCase{"\x80", false},
    TextCase{"\xbf", false},
    TextCase{"\xc0\xae", false},          // overlong "."
    TextCase{"\xc1\xbf", false},
    TextCase{"\xe0\x80\xae", false},      // overlong "."
    TextCase{"\xe0\x9f\xbf", false},
    TextCase{"\xf0\x80\x80\xae", false},  // overlong "."
    TextCase{"\xf0\x8f\xbf\xbf", false},
    TextCase{"\xed\xa0\x80", false},      // a surrogate
    TextCase{"\xed\xbf\xbf", false},
    TextCase{"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
    TextCase{"\xf5\x80\x80\x80", false},
    TextCase{"\xff", false},
    TextCase{"\xc3", false},              // cut short
    TextCase{"\xe2\x82", false},
    TextCase{"\xf0\x9f\x90", false},
    TextCase{"\xc3(", false},             // not continued
    TextCase{"\xe2\x28\xa1", false},
    TextCase{"\xe2\x82(", false}));

TEST(Request, WhatCannotBePrintedSafelyIsShownAsAQuestionMark)
{
    EXPECT_EQ(Shown("/run/user/1000"), "/run/user/1000");
    // One mark stands for a whole refused character, here the three bytes of the override, and a
    // tab turns into a blank. Bytes that form no character get a mark each, as the two at the end
    // of the next case do.
    EXPECT_EQ(Shown("/tmp/a\xe2\x80\xae" "b\tc"), "/tmp/a?b c");
    EXPECT_EQ(Shown("\x1b[2J\xff\xc3"), "?[2J??");
    EXPECT_EQ(Shown("Gr\xc3\xb6\xc3\x9f" "e"), "Gr\xc3\xb6\xc3\x9f" "e");
}

TEST(Request, EveryBoxSettingAndPathComesThroughUnchanged)
{
    const VersionFilter settings[] = {{true, false}, {false, true}, {false, false}};
    // Blanks at both ends and a path that looks like the start of a message show that everything
    // after the option's one separating blank belongs to the path.
    const std::string paths[] = {"", "B.signals.vias.drill", "S.sheets.nets.segments.junctions()\t[UL_JUNCTION]",
                                 " spaced  out ", "tervain-request-1 eagle3-only x", "\xe2\x82\xac"};
    for (VersionFilter boxes : settings) {
        for (const std::string& path : paths) {
            const Request sent{boxes, path};
            const std::optional<std::string> message = Encode(sent);
            ASSERT_TRUE(message) << path;
            EXPECT_EQ(ReadingOf(*message), Reading::Complete);
            EXPECT_EQ(Decode(*message), sent) << *message;
        }
    }
}

TEST(Request, TheLongestPathThatFitsMakesTheLongestMessageAllowed)
{
    // Counts down to the longest path FitsARequest accepts. That check is not told the boxes, so
    // it has to leave room for the longest option name; this is why the largest message is taken
    // over two settings before it is compared with the limit.
    std::size_t longest = MaxRequestBytes;
    while (!FitsARequest(std::string(longest, 'x')))
        --longest;
    std::size_t longestMessage = 0;
    for (VersionFilter boxes : {VersionFilter{true, false}, VersionFilter{false, false}}) {
        const std::optional<std::string> message = Encode({boxes, std::string(longest, 'x')});
        ASSERT_TRUE(message);
        EXPECT_TRUE(Decode(*message));
        longestMessage = std::max(longestMessage, message->size());
    }
    EXPECT_EQ(longestMessage, MaxRequestBytes);
    // "eagle4-only" is two letters shorter than "both-versions", so this message alone would stay
    // within the limit. It is refused all the same: the longest path is the same for each setting.
    EXPECT_FALSE(Encode({{false, true}, std::string(longest + 1, 'x')}));
    EXPECT_FALSE(Encode({{false, true}, "a\nb"}));
    EXPECT_FALSE(Encode({{true, true}, "B."}));
}

TEST(Request, ReadingEndsWithTheLineOrAtTheLimit)
{
    EXPECT_EQ(ReadingOf(""), Reading::NeedMore);
    EXPECT_EQ(ReadingOf("tervain-request-1 eagle4-only B.signals"), Reading::NeedMore);
    EXPECT_EQ(ReadingOf("garbage\n"), Reading::Complete);
    // The limit includes the end of the line. A full buffer without one is not refused yet, but a
    // line end as the next byte makes it one too many.
    EXPECT_EQ(ReadingOf(std::string(MaxRequestBytes, 'x')), Reading::NeedMore);
    EXPECT_EQ(ReadingOf(std::string(MaxRequestBytes + 1, 'x')), Reading::Refused);
    EXPECT_EQ(ReadingOf(std::string(MaxRequestBytes, 'x') + "\n"), Reading::Refused);
}

class Refused : public testing::TestWithParam<std::string> {};

TEST_P(Refused, IsNoRequest)
{
    EXPECT_FALSE(Decode(GetParam()));
}

// Most entries differ from a good message in one detail. The one with a zero byte needs the s
// suffix, or it would be cut off after "B." and be refused merely for its missing line end. The
// last is well formed but too long.
INSTANTIATE_TEST_SUITE_P(Messages, Refused, testing::Values(
    "",
    "\n",
    "garbage\n",
    "tervain-request-1 eagle4-only B.signals.vias.drill",    // half: no end of line
    "tervain-request-1 eagle4-only B.signals.vias.drill\nx", // more after the line
    "tervain-request-1 eagle4-only B.signals.vias.drill\n\n",
    "tervain-request-1 eagle4-only B.signals.vias.drill\r\n",
    "tervain-request-1 eagle4-onlyB.signals\n",
    "tervain-request-1 eagle4-only\tB.signals\n",
    "tervain-request-1 eagle4-only\n",
    "tervain-request-1 eagle5-only B.signals\n",
    "tervain-request-1 EAGLE3-ONLY B.signals\n",
    "tervain-request-2 eagle4-only B.signals\n",
    " tervain-request-1 eagle4-only B.signals\n",
    "tervain-request-1  eagle4-only B.signals\n",
    "tervain-request-1 eagle4-only B.\x1b]0;owned\x07\n",
    "tervain-request-1 eagle4-only B.\0x\n"s,
    "tervain-request-1 eagle4-only \xc0\xae\n",
    "tervain-request-1 eagle4-only \xed\xa0\x80\n",
    "tervain-request-1 eagle4-only " + std::string(MaxRequestBytes, 'x') + "\n"));

} // namespace
} // namespace tervain
