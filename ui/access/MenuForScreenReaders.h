#pragma once

// The popup menu as screen readers read it. The keyboard reaches a disabled
// item too, as on the platform the window was designed on, so a reader
// announces it as unavailable rather than counting an item it never visits;
// and each item tells its key with its name ("Copy as code, Ctrl+Shift+C"),
// which is how a blind user learns the keys.

class QMenu;

namespace tervain {

void MakeReadable(QMenu& menu);

} // namespace tervain
