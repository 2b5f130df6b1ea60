#pragma once

// A message whose text is not all Unicode (a "\ud800" escape without its
// pair, bytes that are not UTF-8) would fail to parse as a whole, and an
// edit lost that way leaves the server's text behind the client's. Each
// broken piece becomes U+FFFD instead: one UTF-16 unit, as a lone
// surrogate is, so the client's positions still fit.

#include <optional>
#include <string>
#include <string_view>

namespace tervain::lsp {

// The body with every broken piece replaced; none when nothing is broken.
std::optional<std::string> Repaired(std::string_view body);

} // namespace tervain::lsp
