#pragma once

// A program started with a standard descriptor closed (`tervain PATH 2>&-`)
// would hand that number to the next file it opens: the display connection
// would then get the error messages written into it, and the output of
// --find would go into one of Qt's own descriptors.

namespace tervain {

// Gives each closed standard descriptor (0, 1, 2) /dev/null, as Unix
// programs do at start, before anything else is opened.
void OpenClosedStandardStreams();

} // namespace tervain
