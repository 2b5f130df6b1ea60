#include "StatusLine.h"

#include <QLabel>
#include <QMouseEvent>

namespace tervain {

QString StatusLine::InitialText()
{
    return QStringLiteral("ShowItem");
}

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(25);
    setToolTip(QStringLiteral("left click copies content to clipboard"));
    Panel = new QLabel(InitialText(), this);
    Panel->setObjectName(QStringLiteral("StatusPanel"));
    Panel->setTextFormat(Qt::PlainText);
    // The bar's last panel reaches its right edge at any width, as on the
    // platform the window was designed on; the panel's designed width (250)
    // would only place panels to its right. A long path is cut at the edge
    // rather than widening the window.
    Panel->setSizePolicy(QSizePolicy::Ignored, Panel->sizePolicy().verticalPolicy());
    // Clicks on the panel count as clicks on the bar.
    Panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    addWidget(Panel, 1);
}

void StatusLine::NameForScreenReaders(const QString& rowPath)
{
    if (Panel->text() == InitialText())
        Panel->setAccessibleName(rowPath);
    else if (!Panel->accessibleName().isEmpty())
        Panel->setAccessibleName(QString());
}

// Accepting the press makes the bar receive the matching release.
void StatusLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QStatusBar::mousePressEvent(event);
}

void StatusLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    else
        QStatusBar::mouseReleaseEvent(event);
}

} // namespace tervain
