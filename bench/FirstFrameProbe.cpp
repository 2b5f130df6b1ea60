// Preloaded into a Qt program (LD_PRELOAD) to time its start: once the first
// paint of a window has gone out, prints the wall clock and the peak resident
// set, then ends the program. The program itself is not changed.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

long PeakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void Report()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first_frame_ns=%lld peak_rss_kib=%ld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, PeakResidentKiB());
    std::fflush(stderr);
    _exit(0);
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow() && !seen_) {
            seen_ = true;
            // Runs once the whole frame has been painted and flushed.
            QTimer::singleShot(0, Report);
        }
        return false;
    }

private:
    bool seen_ = false;
};

void InstallProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
