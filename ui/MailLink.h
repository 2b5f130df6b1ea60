#pragma once

#include <QString>

#include <functional>

class QObject;

namespace tervain {

// The author's contact address, fixed when the program is configured.
QString AuthorAddress();

// The mailto text exactly as handed to the desktop; blanks and the comma stay
// unencoded here, QUrl encodes the blanks on the way out.
QString MailLinkText(const QString& address);

// Hands the mail link to the desktop. failed runs, unless context is gone by
// then, when no mail program could be started: at once, or once the
// desktop's launcher has finished and reported a failure.
void OpenMailLink(const QString& address, QObject* context, std::function<void()> failed);

} // namespace tervain
