/*
 * Installs a Qt message handler for as long as a DisplayWatch lives. A fatal message ends the
 * process at once; others collect in a list until the destructor restores the previous handler and
 * replays them in order of arrival. The list and its lock are file-wide because a handler is a
 * plain function with no object to reach.
 */
#include "DisplayWatch.h"

#include "EchoedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace tervain {
namespace {

// The category is copied, as the context lends its pointer for the call alone.
struct HeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;

QString Variable(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Names what was tried, as the user set it.
QString CannotOpenDisplay()
{
    QStringList tried;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const QString value = Variable(name); !value.isEmpty())
            tried << u'\'' + Echoed(value) + u'\'';
    }
    if (tried.isEmpty())
        return QStringLiteral("tervain: cannot open display (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    return QStringLiteral("tervain: cannot open display %1\n").arg(tried.join(QStringLiteral(" or ")));
}

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QByteArray line = CannotOpenDisplay().toLocal8Bit();
        std::fwrite(line.data(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        // Qt is half way through making its application object: nothing of
        // it may run down.
        std::_Exit(2);
    }
    // Qt may call a handler from several threads.
    const std::lock_guard lock(heldLock);
    held.push_back({type, context.category, text});
}

} // namespace

DisplayWatch::DisplayWatch() : previous_(qInstallMessageHandler(Watch)) {}

DisplayWatch::~DisplayWatch()
{
    // Restored first, so that new messages no longer land in the list.
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        // Swapped out so that the previous handler runs without the lock.
        messages.swap(held);
    }
    for (const HeldMessage& message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
        if (previous_)
            previous_(message.Type, context, message.Text);
        else
            qt_message_output(message.Type, context, message.Text);
    }
}

} // namespace tervain
