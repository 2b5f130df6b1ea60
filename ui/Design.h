#pragma once

// The window's fonts and colours as it was designed, whatever the desktop's
// theme says.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace tervain::design {

// The second family stands in where the first is not installed.
inline QFont Font(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

inline const QStringList ComicSans{QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")};
inline const QStringList CourierNew{QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")};

inline const QColor Lime(0, 255, 0);
inline const QColor Green(0, 128, 0);
// Disabled text as the window was designed, not as the desktop theme has it:
// the lime status text stays readable on it.
inline const QColor GrayText(109, 109, 109);

inline void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace tervain::design
