/*
 * Looks up a row of the one settings table, by the value an editor sends or by the boxes
 * themselves.
 */
#include "VersionSettings.h"

#include <algorithm>

namespace tervain {

std::optional<VersionFilter> FilterOfEditorValue(std::string_view value)
{
    const auto row = std::find_if(VersionSettings.begin(), VersionSettings.end(),
                                  [value](const VersionSetting& setting) { return setting.EditorValue == value; });
    if (row == VersionSettings.end())
        return std::nullopt;
    return row->Boxes;
}

const VersionSetting& SettingOf(VersionFilter boxes)
{
    // Both ticked becomes {true, false}, so one of the table's three rows matches and the search
    // result can be dereferenced unchecked.
    const VersionFilter shown{boxes.Eagle3Only, boxes.Eagle4Only && !boxes.Eagle3Only};
    return *std::find_if(VersionSettings.begin(), VersionSettings.end(), [shown](const VersionSetting& setting) {
        return setting.Boxes.Eagle3Only == shown.Eagle3Only && setting.Boxes.Eagle4Only == shown.Eagle4Only;
    });
}

} // namespace tervain
