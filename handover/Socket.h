#pragma once

// What both ends of the hand-over do with the socket and its lock.

#include "Fd.h"

#include <string>

#include <sys/un.h>

namespace tervain {

// The address of the socket at `path`, which fits (the place was checked).
sockaddr_un AddressOf(const std::string& path);

// Whether the process at the other end of a connected socket runs as this
// user: nothing goes to or comes from anyone else.
bool PeerIsThisUser(int socket);

// The lock is held by a window serving the socket. It is an open file
// description lock, so it goes with the window's process, however it ends.
// None when it cannot be taken: `heldByAnother` tells whether that is
// because a window holds it. Anything at the lock's name but a plain file
// is no lock, and is never waited on.
Fd TakeLock(const std::string& path, bool& heldByAnother);
bool LockIsHeld(const std::string& path);

} // namespace tervain
