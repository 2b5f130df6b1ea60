/*
 * Looks up the place first and, only when there is one, hands the request over there, waiting
 * `wait`.
 */
#include "RunningWindow.h"

namespace tervain {

RunningWindow HandToRunningWindow(const Request& request, const Surroundings& surroundings,
                                  std::chrono::milliseconds wait)
{
    RunningWindow running{FindPlace(surroundings)};
    if (running.Place.Where)
        running.Handed = HandOver(request, *running.Place.Where, wait);
    return running;
}

} // namespace tervain
