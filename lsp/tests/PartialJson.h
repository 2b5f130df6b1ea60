#pragma once

// Replies compared with partial expected JSON: what the expected value names
// must be there and equal; anything else the reply holds is not looked at.
// Arrays must have the expected length.

#include "Json.h"

#include <string>

namespace tervain::lsp::testing {

// Empty when actual has all that expected names; else where they differ.
inline std::string Mismatch(const Json& actual, const Json& expected, const std::string& where = "")
{
    if (expected.is_object()) {
        if (!actual.is_object())
            return where + ": not an object in " + actual.dump();
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key))
                return where + "/" + key + ": missing in " + actual.dump();
            if (std::string found = Mismatch(actual.at(key), value, where + "/" + key); !found.empty())
                return found;
        }
        return {};
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size())
            return where + ": " + actual.dump() + " is not like " + expected.dump();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (std::string found = Mismatch(actual[i], expected[i], where + "/" + std::to_string(i)); !found.empty())
                return found;
        }
        return {};
    }
    return actual == expected ? std::string() : where + ": " + actual.dump() + " instead of " + expected.dump();
}

} // namespace tervain::lsp::testing
