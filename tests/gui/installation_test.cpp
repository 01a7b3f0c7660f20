// "cmake --install" into a folder of its own: the installed files are where the desktop looks
// for them and pass its validators, the installed programs run, and the installed desktop
// program writes nothing below $XDG_DATA_HOME/applications (a program started from its build
// folder does, which shows that the check can fail) and takes its templates from its prefix.
#include "database/default_database.h"
#include "database/file_format.h"
#include "support/database_fixtures.h"
#include "support/progress.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace lexora;
using namespace lexora::test;

namespace {

// Exit code and merged output of one finished tool; exitCode stays -1 when the tool did not end
// normally, for instance after being killed.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Waits up to 300000 ms (five minutes) for the tool and kills it if it is still running. A killed
// tool ends with a crash status, so its exit code reads -1. Output is read only after the wait, so
// the result holds everything the tool printed.
ToolRun run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merging stderr into stdout puts a validator's or cmake's complaints into the failure message
    // that follows a failed check.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(300000))
        process.kill();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// Whether a visible window whose title starts with "Lexora" shows within the time.
bool mainWindowShows(QProcess &program)
{
    // Polls about every 250 ms for at most 60 s. The loop ends early if the program exits, so a
    // program that crashes fails at once rather than after a minute. xdotool's search exits with 0
    // only when it matched a window.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && program.state() == QProcess::Running) {
        if (run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(program.processId()),
                                             QStringLiteral("--name"), QStringLiteral("^Lexora")})
                .exitCode
            == 0)
            return true;
        QThread::msleep(250);
    }
    return false;
}

// Starts the desktop program with home as the user's data and configuration folders, waits for
// its main window and ends it as the system would; the files below home/data/applications.
QStringList desktopEntriesWrittenBy(const QString &program, const QString &home)
{
    QProcess lexora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without LEXORA_HOME the program has to take its folders from the XDG variables, which all
    // point below home, so each run starts from empty folders of its own.
    env.remove(QStringLiteral("LEXORA_HOME"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    lexora.setProcessEnvironment(env);
    lexora.start(program, {});
    // EXPECT rather than ASSERT because the function returns a value; a failed start is reported
    // and the listing is still returned.
    EXPECT_TRUE(lexora.waitForStarted(20000));
    EXPECT_TRUE(mainWindowShows(lexora)) << program.toStdString();
    ::kill(pid_t(lexora.processId()), SIGTERM);
    EXPECT_TRUE(lexora.waitForFinished(30000));
    EXPECT_EQ(lexora.exitCode(), 0);
    // Only file names are listed; a folder that was never created gives an empty list.
    return QDir(home + QStringLiteral("/data/applications")).entryList(QDir::Files);
}

TEST(Installation, InstalledFilesAndProgramsWorkAndRegisterNothingPerUser)
{
    // Removing the temporary folder at the end of the test also removes the prefix and both homes.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    const ToolRun install = run(QStringLiteral(LEXORA_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(LEXORA_BUILD_DIR),
                             QStringLiteral("--prefix"), prefix});
    // Nothing after this can be checked without an installation, so a failed install stops the
    // test.
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QString id = QStringLiteral(LEXORA_APP_ID);
    // QFileInfo reports size 0 for a missing file, so this catches both missing and empty files.
    for (const QString &file :
         {QStringLiteral("bin/lexora"), QStringLiteral("bin/lexora-cli"),
          QStringLiteral("share/applications/") + id + QStringLiteral(".desktop"),
          QStringLiteral("share/metainfo/") + id + QStringLiteral(".metainfo.xml"),
          QStringLiteral("share/mime/packages/lexora.xml"),
          QStringLiteral("share/icons/hicolor/scalable/apps/lexora.svg"),
          QStringLiteral("share/icons/hicolor/48x48/apps/lexora.png"),
          QStringLiteral("share/icons/hicolor/128x128/apps/lexora.png"),
          QStringLiteral("share/man/man1/lexora.1.gz"), QStringLiteral("share/man/man1/lexora-cli.1.gz"),
          QStringLiteral("share/bash-completion/completions/lexora-cli"),
          QStringLiteral("share/lexora/Default.lxd"), QStringLiteral("share/doc/lexora/copyright"),
          QStringLiteral("share/doc/lexora/benutzerhandbuch.md")})
        EXPECT_TRUE(QFileInfo(prefix + u'/' + file).size() > 0) << file.toStdString();
    EXPECT_EQ(readFileBytes(prefix + QStringLiteral("/share/lexora/Default.lxd")), DefaultDatabaseBytes());

    const ToolRun desktop = run(QStringLiteral("desktop-file-validate"),
                            {prefix + QStringLiteral("/share/applications/") + id + QStringLiteral(".desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
    // The validator can print hints while still exiting with 0, so empty output is demanded as
    // well.
    EXPECT_EQ(desktop.output, QString());
    // --no-net keeps the validation offline.
    const ToolRun appstream = run(QStringLiteral("appstreamcli"),
                              {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               prefix + QStringLiteral("/share/metainfo/") + id + QStringLiteral(".metainfo.xml")});
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();

    // The installed command-line program's "new" must produce a database identical to the built-in
    // default.
    const ToolRun created = run(prefix + QStringLiteral("/bin/lexora-cli"),
                            {QStringLiteral("new"), dir.filePath(QStringLiteral("neu.lxd"))});
    EXPECT_EQ(created.exitCode, 0) << created.output.toStdString();
    EXPECT_EQ(readFileBytes(dir.filePath(QStringLiteral("neu.lxd"))), DefaultDatabaseBytes());

    // Templates a packager changed: the built-in ones with one more CSS template.
    const QString packaged = prefix + QStringLiteral("/share/lexora/Default.lxd");
    // The installed template file is changed, so its contents differ from the built-in bytes. This
    // is what lets the later checks tell whether a program copies its templates from the prefix or
    // writes its built-in ones.
    Database templates;
    ScriptedPrompt prompt;
    NoProgress progress;
    ASSERT_EQ(LoadDatabase(templates, packaged, lpAll, prompt, progress), LoadResult::Read);
    templates.CSSTemplates.push_back(std::make_unique<TTemplate>(TTemplate{"Paket", "p{}", ""}));
    SaveDatabase(templates, packaged, false, progress);

    const QString installedHome = dir.filePath(QStringLiteral("installed"));
    // The installed program leaves data/applications empty, and its per-user template copy equals
    // the changed packaged file.
    EXPECT_EQ(desktopEntriesWrittenBy(prefix + QStringLiteral("/bin/lexora"), installedHome), QStringList());
    EXPECT_EQ(readFileBytes(installedHome + QStringLiteral("/data/Lexora/Templates/Default.lxd")),
              readFileBytes(packaged));

    const QString buildHome = dir.filePath(QStringLiteral("build"));
    // The program started from its build folder does write lexora.desktop and the built-in
    // templates, which shows that both checks above can fail.
    EXPECT_TRUE(desktopEntriesWrittenBy(QStringLiteral(LEXORA_APP_PATH), buildHome)
                    .contains(QStringLiteral("lexora.desktop")));
    EXPECT_EQ(readFileBytes(buildHome + QStringLiteral("/data/Lexora/Templates/Default.lxd")), DefaultDatabaseBytes());
}

} // namespace
