#include "MailLink.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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

void OpenMailLink(const QString& address, QObject* context, std::function<void()> failed)
{
    const QUrl link(MailLinkText(address));
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Qt only learns whether xdg-open could be started, not whether it found
    // a mail program; running it ourselves tells us how it ended. The link
    // is its one argument, and no shell sees it.
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!launcher.isEmpty()) {
        // Not owned by the window: a launcher that waits for the mail
        // program must not be killed when the browser closes first.
        auto* process = new QProcess;
        QObject::connect(process, &QProcess::finished, context,
                         [failed](int exitCode, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || exitCode != 0)
                                 failed();
                         });
        QObject::connect(process, &QProcess::errorOccurred, context, [failed](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failed();
        });
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                process->deleteLater();
        });
        process->start(launcher, {QString::fromLatin1(link.toEncoded())});
        return;
    }
#endif
    if (!QDesktopServices::openUrl(link))
        failed();
}

} // namespace tervain
