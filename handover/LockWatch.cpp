#include "LockWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace tervain {

LockWatch::LockWatch(const std::string& lockPath)
    : notify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Closing after writing is what a window holding the lock does last;
    // the rest (a caller testing the lock, say) is not of interest.
    if (notify_ && ::inotify_add_watch(notify_.Get(), lockPath.c_str(),
                                       IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW) < 0)
        notify_.Close();
}

bool LockWatch::LockMayBeFree()
{
    bool any = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(notify_.Get(), events, sizeof events);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return any;
    }
}

} // namespace tervain
