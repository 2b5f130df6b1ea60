#include "History.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tervain {
namespace {

// Places named by one letter each, for short tables: "A" is {"A"}.
Place P(const std::string& name) { return {name}; }

// One step of a session. Select moves the selection row by row (nothing is
// recorded); Jump, Back and Forward are what the window does on a find, Alt+Left
// and Alt+Right; Land says a jump ended on another node than asked.
struct Step {
    enum Kind { Select, Jump, Back, Forward, Land } kind;
    std::string place;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // After the last step.
    std::string selected;
    bool canBack;
    bool canForward;
    std::vector<std::string> places;
};

// Printed by name: the default prints the bytes, padding included.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Session {
public:
    void Run(const Step& step)
    {
        std::optional<Place> went;
        switch (step.kind) {
        case Step::Select:
            here_ = P(step.place);
            return;
        case Step::Jump:
            history_.Jump(here_, P(step.place));
            here_ = P(step.place);
            return;
        case Step::Back:
            went = history_.Back(here_);
            break;
        case Step::Forward:
            went = history_.Forward(here_);
            break;
        case Step::Land:
            history_.Landed(P(step.place));
            here_ = P(step.place);
            return;
        }
        if (went)
            here_ = *went;
    }

    std::string Selected() const { return here_ ? here_->front() : std::string("-"); }
    std::vector<std::string> Places() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < history_.Places().size(); ++i) {
            const std::string name = history_.Places()[i].front();
            names.push_back(i == history_.Current() ? "[" + name + "]" : name);
        }
        return names;
    }

    History history_;
    std::optional<Place> here_;
};

using S = Step;

class HistoryTable : public testing::TestWithParam<Case> {};

TEST_P(HistoryTable, EndsAtTheExpectedPlace)
{
    const Case& c = GetParam();
    Session session;
    for (const Step& step : c.steps)
        session.Run(step);
    EXPECT_EQ(session.Selected(), c.selected);
    EXPECT_EQ(session.history_.CanBack(session.here_), c.canBack);
    EXPECT_EQ(session.history_.CanForward(session.here_), c.canForward);
    EXPECT_EQ(session.Places(), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, HistoryTable,
    testing::Values(
        Case{"Fresh", {}, "-", false, false, {}},
        Case{"NothingSelectedBeforeTheFirstJump", {{S::Jump, "A"}}, "A", false, false, {"[A]"}},
        Case{"SelectionBeforeAJumpIsRecorded",
             {{S::Select, "S"}, {S::Jump, "A"}}, "A", true, false, {"S", "[A]"}},
        Case{"TwoFindsThenBackTwiceAndForwardOnce",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Jump, "B"}, {S::Back, ""}, {S::Back, ""},
              {S::Forward, ""}},
             "A", true, true, {"S", "[A]", "B"}},
        Case{"BackAtTheOldestPlaceGoesNowhere",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Back, ""}, {S::Back, ""}},
             "S", false, true, {"[S]", "A"}},
        Case{"ForwardAtTheNewestPlaceGoesNowhere",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Forward, ""}},
             "A", true, false, {"S", "[A]"}},
        Case{"ANewJumpAfterGoingBackDropsThePlacesAhead",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Jump, "B"}, {S::Back, ""}, {S::Back, ""},
              {S::Jump, "C"}},
             "C", true, false, {"S", "[C]"}},
        Case{"MovingRowByRowRecordsNothing",
             {{S::Select, "S"}, {S::Select, "T"}, {S::Select, "U"}, {S::Jump, "A"}},
             "A", true, false, {"U", "[A]"}},
        Case{"JumpingToWhereTheSelectionIsRecordsItOnce",
             {{S::Select, "S"}, {S::Jump, "S"}}, "S", false, false, {"[S]"}},
        // The stay that began with the last jump is where the user has moved
        // on to: Back leaves it in one press, and Forward comes back to it.
        Case{"BackFromAPlaceMovedToRowByRowGoesToWhereTheLastJumpStarted",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Select, "X"}, {S::Back, ""}},
             "S", false, true, {"[S]", "X"}},
        Case{"ForwardReturnsToThePlaceMovedTo",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Select, "X"}, {S::Back, ""}, {S::Forward, ""}},
             "X", true, false, {"S", "[X]"}},
        Case{"TwoJumpsAndMovesThenBackOncePassesTheSecondJumpsEnd",
             {{S::Select, "G"}, {S::Jump, "D"}, {S::Jump, "C"}, {S::Select, "C1"}, {S::Select, "C2"},
              {S::Back, ""}},
             "D", true, true, {"G", "[D]", "C2"}},
        Case{"AJumpFromAMovedPlaceComesBackToIt",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Select, "X"}, {S::Jump, "B"}, {S::Back, ""}},
             "X", true, true, {"S", "[X]", "B"}},
        Case{"BackFromAMovedPlaceKeepsThePlacesAhead",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Jump, "B"}, {S::Back, ""}, {S::Select, "X"},
              {S::Back, ""}},
             "S", false, true, {"[S]", "X", "B"}},
        Case{"ForwardFromAMovedPlaceKeepsThePlacesAhead",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Jump, "B"}, {S::Back, ""}, {S::Select, "X"},
              {S::Forward, ""}},
             "B", true, false, {"S", "X", "[B]"}},
        Case{"NothingBeforeAFirstJumpMadeWithNoSelection",
             {{S::Jump, "A"}, {S::Select, "X"}, {S::Back, ""}}, "X", false, false, {"[A]"}},
        // The place is gone under the current box setting; the node above it
        // was revealed instead, and standing there is not a move of its own.
        Case{"LandingAboveAPlaceThatIsGoneKeepsThePlacesAhead",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Jump, "B"}, {S::Back, ""}, {S::Land, "a"},
              {S::Back, ""}, {S::Forward, ""}, {S::Land, "a"}, {S::Forward, ""}},
             "B", true, false, {"S", "A", "[B]"}},
        Case{"MovingOnAfterLandingIsAMove",
             {{S::Select, "S"}, {S::Jump, "A"}, {S::Land, "a"}, {S::Select, "X"}, {S::Back, ""}},
             "S", false, true, {"[S]", "X"}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(History, KeepsTheNewestHundredPlaces)
{
    Session session;
    session.Run({S::Select, "0"});
    for (int i = 1; i <= 150; ++i)
        session.Run({S::Jump, std::to_string(i)});

    ASSERT_EQ(session.history_.Places().size(), History::MaxPlaces);
    EXPECT_EQ(session.history_.Places().front(), P("51"));
    EXPECT_EQ(session.history_.Places().back(), P("150"));
    int backs = 0;
    while (session.history_.CanBack(session.here_)) {
        session.Run({S::Back, ""});
        ++backs;
    }
    EXPECT_EQ(backs, 99);
    EXPECT_EQ(session.Selected(), "51");
    session.Run({S::Forward, ""});
    EXPECT_EQ(session.Selected(), "52");
}

// At the limit, going back from a moved selection keeps it in the last
// jump's stead and steps back past it.
TEST(History, BackFromAMovedPlaceAtTheLimit)
{
    Session session;
    for (int i = 1; i <= 100; ++i)
        session.Run({S::Jump, std::to_string(i)});
    session.Run({S::Select, "X"});

    session.Run({S::Back, ""});

    ASSERT_EQ(session.history_.Places().size(), History::MaxPlaces);
    EXPECT_EQ(session.Selected(), "99");
    EXPECT_EQ(session.history_.Places().front(), P("1"));
    EXPECT_EQ(session.history_.Places().back(), P("X"));
}

} // namespace
} // namespace tervain
