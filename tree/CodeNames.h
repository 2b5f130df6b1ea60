#pragma once

// How User Language code names the outline's nodes: which members are looped
// over, the type a loop variable is named after, a member's name in code, and
// the choice of loop variables. Copy as code writes code by these rules and
// the reading of a program's text reads it by them.

#include <array>
#include <unordered_map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tervain {

// Names User Language predefines that a loop variable could spell. A loop
// variable is a prefix of an upper-case type name, letters only, or that name
// with a number after it. Every other predefined upper-case name (EAGLE_VERSION,
// REAL_EPSILON, INT_MAX, LAYER_TOP, PAD_SHAPE_ROUND and the other constants of
// the object types) has an underscore, and the keywords and built-in functions
// are lower case, so none of them can clash.
inline constexpr std::array<std::string_view, 1> PredefinedNames{"PI"};

// Lists that the catalogue writes without "()".
inline constexpr std::array<std::string_view, 3> LoopsWithoutParens{"circles", "fillings", "pieces"};

// A member that code loops over: "signals() [UL_SIGNAL]", "pieces [UL_WIRE]".
bool IsLoop(std::string_view text);

// "UL_SIGNAL" of "signals() [UL_SIGNAL]"; empty for a text that is no type node.
std::string_view TypeOf(std::string_view text);

// The type part a loop variable is made from: "SIGNAL" of "signals() [UL_SIGNAL]".
// Only called for type nodes.
std::string TypeName(std::string_view text);

// What the bracket after a member's name holds: "int: u" of "drill [int: u]",
// "UL_SIGNAL" of "signals() [UL_SIGNAL]"; empty when there is none.
std::string_view TypeText(std::string_view text);

// The member as code names it: "signals", "diameter[LAYER_TOP]".
std::string CodeName(std::string_view text);

// The word a program spells the member with, before any "(" or index:
// "signals" of "signals() [UL_SIGNAL]", "diameter" of "diameter[layer] [int: u]".
std::string_view CodeWord(std::string_view text);

// "B" of "board(B)"; empty without parentheses.
std::string_view RootVariable(std::string_view rootName);

// Hands out loop variables so that none is bound twice on one chain and none
// hides a name the language predefines.
class Variables {
public:
    Variables();
    explicit Variables(std::string rootVariable);

    // A name already bound, which Bind must not hand out.
    void Reserve(std::string_view name);
    std::string Bind(const std::string& type);

private:
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, int> nextNumber_;
};

} // namespace tervain
