#pragma once

// One window serves the requests of later `tervain PATH` processes of the
// same user on the same display: they hand over their request, wait for the
// window to say it has it, and end instead of opening a second window. The
// channel itself is plain POSIX (handover/); this wires it to the event loop.

#include "Place.h"
#include "Request.h"
#include "RequestServer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace tervain {

class LockWatch;

// Brings the window to the front of the desktop, as if the user had gone to it.
void BringToFront(QWidget& window);

class InstanceServer final : public QObject {
    Q_OBJECT

public:
    using Serve = std::function<void(const Request&)>;

    explicit InstanceServer(Serve serve, RequestServer::Limits limits = {}, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Serves the place when no other window does; else takes it over as soon
    // as the window serving it is gone. Says once on standard error when
    // the place cannot be served at all.
    void Listen(const FoundPlace& place);
    // Listens once the window's first frame is out: a later `tervain PATH`
    // can wait that long, the user looking at an empty screen cannot.
    void ListenOnceShown(QWidget& window, FoundPlace place);
    bool IsListening() const { return server_.Serving(); }
    // Requests taken and not yet served: one at most, the newest.
    bool HasWaiting() const { return waiting_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Claim();
    void WatchLock();
    void WatchListening();
    void KeepName();
    void LockChanged();
    void Accept();
    void Read(int client);
    void Drop(int client);
    void DropExpired();
    void ArmExpiry();
    void Take(Request request);
    // Serves the waiting request unless a modal box is open: then it waits
    // until that has closed.
    void ServeWaiting();
    void Tell(const std::string& problem);

    Serve serve_;
    RequestServer server_;
    FoundPlace place_;
    bool told_ = false;
    std::unique_ptr<QSocketNotifier> listening_;
    std::unordered_map<int, std::unique_ptr<QSocketNotifier>> clients_;
    std::unique_ptr<LockWatch> watch_;
    std::unique_ptr<QSocketNotifier> watching_;
    QTimer* expiry_;
    QTimer* retryServe_;
    QTimer* retryClaim_;
    QTimer* keepName_;
    std::optional<Request> waiting_;
    bool serveQueued_ = false;
};

} // namespace tervain
