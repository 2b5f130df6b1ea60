#pragma once

// Says a short text to screen readers without showing anything: what a key
// did where the focus stays put (the version boxes' Alt keys, copying the
// path). An invisible notification of the window, shown anew for each text;
// screen readers read a notification as it appears.

#include <QString>

#include <functional>

class QWidget;

namespace tervain {

class NoticeInterface;

class SpokenNotice {
public:
    explicit SpokenNotice(QWidget& window);
    ~SpokenNotice();
    SpokenNotice(const SpokenNotice&) = delete;
    SpokenNotice& operator=(const SpokenNotice&) = delete;

    // Nothing happens while no assistive technology listens.
    void Say(const QString& text);

    // Hears every text said from now on, listening or not; none to stop.
    // What the window says can be followed without a screen reader.
    using Listener = std::function<void(const QString&)>;
    static void Overhear(Listener listener);

private:
    QWidget& window_;
    NoticeInterface* notice_ = nullptr;
};

} // namespace tervain
