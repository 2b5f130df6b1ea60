#include "MailLink.h"

namespace tervain {

QString AuthorAddress()
{
    return QStringLiteral(TERVAIN_AUTHOR_ADDRESS);
}

QString MailLinkText(const QString& address)
{
    return QStringLiteral("mailto:") + address
           + QStringLiteral("?subject=Tervain-Response&body=Hi Dovric, this is my comment:");
}

} // namespace tervain
