/*
 * Hands short texts to assistive technology through an accessible interface with no widget or
 * QObject of its own. Say passes a text to the static listener first, then, if accessibility is
 * active, stores it in the interface and sends an ObjectShow event for it. The interface is made
 * by the first such call, registered with Qt and reused for later texts until the destructor
 * deletes it by its id.
 */
#include "SpokenNotice.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

namespace tervain {

// No widget stands behind it, so nothing is drawn. Qt 6.4 passes neither an
// alert's role nor its event on to AT-SPI in a form screen readers speak;
// a notification that shows itself they do.
class NoticeInterface final : public QAccessibleInterface {
public:
    explicit NoticeInterface(QWidget& window) : window_(&window) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text which) const override { return which == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

    QString text_;

private:
    QPointer<QWidget> window_;
};

namespace {

SpokenNotice::Listener& Overhearing()
{
    static SpokenNotice::Listener listener;
    return listener;
}

} // namespace

void SpokenNotice::Overhear(Listener listener)
{
    Overhearing() = std::move(listener);
}

SpokenNotice::SpokenNotice(QWidget& window) : window_(window) {}

SpokenNotice::~SpokenNotice()
{
    // Null when nothing was said while accessibility was active. Once registered, the interface
    // belongs to Qt's cache, so it goes through its id and not through delete.
    if (notice_)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(notice_));
}

void SpokenNotice::Say(const QString& text)
{
    if (Overhearing())
        Overhearing()(text);
    if (!QAccessible::isActive())
        return;
    if (!notice_) {
        notice_ = new NoticeInterface(window_);
        QAccessible::registerAccessibleInterface(notice_);
    }
    // The text must be in place before the event goes out, because whoever handles the event asks
    // the interface for its Name.
    notice_->text_ = text;
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace tervain
