#pragma once

// Finding members as the model sees it: the outline opened all the way under
// one box setting, every node checked one by one and the matches sorted.

#include "OutlineModel.h"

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
};

class FullOutline {
public:
    FullOutline(bool eagle3Only, bool eagle4Only);

    // Every node in outline order.
    const std::vector<Listed>& Nodes() const { return nodes_; }
    std::vector<const Listed*> Find(std::string_view query) const;
    // The texts from the node's root down to it.
    std::vector<std::string> Texts(const Path& path) const;
    // What the result list shows for the node.
    std::string Line(const Path& path) const;

private:
    void List(Path& path);

    Outline outline_;
    std::vector<Listed> nodes_;
};

} // namespace tervain::model
