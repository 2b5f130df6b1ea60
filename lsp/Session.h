#pragma once

// Runs the server on a stream pair until exit or the end of input; returns
// the exit status.

#include "Server.h"

#include <istream>
#include <ostream>

namespace tervain::lsp {

int RunSession(std::istream& in, std::ostream& out, ServerOptions options);

} // namespace tervain::lsp
