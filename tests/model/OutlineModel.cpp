/*
 * Models the outline window as plain data: a tree of nodes, the two version boxes, the selected
 * path and the status text. Children are made only when a node is opened, from the type table and
 * the boxes as they stand then; until that moment a placeholder child marks a node that can open.
 * Clicking a box leaves the tree as it is, so nodes opened earlier keep their old children until
 * they are closed and opened again, which Reveal does where it has to. Open and Close select their
 * node first, as the status line follows the selection.
 */
#include "OutlineModel.h"

#include "TypeCatalogue.h"

#include <algorithm>
#include <utility>

namespace tervain::model {
namespace {

bool Has(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string Before(std::string_view text, std::string_view marker)
{
    const auto at = text.find(marker);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

bool Expandable(std::string_view text)
{
    return Has(text, "[UL_") || Has(text, "see below");
}

// Tries longer keys first, so a key that is part of another cannot win over it; equal lengths keep
// the table's order. A text with no key gets the single line at the end.
std::vector<std::string_view> RowLines(std::string_view nodeText)
{
    std::vector<const NType*> byLength;
    for (const NType& row : TypeTable)
        byLength.push_back(&row);
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const NType* a, const NType* b) { return a->Key.size() > b->Key.size(); });
    for (const NType* row : byLength) {
        if (Has(nodeText, row->Key))
            return {row->Lines.begin(), row->Lines.begin() + row->LineCount};
    }
    return {"##### noch nicht implementiert #####"};
}

void DumpInto(std::string& out, const Node& node, std::size_t depth)
{
    // Two blanks per level, and a tab is written as \t so that it can be told from blanks.
    out.append(2 * depth, ' ');
    out += '"';
    for (char c : node.text)
        out += c == '\t' ? std::string("\\t") : std::string(1, c);
    out += "\"\n";
    for (const Node& child : node.children)
        DumpInto(out, child, depth + 1);
}

void CollectVisible(const std::vector<Node>& nodes, Path& path, std::vector<Path>& out)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        path.push_back(i);
        out.push_back(path);
        if (nodes[i].open)
            CollectVisible(nodes[i].children, path, out);
        path.pop_back();
    }
}

} // namespace

std::vector<Node> ExpectedChildren(std::string_view nodeText, bool eagle3Only, bool eagle4Only)
{
    std::vector<Node> children;
    for (std::string_view line : RowLines(nodeText)) {
        std::string shown(line);
        // A marked line is left out under the other version's box and loses its marker under its
        // own. With neither box ticked it is shown with the marker.
        if (Has(line, "{E4 only}")) {
            if (eagle3Only)
                continue;
            if (eagle4Only)
                shown = Before(line, "{E4 only}");
        }
        if (Has(line, "{E3 only}")) {
            if (eagle4Only)
                continue;
            if (eagle3Only)
                shown = Before(line, "{E3 only}");
        }
        // A line that can open gets a placeholder child. One that shows the same text as its own
        // node is dropped, which keeps a type from being listed directly within itself.
        if (!Expandable(line))
            children.push_back({shown, {}});
        else if (shown != nodeText)
            children.push_back({shown, {Node{"dummy_sub", {}}}});
    }
    return children;
}

bool IsPlaceholderText(std::string_view text)
{
    return text == "dummy" || text == "dummy_sub" || text == "dummy_zu";
}

std::string CopyText(std::string_view status)
{
    // Whichever of " [" and "\t[" comes first, then no blank or tab at the end.
    std::string copied = Before(Before(status, " ["), "\t[");
    while (!copied.empty() && (copied.back() == ' ' || copied.back() == '\t'))
        copied.pop_back();
    return copied;
}

Outline Outline::Start()
{
    Outline outline;
    for (const char* text :
         {"library(L) [UL_LIBRARY]", "schematic(S) [UL_SCHEMATIC]", "board(B) [UL_BOARD]"})
        outline.roots.push_back({text, {Node{"dummy", {}}}});
    return outline;
}

const Node& Outline::At(const Path& path) const
{
    // at() throws for an empty path or an index that does not exist.
    const Node* node = &roots.at(path.at(0));
    for (std::size_t i = 1; i < path.size(); ++i)
        node = &node->children.at(path[i]);
    return *node;
}

Node& Outline::At(const Path& path)
{
    // Casting const away is allowed because this overload runs on an outline that is not const.
    return const_cast<Node&>(std::as_const(*this).At(path));
}

void Outline::Select(const Path& path)
{
    // Selecting the same node again leaves the status text as it is.
    if (selected == path)
        return;
    selected = path;
    status = PathText(path);
}

void Outline::Open(const Path& path)
{
    Select(path);
    Node& node = At(path);
    std::vector<Node> fresh = ExpectedChildren(node.text, eagle3Only, eagle4Only);
    // The new children take the place of the placeholder or of an earlier opening. A node of
    // another kind keeps what it has and gets them added at the end.
    if (Expandable(node.text))
        node.children = std::move(fresh);
    else
        node.children.insert(node.children.end(), fresh.begin(), fresh.end());
    // A node that ends up without children is not open.
    node.open = !node.children.empty();
}

void Outline::Close(const Path& path)
{
    Select(path);
    Node& node = At(path);
    node.open = false;
    // Nodes without a type in brackets keep their children while closed.
    if (Has(node.text, "[UL_"))
        node.children = {Node{"dummy_zu", {}}};
}

void Outline::ClickBox(int version)
{
    bool& mine = version == 3 ? eagle3Only : eagle4Only;
    bool& other = version == 3 ? eagle4Only : eagle3Only;
    mine = !mine;
    // Ticking one box clears the other and unticking leaves it alone, so both can be off but a
    // click never leaves both on.
    if (mine && other)
        other = false;
}

void Outline::Reveal(const std::vector<std::string>& texts)
{
    const auto indexOf = [](const std::vector<Node>& nodes, const std::string& text) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].text == text)
                return std::optional<std::size_t>(i);
        }
        return std::optional<std::size_t>();
    };
    // The texts must start with a root's. Here and below, value() throws when a text is not found.
    Path path{indexOf(roots, texts.at(0)).value()};
    for (std::size_t k = 1; k < texts.size(); ++k) {
        // Emptied under another setting: only reopening the parent helps.
        if (!At(path).open && At(path).children.empty() && path.size() > 1) {
            const Path parent(path.begin(), path.end() - 1);
            // Makes the parent's children anew, each that can open with its placeholder. The node
            // may now stand at another index, so it is looked up again by its own text.
            Close(parent);
            Open(parent);
            path.back() = indexOf(At(parent).children, texts[k - 1]).value();
        }
        if (!At(path).open) {
            Open(path);
        } else if (!indexOf(At(path).children, texts[k])) {
            // Open, but filled under other boxes, so the wanted text is hidden or spelled
            // differently; reopening uses the present ones.
            Close(path);
            Open(path);
        }
        path.push_back(indexOf(At(path).children, texts[k]).value());
    }
    Select(path);
}

std::string Outline::PathText(const Path& path) const
{
    // Texts from the root down to the node.
    std::vector<std::string> texts;
    Path prefix;
    for (std::size_t index : path) {
        prefix.push_back(index);
        texts.push_back(At(prefix).text);
    }

    std::string result;
    // Walks from the node up to the root. The node's own text stays whole while those above lose
    // their type and "()", as in "S.sheets.nets.segments.junctions()\t[UL_JUNCTION]". The root's
    // marker gives the first letter and ends the walk.
    for (std::size_t k = texts.size(); k-- > 0;) {
        const std::string& text = texts[k];
        for (const char* marker : {"(B)", "(S)", "(L)"}) {
            if (Has(text, marker))
                return std::string(1, marker[1]) + "." + result;
        }
        if (k + 1 == texts.size()) {
            // A value entry starts the path empty, so the member above it becomes the end, without
            // a dot after it.
            result = text.starts_with('[') ? "" : text;
        } else {
            const std::string name = Before(Before(text, " ["), "()");
            result = result.empty() ? name : name + "." + result;
        }
    }
    return result;
}

std::vector<Path> Outline::Visible() const
{
    std::vector<Path> rows;
    Path path;
    CollectVisible(roots, path, rows);
    return rows;
}

std::string Outline::Dump() const
{
    std::string out;
    for (const Node& root : roots)
        DumpInto(out, root, 0);
    return out;
}

} // namespace tervain::model
