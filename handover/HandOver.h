#pragma once

// The caller's side: `tervain PATH` hands its request to the window serving
// the place and waits, for a bounded time, for the window to say it has it.

#include "Place.h"
#include "Request.h"

#include <chrono>
#include <string>

namespace tervain {

enum class Handed {
    Taken,      // the window has the request
    NoWindow,   // no window serves the place
    NoAnswer,   // a window serves it but did not take the request in time
    Refused,    // the window refused the request
    NotASocket, // something else holds the socket's name
    OtherUser,  // the socket answers for another user: nothing was sent
};

struct HandOverResult {
    Handed How;
    // One line for the user when something is wrong; empty when all is as
    // it should be (taken, or simply no window).
    std::string Problem;
};

// The window is expected to answer within this; a window that is busy,
// flooded or stopped for longer is as good as none to the caller.
inline constexpr std::chrono::milliseconds HandOverWait{2000};

HandOverResult HandOver(const Request& request, const SocketPlace& place,
                        std::chrono::milliseconds wait = HandOverWait);

} // namespace tervain
