#pragma once

// One window serves the requests of later `tervain PATH` processes of the
// same user on the same display, over a local socket: they hand over their
// request and end at once instead of opening a second window.

#include "Request.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <unordered_map>

class QLocalSocket;
class QTimer;
class QWidget;

namespace tervain {

// The socket's name: in the user's own runtime folder, one per display.
QString InstanceServerName();

// Hands the request to the window serving that name; false when none is
// there to take it (no window, or one that was killed).
bool HandToRunningWindow(const Request& request, const QString& name);

// Brings the window to the front of the desktop, as if the user had gone to it.
void BringToFront(QWidget& window);

class InstanceServer final : public QObject {
    Q_OBJECT

public:
    using Serve = std::function<void(const Request&)>;

    // A client that has not sent a whole request within `patience` is dropped.
    explicit InstanceServer(Serve serve, std::chrono::milliseconds patience = std::chrono::seconds(2),
                            QObject* parent = nullptr);

    // Takes the name unless a live window serves it already; a name left
    // behind by a window that was killed is taken over.
    bool Listen(const QString& name);
    // Listens once the window's first frame is out: a later `tervain PATH`
    // can wait that long, the user looking at an empty screen cannot.
    void ListenOnceShown(QWidget& window, const QString& name);
    bool IsListening() const { return server_.isListening(); }

    // More clients than this at once are turned away.
    static constexpr std::size_t MaxClients = 16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Accept();
    void Read(QLocalSocket* client);
    void Drop(QLocalSocket* client);
    // Serves what has arrived, unless a modal box or a popup menu is open:
    // then it waits until that has closed.
    void ServeWaiting();

    Serve serve_;
    std::chrono::milliseconds patience_;
    QLocalServer server_;
    std::unordered_map<QLocalSocket*, std::string> received_;
    std::deque<Request> waiting_;
    QTimer* retry_;
    QString name_;
};

} // namespace tervain
