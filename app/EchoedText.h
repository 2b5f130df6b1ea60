#pragma once

// Text from outside (an argument, a path) echoed in a message: a control
// character would be obeyed by the terminal rather than shown, a format
// character such as U+202E would turn the rest of the line around, and a
// huge argument would bury the message.

#include <QString>
#include <QStringView>

namespace tervain {

// Every control and format character (Unicode categories Cc and Cf), and
// the line and paragraph separators, is a "?", except a tab, which stands for the blank it shows as; at most
// EchoedLength characters are kept, and "..." then marks the cut.
QString Echoed(QStringView text);

inline constexpr qsizetype EchoedLength = 200;

} // namespace tervain
