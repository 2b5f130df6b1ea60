#pragma once

// The steps of a random session on the outline, shared by the property tests:
// each step is applied to the model and to the system under test, which then
// checks itself against the model's next state.
//
// A system under test offers Open(path), Close(path), Select(path),
// SetFilter(eagle3Only, eagle4Only) and Check(expected model).

#include "OutlineModel.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <ostream>

namespace tervain::model {

inline bool Exists(const Outline& s, const Path& row)
{
    const std::vector<Node>* nodes = &s.roots;
    for (std::size_t index : row) {
        if (index >= nodes->size())
            return false;
        nodes = &(*nodes)[index].children;
    }
    return true;
}

// Picks a visible row meeting the condition; "pieces" and "wires" rows are
// favoured so that the long self-referring chains get explored.
template <class Condition>
Path PickRow(const Outline& outline, Condition condition)
{
    std::vector<Path> rows;
    std::vector<Path> favoured;
    for (const Path& row : outline.Visible()) {
        if (!condition(outline.At(row)))
            continue;
        rows.push_back(row);
        const std::string& text = outline.At(row).text;
        if (text.find("pieces") != std::string::npos || text.find("wires") != std::string::npos)
            favoured.push_back(row);
    }
    if (rows.empty())
        RC_DISCARD("no row fits");
    if (!favoured.empty() && *rc::gen::arbitrary<bool>())
        return *rc::gen::elementOf(favoured);
    return *rc::gen::elementOf(rows);
}

// What each step on a row does, and to which rows it applies.
struct OpenStep {
    static constexpr const char* Name = "Expand";
    static bool Allowed(const Node& node) { return !node.open && !node.children.empty(); }
    static void OnModel(Outline& s, const Path& row) { s.Open(row); }
    template <class Sut> static void OnSut(Sut& sut, const Path& row) { sut.Open(row); }
};

struct CloseStep {
    static constexpr const char* Name = "Collapse";
    static bool Allowed(const Node& node) { return node.open && !node.children.empty(); }
    static void OnModel(Outline& s, const Path& row) { s.Close(row); }
    template <class Sut> static void OnSut(Sut& sut, const Path& row) { sut.Close(row); }
};

struct SelectStep {
    static constexpr const char* Name = "Select";
    static bool Allowed(const Node&) { return true; }
    static void OnModel(Outline& s, const Path& row) { s.Select(row); }
    template <class Sut> static void OnSut(Sut& sut, const Path& row) { sut.Select(row); }
};

template <class Sut, class Step>
struct RowStep : rc::state::Command<Outline, Sut> {
    Path row;
    explicit RowStep(const Outline& s) : row(PickRow(s, Step::Allowed)) {}
    void checkPreconditions(const Outline& s) const override
    {
        RC_PRE(Exists(s, row) && Step::Allowed(s.At(row)));
    }
    void apply(Outline& s) const override { Step::OnModel(s, row); }
    void run(const Outline& s, Sut& sut) const override
    {
        Step::OnSut(sut, row);
        sut.Check(this->nextState(s));
    }
    void show(std::ostream& os) const override { os << Step::Name << ' ' << rc::toString(row); }
};

template <class Sut>
using Expand = RowStep<Sut, OpenStep>;
template <class Sut>
using Collapse = RowStep<Sut, CloseStep>;
template <class Sut>
using Select = RowStep<Sut, SelectStep>;

// Ticks the boxes as one of the three settings the window allows.
template <class Sut>
struct SetFilter : rc::state::Command<Outline, Sut> {
    bool eagle3Only = false;
    bool eagle4Only = false;
    SetFilter()
    {
        const int state = *rc::gen::inRange(0, 3);
        eagle3Only = state == 1;
        eagle4Only = state == 2;
    }
    void apply(Outline& s) const override
    {
        s.eagle3Only = eagle3Only;
        s.eagle4Only = eagle4Only;
    }
    void run(const Outline& s, Sut& sut) const override
    {
        sut.SetFilter(eagle3Only, eagle4Only);
        sut.Check(this->nextState(s));
    }
    void show(std::ostream& os) const override
    {
        os << "SetFilter E3=" << eagle3Only << " E4=" << eagle4Only;
    }
};

} // namespace tervain::model
