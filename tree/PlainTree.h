#pragma once

// A tree of text nodes with no window behind it: the outline logic runs on it
// in tests and benchmarks exactly as it runs on the window's tree widget.

#include "TreeNode.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tervain {

class PlainTree;

class PlainNode final : public TreeNode {
public:
    PlainNode(PlainTree& tree, PlainNode* parent, std::string_view text);

    std::string Text() const override { return text_; }
    const std::string& TextRef() const { return text_; }
    PlainNode* Parent() const override { return parent_; }
    void Select() override;
    void DeleteChildren() override;
    PlainNode* AddChild(std::string_view text) override;

    const std::vector<std::unique_ptr<PlainNode>>& Children() const { return children_; }
    // The first child with exactly this text, or nullptr.
    PlainNode* Child(std::string_view text) const;
    bool IsWithin(const PlainNode& ancestor) const;

private:
    PlainTree& tree_;
    PlainNode* parent_;
    std::string text_;
    std::vector<std::unique_ptr<PlainNode>> children_;
};

class PlainTree final : public TreeNodes {
public:
    PlainNode* AddRoot(std::string_view text) override;

    const std::vector<std::unique_ptr<PlainNode>>& Roots() const { return roots_; }
    PlainNode* Root(std::string_view text) const;
    PlainNode* Selected() const { return selected_; }

    // Runs whenever the selected node changes, before the selecting call returns.
    std::function<void()> OnChange;

private:
    friend class PlainNode;
    void SetSelected(PlainNode* node);

    std::vector<std::unique_ptr<PlainNode>> roots_;
    PlainNode* selected_ = nullptr;
};

// One node per line, two blanks of indent per level, each text quoted with
// tabs written as \t, so trailing blanks and tabs show.
std::string Dump(const PlainNode& node, int depth = 0);
std::string Dump(const PlainTree& tree);

} // namespace tervain
