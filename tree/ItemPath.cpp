#include "ItemPath.h"

#include "MemberText.h"
#include "TextRules.h"

#include <array>
#include <vector>

namespace tervain {
namespace {

struct RootPrefix {
    std::string_view Marker;
    std::string_view Prefix;
};

// Tested in this order on every node of the walk.
constexpr std::array<RootPrefix, 3> RootPrefixes{{
    {"(B)", "B."},
    {"(S)", "S."},
    {"(L)", "L."},
}};

} // namespace

std::string BuildItemPath(const TreeNode* selected)
{
    // Pieces are gathered leaf first and joined once at the end, so a deep
    // node costs time linear in its path.
    std::vector<std::string> pieces;
    bool pathEmpty = true;
    for (const TreeNode* node = selected; node; node = node->Parent()) {
        std::string text = node->Text();
        if (const std::string_view root = RootPrefixOf(text); !root.empty()) {
            pieces.emplace_back(root);
            break;
        }
        if (node == selected) {
            // A value such as "[0 -> must]" adds nothing of its own.
            if (!IsValueEntry(text)) {
                pathEmpty = text.empty();
                pieces.push_back(std::move(text));
            }
            continue;
        }
        if (!pathEmpty)
            pieces.emplace_back(".");
        std::string name(NameInPath(text));
        pathEmpty = pathEmpty && name.empty();
        pieces.push_back(std::move(name));
    }

    std::string path;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        path += *piece;
    return path;
}

std::string ClipboardText(std::string_view statusText)
{
    return std::string(PathPart(statusText));
}

std::string_view RootPrefixOf(std::string_view text)
{
    for (const RootPrefix& root : RootPrefixes) {
        if (Contains(text, root.Marker))
            return root.Prefix;
    }
    return {};
}

std::string_view NameInPath(std::string_view text)
{
    return CutAt(PathPart(text), "()");
}

} // namespace tervain
