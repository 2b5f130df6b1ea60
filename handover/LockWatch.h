#pragma once

// Lets a window that is not serving know when the serving one may have let
// go of the lock: its process closes the lock file, however it ends. The
// window then tries to take the place. Nothing wakes it in between.

#include "Fd.h"

#include <string>

namespace tervain {

class LockWatch {
public:
    // Watches the lock file, which the serving window has made. Not
    // watching (Fd() < 0) when the system refuses to watch it.
    explicit LockWatch(const std::string& lockPath);

    int FdToWatch() const { return notify_.Get(); }
    bool Watching() const { return static_cast<bool>(notify_); }
    // Reads what has happened: true when the lock may be free now.
    bool LockMayBeFree();

private:
    Fd notify_;
};

} // namespace tervain
