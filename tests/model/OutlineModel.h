#pragma once

// An independent model of what the user should see: the outline with its
// open/closed state, the selection, the status line and the filter. It reads
// the catalogue's data but none of the outline code, so random tests can hold
// the real tree against it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::model {

struct Node {
    std::string text;
    std::vector<Node> children;
    bool open = false;
};

// Child indices from a root down to a node.
using Path = std::vector<std::size_t>;

struct Outline {
    std::vector<Node> roots;
    bool eagle3Only = false;
    bool eagle4Only = true;
    std::optional<Path> selected;
    std::string status = "ShowItem";

    static Outline Start();

    const Node& At(const Path& path) const;
    Node& At(const Path& path);

    void Select(const Path& path);
    void Open(const Path& path);
    void Close(const Path& path);
    void ClickBox(int version); // 3 or 4, with the boxes' exclusion rule
    // Brings the node reached through these texts into view as a user would:
    // opens each closed node above it, closes and reopens an open one that
    // lacks the next text, then selects it.
    void Reveal(const std::vector<std::string>& texts);

    std::string PathText(const Path& path) const;
    // Rows a user can see, in screen order.
    std::vector<Path> Visible() const;
    // Same layout as the plain tree's dump.
    std::string Dump() const;
};

std::vector<Node> ExpectedChildren(std::string_view nodeText, bool eagle3Only, bool eagle4Only);
// The path Ctrl+C copies: the status line up to the blank or tab before its
// type, without blanks or tabs at its end.
std::string CopyText(std::string_view status);
bool IsPlaceholderText(std::string_view text);

} // namespace tervain::model
