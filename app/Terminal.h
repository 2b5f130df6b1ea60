#pragma once

// Everything the program does without a window: it answers on standard
// output and standard error and ends with the exit status.

#include "CommandLine.h"

namespace tervain {

// Call with an application object in place, and for any action but Window.
int RunInTerminal(const Command& command, const CommandLine& commandLine);

} // namespace tervain
