#pragma once

// Qt 6.4 tells screen readers that each character of a plain entry is a
// style run of its own that ends where it starts. Orca, which splits a line
// into such runs to choose a voice, then drops the line's last character
// ("dril selected." for a selected "drill"). Here a run without styles
// covers the whole text, as it does in the entry.

class QDBusConnection;
class QDBusMessage;

namespace tervain {

// Answers a reader's question for an entry's style run at an offset, where
// Qt's answer would be an empty run; false for any other message, which Qt
// then answers.
bool AnswerTextRun(const QDBusMessage& message, const QDBusConnection& connection);

} // namespace tervain
