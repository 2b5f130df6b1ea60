#pragma once

// Making the window's application object opens the display. Where there is
// none (DISPLAY unset or naming no server, and no Wayland display), Qt ends
// the program there and then with SIGABRT and a screenful about platform
// plugins. While a DisplayWatch lives, that end is instead one line,
// "tervain: cannot open display ...", and exit status 2; Qt's other messages
// meanwhile wait, and are passed on once the watch ends.

#include <QtGlobal>

namespace tervain {

class DisplayWatch {
public:
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace tervain
