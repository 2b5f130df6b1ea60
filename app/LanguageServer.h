#pragma once

// `tervain --lsp`: the language server on standard input and output.

#include "Request.h"

namespace tervain {

// Call with an application object in place; returns the exit status.
int RunLanguageServer(VersionFilter boxes);

} // namespace tervain
