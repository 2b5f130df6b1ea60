#pragma once

// The three settings of the version boxes, as each way into the program
// names them: the command line's options and an editor's "versions"
// setting for the language server. One table, so the names cannot drift
// apart.

#include "Outline.h"

#include <array>
#include <optional>
#include <string_view>

namespace tervain {

struct VersionSetting {
    VersionFilter Boxes;
    // The command-line option without its "--".
    std::string_view Option;
    // The language server's setting.
    std::string_view EditorValue;
    // What the option does, for the command line's help.
    std::string_view Help;
};

inline constexpr std::array<VersionSetting, 3> VersionSettings{{
    {{true, false}, "eagle3-only", "3", "Tick \"Eagle 3 only\": hide Eagle 4's members."},
    {{false, true}, "eagle4-only", "4", "Tick \"Eagle 4 only\": hide Eagle 3's members (the default)."},
    {{false, false}, "both-versions", "both", "Tick neither box: show the members of both versions."},
}};

// The setting an editor's value names; none for any other value.
std::optional<VersionFilter> FilterOfEditorValue(std::string_view value);

// The row of these boxes; both ticked, which the window never allows, counts
// as "Eagle 3 only".
const VersionSetting& SettingOf(VersionFilter boxes);

} // namespace tervain
