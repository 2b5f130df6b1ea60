#pragma once

// Where a window takes requests from later `tervain PATH` processes: a socket
// and its lock in a folder that belongs to the user and no one else, one
// socket per display. Anyone who can reach the folder could read the paths
// or answer in the window's place, so a folder open to others is not used.

#include <optional>
#include <string>

namespace tervain {

struct SocketPlace {
    std::string Socket;
    // Held by the window serving the socket for as long as it serves: free
    // means no one serves, so a socket left there is stale.
    std::string Lock;
};

struct FoundPlace {
    std::optional<SocketPlace> Where;
    // Why there is none, as one line for the user.
    std::string Problem;
};

struct Surroundings {
    const char* RuntimeFolder = nullptr;  // XDG_RUNTIME_DIR
    const char* Display = nullptr;        // DISPLAY
    const char* WaylandDisplay = nullptr; // WAYLAND_DISPLAY
    // Where a folder of our own is made when the runtime folder is unusable.
    std::string SharedTemporary = "/tmp";
};

// The display as one name, whichever way DISPLAY names it: ":0", ":0.0"
// and "unix:0" are one display, so one socket.
std::string DisplayName(const char* display);

// The surroundings of this process.
Surroundings OwnSurroundings();

// Empty when `folder` is an absolute path to a real folder (no symbolic link)
// owned by this user and closed to everyone else; else what is wrong with it.
std::string NotPrivate(const std::string& folder);

// The runtime folder when it is private, else a folder made for the purpose
// under the shared temporary one, checked after it is made; none when
// neither is private.
FoundPlace FindPlace(const Surroundings& surroundings);

} // namespace tervain
