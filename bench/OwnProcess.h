#pragma once

// A baseline measured in a process of its own: this benchmark run again
// with other arguments, so that nothing the program under test sets up for
// the whole process (screen-reader hooks, styles, fonts, caches warmed by
// its windows) reaches the baseline.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace tervain::bench {

// The lines the run printed; a failed run ends the benchmark.
inline QStringList RunInOwnProcess(const QStringList& arguments)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(), arguments);
    if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        std::fprintf(stderr, "baseline run %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        std::exit(2);
    }
    return QString::fromLocal8Bit(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace tervain::bench
