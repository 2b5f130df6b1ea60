#pragma once

// What a typed or pasted query searches for.

#include <string>
#include <string_view>

namespace tervain {

// The query without the white space around it: blanks, tabs, line ends and
// the other ASCII spaces, and the Unicode spaces a paste can bring along
// (such as U+00A0), given in UTF-8. White space inside stays.
std::string_view TrimmedQuery(std::string_view query);

// The text with its ASCII letters in lower case, as queries are compared.
std::string Lowered(std::string_view text);

} // namespace tervain
