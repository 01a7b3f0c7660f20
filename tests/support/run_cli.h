#pragma once

#include <QByteArray>
#include <QStringList>

class QProcess;

namespace lexora::test {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs lexora-cli with the arguments and waits for it to end; stdin holds input, then ends. Its
// home folder (LEXORA_HOME, where it keeps its instance's folders) is `home`, or else one
// temporary folder for the whole test program, so that tests never write into the user's own.
CliRun runCli(const QStringList &arguments, const QString &home = {},
              const QByteArray &input = {});

// runCli in two halves, for runs side by side: starts lexora-cli in process as runCli does, and
// waits for a started run to end.
void startCli(QProcess &process, const QStringList &arguments, const QString &home = {},
              const QByteArray &input = {});
CliRun finishCli(QProcess &process);

} // namespace lexora::test
