#pragma once

// What a program says of the release it needs: "#require 6.0500".

#include <string>
#include <string_view>

namespace tervain::ulp {

// The release a "#require" line of text names, as "6.05", when it is one
// after the versions the reference holds (3 and 4); else empty. It is
// told one way, major number and two decimals: "5.00" of "#require 5.0".
std::string LaterRelease(std::string_view text);

} // namespace tervain::ulp
