/*
 * Checks the settings table through its two lookups, first with fixed expectations and then row by
 * row. The fixed cases pin the names that users and editors type, so renaming a row fails here.
 * The loop over the table checks that names are unique and that each row leads back to itself.
 */
#include "VersionSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace tervain {
namespace {

struct EditorValueCase {
    const char* Value;
    std::optional<VersionFilter> Boxes;
};

TEST(VersionSettings, AnEditorsValueNamesItsBoxesExactly)
{
    const std::vector<EditorValueCase> cases{
        {"3", VersionFilter{true, false}},
        {"4", VersionFilter{false, true}},
        {"both", VersionFilter{false, false}},
        {"", std::nullopt},
        {"Both", std::nullopt},
        {" 3", std::nullopt},
        {"4 ", std::nullopt},
        {"34", std::nullopt},
        {"5", std::nullopt},
        {"eagle3-only", std::nullopt},
    };
    for (const EditorValueCase& c : cases) {
        // Names the value in quotes, so that a blank in " 3" or "4 " shows in the failure message.
        SCOPED_TRACE(std::string("\"") + c.Value + '"');
        const std::optional<VersionFilter> boxes = FilterOfEditorValue(c.Value);
        // Has to be an ASSERT: past it, a filled result means that the expected one is filled too
        // and may be dereferenced.
        ASSERT_EQ(boxes.has_value(), c.Boxes.has_value());
        if (boxes) {
            EXPECT_EQ(boxes->Eagle3Only, c.Boxes->Eagle3Only);
            EXPECT_EQ(boxes->Eagle4Only, c.Boxes->Eagle4Only);
        }
    }
}

struct OptionCase {
    VersionFilter Boxes;
    const char* Option;
    const char* EditorValue;
};

TEST(VersionSettings, EveryBoxSettingHasOneOptionAndOneEditorValue)
{
    const std::vector<OptionCase> cases{
        {{true, false}, "eagle3-only", "3"},
        {{false, true}, "eagle4-only", "4"},
        {{false, false}, "both-versions", "both"},
        // Never set by the window; counted as the box it keeps.
        {{true, true}, "eagle3-only", "3"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.Option);
        EXPECT_EQ(SettingOf(c.Boxes).Option, c.Option);
        EXPECT_EQ(SettingOf(c.Boxes).EditorValue, c.EditorValue);
    }
    // Each name once, and each row read back from its own names.
    std::set<std::string_view> names;
    for (const VersionSetting& setting : VersionSettings) {
        // Options and editor values share one set, so a name used once as each would fail as well.
        EXPECT_TRUE(names.insert(setting.Option).second);
        EXPECT_TRUE(names.insert(setting.EditorValue).second);
        // Comparing addresses asks for this very row of the table, not for one with equal
        // contents.
        EXPECT_EQ(&SettingOf(setting.Boxes), &setting);
        ASSERT_TRUE(FilterOfEditorValue(setting.EditorValue).has_value());
        EXPECT_EQ(&SettingOf(*FilterOfEditorValue(setting.EditorValue)), &setting);
    }
}

} // namespace
} // namespace tervain
