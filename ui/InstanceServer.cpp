#include "InstanceServer.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace tervain {
namespace {

constexpr int ConnectMs = 1000;

QString Escaped(const QByteArray& text)
{
    // Percent-encoding keeps distinct displays distinct in a file name.
    return QString::fromLatin1(text.toPercentEncoding({}, "."));
}

// Someone accepts connections on the name: a window that is alive.
bool Answers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(ConnectMs);
}

} // namespace

QString InstanceServerName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("tervain.%1.%2")
                                     .arg(Escaped(qgetenv("DISPLAY")), Escaped(qgetenv("WAYLAND_DISPLAY"))));
}

bool HandToRunningWindow(const Request& request, const QString& name)
{
    const std::optional<std::string> message = Encode(request);
    if (!message)
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    // The window reads it whenever it is free again; no need to wait for it.
    socket.write(message->data(), static_cast<qint64>(message->size()));
    if (!socket.waitForBytesWritten(ConnectMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void BringToFront(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

InstanceServer::InstanceServer(Serve serve, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent), serve_(std::move(serve)), patience_(patience), retry_(new QTimer(this))
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
    retry_->setInterval(100);
    connect(retry_, &QTimer::timeout, this, &InstanceServer::ServeWaiting);
}

bool InstanceServer::Listen(const QString& name)
{
    // Two windows starting at once must not both find the name free and
    // each take it from the other.
    QLockFile taking(name + QStringLiteral(".lock"));
    if (!taking.tryLock(ConnectMs) || Answers(name))
        return false;
    // Left behind by a window that was killed, if it is there at all.
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

void InstanceServer::ListenOnceShown(QWidget& window, const QString& name)
{
    name_ = name;
    window.installEventFilter(this);
}

bool InstanceServer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Once this paint has gone out.
        QTimer::singleShot(0, this, [this] { Listen(name_); });
    }
    return false;
}

void InstanceServer::Accept()
{
    while (QLocalSocket* client = server_.nextPendingConnection()) {
        if (received_.size() >= MaxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        received_.emplace(client, std::string());
        QTimer::singleShot(patience_, client, [this, client] { Drop(client); });
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(client); });
        // A client that sent its request and left at once, before it was
        // even accepted, still has it waiting to be read.
        connect(client, &QLocalSocket::disconnected, this, [this, client] {
            Read(client);
            Drop(client);
        });
        Read(client);
    }
}

void InstanceServer::Read(QLocalSocket* client)
{
    const auto found = received_.find(client);
    if (found == received_.end())
        return;
    std::string& received = found->second;
    // Never more than one byte past the limit, so a flood is not kept.
    const QByteArray more = client->read(static_cast<qint64>(MaxRequestBytes + 1 - received.size()));
    received.append(more.constData(), static_cast<std::size_t>(more.size()));
    switch (ReadingOf(received)) {
    case Reading::NeedMore:
        return;
    case Reading::Complete:
        if (std::optional<Request> request = Decode(received)) {
            waiting_.push_back(std::move(*request));
            ServeWaiting();
        }
        break;
    case Reading::Refused:
        break;
    }
    Drop(client);
}

void InstanceServer::Drop(QLocalSocket* client)
{
    if (received_.erase(client) == 0)
        return;
    client->disconnect(this);
    client->abort();
    client->deleteLater();
}

void InstanceServer::ServeWaiting()
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        retry_->start();
        return;
    }
    retry_->stop();
    while (!waiting_.empty()) {
        const Request request = std::move(waiting_.front());
        waiting_.pop_front();
        serve_(request);
    }
}

} // namespace tervain
