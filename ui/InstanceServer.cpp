#include "InstanceServer.h"

#include "LockWatch.h"
#include "Socket.h"

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace tervain {
namespace {

// How often a window that is not serving looks at the lock, when the system
// will not tell it of changes.
constexpr int ClaimRetryMs = 1000;
// How often a serving window makes sure its socket is still at its name.
constexpr int KeepNameMs = 1000;
// How often a waiting request checks whether the modal box has closed.
constexpr int ServeRetryMs = 100;

std::unique_ptr<QSocketNotifier> Watching(int fd, QObject* parent)
{
    return std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read, parent);
}

// Closes the popup menus as a click elsewhere would, innermost first.
void ClosePopups()
{
    for (QWidget* last = nullptr; QWidget* popup = QApplication::activePopupWidget();) {
        if (popup == last)
            break;
        popup->close();
        last = popup;
    }
}

} // namespace

void BringToFront(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

InstanceServer::InstanceServer(Serve serve, RequestServer::Limits limits, QObject* parent)
    : QObject(parent), serve_(std::move(serve)), server_(limits), expiry_(new QTimer(this)),
      retryServe_(new QTimer(this)), retryClaim_(new QTimer(this)), keepName_(new QTimer(this))
{
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, &InstanceServer::DropExpired);
    retryServe_->setInterval(ServeRetryMs);
    connect(retryServe_, &QTimer::timeout, this, &InstanceServer::ServeWaiting);
    retryClaim_->setInterval(ClaimRetryMs);
    connect(retryClaim_, &QTimer::timeout, this, &InstanceServer::LockChanged);
    keepName_->setInterval(KeepNameMs);
    connect(keepName_, &QTimer::timeout, this, &InstanceServer::KeepName);
}

// A socket removed while the window runs would send every later caller to
// a window of its own, after its whole wait.
void InstanceServer::KeepName()
{
    if (!server_.NameGone())
        return;
    listening_.reset();
    server_.KeepName();
    WatchListening();
}

void InstanceServer::WatchListening()
{
    listening_ = Watching(server_.ListeningFd(), this);
    connect(listening_.get(), &QSocketNotifier::activated, this, &InstanceServer::Accept);
}

// The notifiers go before the descriptors they watch are closed.
InstanceServer::~InstanceServer()
{
    clients_.clear();
    listening_.reset();
    watching_.reset();
}

void InstanceServer::Listen(const FoundPlace& place)
{
    place_ = place;
    Claim();
}

void InstanceServer::ListenOnceShown(QWidget& window, FoundPlace place)
{
    place_ = std::move(place);
    window.installEventFilter(this);
}

bool InstanceServer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Once this paint has gone out.
        QTimer::singleShot(0, this, &InstanceServer::Claim);
    }
    return false;
}

void InstanceServer::Tell(const std::string& problem)
{
    if (told_)
        return;
    told_ = true;
    std::fprintf(stderr, "tervain: %s; this window takes no requests from other tervain processes\n",
                 Shown(problem).c_str());
}

void InstanceServer::Claim()
{
    if (!place_.Where) {
        Tell(place_.Problem);
        return;
    }
    switch (server_.TryClaim(*place_.Where)) {
    case RequestServer::Claim::Serving:
        watching_.reset();
        watch_.reset();
        retryClaim_->stop();
        WatchListening();
        keepName_->start();
        break;
    case RequestServer::Claim::Held:
        WatchLock();
        break;
    case RequestServer::Claim::NotASocket:
        Tell(place_.Where->Socket + " is not a socket");
        break;
    case RequestServer::Claim::Failed:
        Tell("cannot listen at " + place_.Where->Socket);
        break;
    }
}

void InstanceServer::WatchLock()
{
    if (watch_ || retryClaim_->isActive())
        return;
    watch_ = std::make_unique<LockWatch>(place_.Where->Lock);
    if (watch_->Watching()) {
        watching_ = Watching(watch_->FdToWatch(), this);
        connect(watching_.get(), &QSocketNotifier::activated, this, &InstanceServer::LockChanged);
    } else {
        watch_.reset();
        retryClaim_->start();
    }
    // The serving window may have gone before the watch began.
    if (!LockIsHeld(place_.Where->Lock))
        QTimer::singleShot(0, this, &InstanceServer::Claim);
}

void InstanceServer::LockChanged()
{
    if (watch_ && !watch_->LockMayBeFree())
        return;
    // Looking does not disturb the lock; trying to take it would wake the
    // other waiting windows each time.
    if (!server_.Serving() && !LockIsHeld(place_.Where->Lock))
        Claim();
}

void InstanceServer::Accept()
{
    for (int client : server_.Accept([this](Request request) { Take(std::move(request)); })) {
        auto notifier = Watching(client, this);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, client] { Read(client); });
        clients_.emplace(client, std::move(notifier));
    }
    ArmExpiry();
}

void InstanceServer::Read(int client)
{
    if (!server_.Read(client, [this](Request request) { Take(std::move(request)); }))
        Drop(client);
}

void InstanceServer::Drop(int client)
{
    if (clients_.erase(client) > 0)
        server_.Close(client);
    ArmExpiry();
}

void InstanceServer::DropExpired()
{
    for (int client : server_.Expired())
        Drop(client);
    ArmExpiry();
}

void InstanceServer::ArmExpiry()
{
    const std::optional<RequestServer::Clock::time_point> next = server_.NextExpiry();
    if (!next) {
        expiry_->stop();
        return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*next - RequestServer::Clock::now()).count();
    expiry_->start(static_cast<int>(std::max<decltype(left)>(left, 0)));
}

void InstanceServer::Take(Request request)
{
    // Only the newest is kept: the user asked for it last. It is served
    // once this turn of the event loop is over, so that many requests in one
    // turn cost the window one reveal.
    waiting_ = std::move(request);
    if (!serveQueued_) {
        serveQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            serveQueued_ = false;
            ServeWaiting();
        }, Qt::QueuedConnection);
    }
}

void InstanceServer::ServeWaiting()
{
    if (!waiting_ || QApplication::activeModalWidget()) {
        if (waiting_)
            retryServe_->start();
        else
            retryServe_->stop();
        return;
    }
    retryServe_->stop();
    ClosePopups();
    const Request request = std::move(*waiting_);
    waiting_.reset();
    serve_(request);
}

} // namespace tervain
