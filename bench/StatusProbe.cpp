// Preloaded into the running window (LD_PRELOAD) to time requests handed to
// it: each time the status line is painted with a new text, prints the wall
// clock and the text. The program itself is not changed.

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <cstdio>
#include <time.h>

namespace {

class StatusPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("StatusPanel")) {
            const QString text = static_cast<QLabel*>(watched)->text();
            if (text != shown_) {
                shown_ = text;
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::fprintf(stderr, "status_ns=%lld %s\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                             qPrintable(text));
                std::fflush(stderr);
            }
        }
        return false;
    }

private:
    QString shown_;
};

void InstallProbe()
{
    QCoreApplication::instance()->installEventFilter(new StatusPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
