/*
 * Builds the whole outline as a tree, flattens it into a list of strings and finds those that
 * contain a query, ignoring case. OutlineTexts calls OpenWholeOutline before its own walk, which
 * sees only children already filled in. NaiveScan needs just the list, so repeated queries touch
 * no tree.
 */
#pragma once

// The baseline for a search: every text of the whole outline, as opened
// under "Eagle 4 only", lower-cased and searched one by one.

#include "Outline.h"
#include "PlainTree.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace tervain::bench {

// Opens every expandable node once; returns how many nodes the tree holds.
inline long OpenWholeOutline(PlainTree& tree)
{
    AddRootItems(tree);
    std::vector<PlainNode*> closed;
    for (const auto& root : tree.Roots())
        closed.push_back(root.get());
    long nodes = static_cast<long>(closed.size());
    while (!closed.empty()) {
        PlainNode* node = closed.back();
        closed.pop_back();
        PopulateNode(*node, VersionFilter{false, true});
        for (const auto& child : node->Children()) {
            ++nodes;
            // Tested before the child itself is opened: one that already has children is queued, a
            // leaf is only counted.
            if (!child->Children().empty())
                closed.push_back(child.get());
        }
    }
    return nodes;
}

inline std::vector<std::string> OutlineTexts()
{
    PlainTree tree;
    OpenWholeOutline(tree);
    std::vector<std::string> texts;
    std::vector<const PlainNode*> pending;
    for (const auto& root : tree.Roots())
        pending.push_back(root.get());
    while (!pending.empty()) {
        const PlainNode* node = pending.back();
        pending.pop_back();
        // Copied, because the tree and its nodes end with this function.
        texts.push_back(node->TextRef());
        for (const auto& child : node->Children())
            pending.push_back(child.get());
    }
    return texts;
}

// The hits point into texts, which must outlive them unchanged.
inline std::vector<const std::string*> NaiveScan(const std::vector<std::string>& texts, const std::string& query)
{
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::string wanted = lower(query);
    std::vector<const std::string*> hits;
    for (const std::string& text : texts) {
        // find() matches an empty string at position 0, so without the first test an empty query
        // would hit every text.
        if (!wanted.empty() && lower(text).find(wanted) != std::string::npos)
            hits.push_back(&text);
    }
    return hits;
}

} // namespace tervain::bench
