#pragma once

// The status line along the bottom of the window: one panel across its
// whole width with the selected item's path, and a left click on it.

#include <QStatusBar>

class QLabel;

namespace tervain {

class StatusLine final : public QStatusBar {
    Q_OBJECT

public:
    // The panel's text before the first selection, as designed.
    static QString InitialText();

    explicit StatusLine(QWidget* parent);

    // The status bar's only panel.
    QLabel* Panel = nullptr;

    // Until the first selection the panel shows its designed text, which
    // means nothing read aloud: screen readers get rowPath, the path of the
    // row the outline is on. Afterwards they read the panel's text.
    void NameForScreenReaders(const QString& rowPath);

signals:
    // A left click, pressed and released on the line.
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tervain
