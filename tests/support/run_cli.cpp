/*
 * Runs the command-line program as a child process with its home redirected, writes its whole
 * stdin at once and then collects its exit code and output. runCli is simply startCli followed by
 * finishCli.
 */
#include "run_cli.h"

#include <QProcess>
#include <QTemporaryDir>

namespace lexora::test {

void startCli(QProcess &process, const QStringList &arguments, const QString &home,
              const QByteArray &input)
{
    // This static folder is created once and shared by every call that passes an empty home.
    static QTemporaryDir testHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEXORA_HOME"), home.isEmpty() ? testHome.path() : home);
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(LEXORA_CLI_PATH));
    process.setArguments(arguments);
    process.start();
    process.write(input);
    process.closeWriteChannel();
}

CliRun finishCli(QProcess &process)
{
    process.waitForFinished(-1);
    CliRun run;
    // Waits with no time limit. A crash or kill gives exitCode -1, because exitCode is only
    // meaningful after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

CliRun runCli(const QStringList &arguments, const QString &home, const QByteArray &input)
{
    QProcess process;
    startCli(process, arguments, home, input);
    return finishCli(process);
}

} // namespace lexora::test
