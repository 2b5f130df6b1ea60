#pragma once

// The first step of every hand-over from outside a window, `tervain PATH`
// and an editor's "Show ... in Tervain" alike: the place where the windows
// of this display take requests, and the request handed to the window
// serving it, if one does. What to do when none takes it is the caller's
// own business.

#include "HandOver.h"
#include "Place.h"
#include "Request.h"

namespace tervain {

struct RunningWindow {
    FoundPlace Place;
    // NoWindow when no window serves the place, or there is no place.
    HandOverResult Handed{Handed::NoWindow, {}};
};

RunningWindow HandToRunningWindow(const Request& request, const Surroundings& surroundings,
                                  std::chrono::milliseconds wait = HandOverWait);

} // namespace tervain
