#pragma once

#include <QString>

namespace tervain {

// The author's contact address, fixed when the program is configured.
QString AuthorAddress();

// The mailto text exactly as handed to the desktop; blanks and the comma stay
// unencoded here, QUrl encodes the blanks on the way out.
QString MailLinkText(const QString& address);

} // namespace tervain
