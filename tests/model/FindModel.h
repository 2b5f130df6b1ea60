#pragma once

// Finding members as the model sees it: the outline opened all the way under
// one box setting, every node checked one by one and the matches sorted.

#include "OutlineModel.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tervain::model {

struct Listed {
    Path path;
    std::string text;
    std::string lowered;
    // The member name a search ranks by, lower-cased.
    std::string name;
    // The clipboard path split at its dots, and a value entry's meaning
    // after it, lower-cased.
    std::vector<std::string> segments;
};

// The results in list order, by path first, then containing the query, then
// holding its letters in order.
struct Found {
    std::vector<const Listed*> nodes;
    std::size_t byPath = 0;
    std::size_t containing = 0;
    std::size_t byLetters = 0;
};

class FullOutline {
public:
    FullOutline(bool eagle3Only, bool eagle4Only);

    // Every node in outline order.
    const std::vector<Listed>& Nodes() const { return nodes_; }
    Found Search(std::string_view query) const;
    std::vector<const Listed*> Find(std::string_view query) const { return Search(query).nodes; }
    // The texts from the node's root down to it.
    std::vector<std::string> Texts(const Path& path) const;
    // What the result list shows for the node.
    std::string Line(const Path& path) const;
    // What Ctrl+C copies once the node is selected.
    std::string Copied(const Path& path) const { return CopyText(outline_.PathText(path)); }

private:
    void List(Path& path);
    std::vector<const Listed*> Containing(const std::string& wanted) const;
    // Appends the nodes containing wanted that are not found yet.
    void ThenContaining(const std::string& wanted, Found& found) const;
    std::vector<const Listed*> ByPath(const std::vector<std::string>& pieces, bool fromRoot) const;
    // Led by a type: the nodes as many levels below a node of the type as
    // there are pieces, each level's last segment starting with its piece.
    std::vector<const Listed*> ByType(const std::string& type, const std::vector<std::string>& pieces) const;
    std::vector<const Listed*> ByLetters(const std::string& wanted,
                                         const std::set<const Listed*>& containing) const;

    Outline outline_;
    std::vector<Listed> nodes_;
    std::map<Path, const Listed*> byPath_;
};

} // namespace tervain::model
