// The desktop program asked to end by the system (SIGTERM, SIGHUP, SIGINT): it ends with its
// closing work, without a question: the settings are written and no lock file of its instance
// stays behind; also while a question of the start is still up.
#include "database/model.h"
#include "document/recovery_copies.h"
#include "support/database_fixtures.h"
#include "support/run_cli.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The desktop program in a home of its own, up far enough to hold its instance's lock.
class RunningProgram {
public:
    RunningProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LEXORA_HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        lexora.setProcessEnvironment(env);
    }
    QString path(const char *name) const { return home.filePath(QString::fromUtf8(name)); }
    void start()
    {
        lexora.start(LEXORA_APP_PATH, {});
        ASSERT_TRUE(lexora.waitForStarted(20000));
        // The instance holds its number once the program is up; its window shows just after.
        const QString lock = path("Included Files/1.lock");
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(lock) && waited.elapsed() < 30000)
            QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(lock));
        QThread::msleep(3000);
        ASSERT_EQ(lexora.state(), QProcess::Running);
    }
    // Presses keys as a user does (xdotool through XTEST): they go to the window that has the
    // focus, such as the question of the start; or first gives the focus to the window whose
    // title starts with `title`, as a click into it would.
    static void press(const char *keys, const char *title = nullptr)
    {
        if (title) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--name"),
                                         QStringLiteral("^") + QString::fromUtf8(title),
                                         QStringLiteral("windowfocus"), QStringLiteral("--sync")}),
                      0);
        }
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                    {QStringLiteral("key"), QString::fromLatin1(keys)}),
                  0);
        QThread::msleep(1000);
    }
    // Sends the signal and expects the closing work: a normal end, and no lock file, record or
    // folder of the instance left.
    void endBy(int signalNumber)
    {
        ::kill(pid_t(lexora.processId()), signalNumber);
        ASSERT_TRUE(lexora.waitForFinished(30000)) << "the program ends";
        EXPECT_EQ(lexora.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(lexora.exitCode(), 0);
        EXPECT_EQ(QDir(path("Included Files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }

    QTemporaryDir home;
    QProcess lexora;
};

struct Signal {
    const char *name;
    int number;
};

TEST(AppTermination, TheProgramEndsWithItsClosingWork)
{
    for (const Signal s : {Signal{"SIGTERM", SIGTERM}, Signal{"SIGHUP", SIGHUP}, Signal{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(s.name);
        RunningProgram program;
        ASSERT_NO_FATAL_FAILURE(program.start());
        const QString settings = program.path("Settings.ini");
        const QDateTime settingsBefore = QFileInfo(settings).lastModified();
        ASSERT_NO_FATAL_FAILURE(program.endBy(s.number));
        ASSERT_TRUE(QFileInfo::exists(settings));
        EXPECT_TRUE(!settingsBefore.isValid() || QFileInfo(settings).lastModified() > settingsBefore)
            << "the settings are written at the end";
    }
}

TEST(AppTermination, ASignalWhileTheStartAsksAboutARecoveryCopyEndsTheProgramAndKeepsTheCopy)
{
    RunningProgram program;
    const lexora::RecoveryCopies copies(program.path("state/Lexora/Recovery/"));
    lexora::Database db;
    lexora::test::buildVariedDatabase(db);
    copies.write(db, 7);
    ASSERT_EQ(copies.pending().size(), 1u);

    ASSERT_NO_FATAL_FAILURE(program.start()); // the question about the copy is up now
    ASSERT_NO_FATAL_FAILURE(program.endBy(SIGTERM));
    ASSERT_EQ(copies.pending().size(), 1u) << "an unanswered question keeps the copy";
}

// The database in a file as lexora-cli reads it, its tree in the program's default order.
QByteArray dump(const QString &file)
{
    const lexora::test::CliRun run = lexora::test::runCli(
        {QStringLiteral("dump"), file, QStringLiteral("--sort"), QStringLiteral("default")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

TEST(AppTermination, UnsavedChangesOutliveASignalAndTheNextStartRestoresTheExactTree)
{
    RunningProgram program;
    const QString file = program.path("notizen.lxd");
    ASSERT_EQ(lexora::test::runCli({QStringLiteral("new"), file}).exitCode, 0);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
    ASSERT_TRUE(saved.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    saved.close();
    // Changes to the file that were never saved: a recovery copy of them waits.
    const lexora::RecoveryCopies copies(program.path("state/Lexora/Recovery/"));
    lexora::Database changed;
    lexora::test::buildVariedDatabase(changed);
    changed.CurrentFileName = file;
    copies.write(changed, 1);
    ASSERT_EQ(copies.pending().size(), 1u);
    const QByteArray tree = dump(copies.pending()[0].path);
    ASSERT_FALSE(tree.isEmpty());
    ASSERT_NE(dump(file), tree);
    const QDateTime planted = copies.pending()[0].written;

    // "Ja" takes the changes back into the program, still unsaved; a signal ends it, and the
    // program leaves its own copy of them.
    ASSERT_NO_FATAL_FAILURE(program.start());
    ASSERT_NO_FATAL_FAILURE(program.press("Return"));
    ASSERT_NO_FATAL_FAILURE(program.endBy(SIGTERM));
    ASSERT_EQ(copies.pending().size(), 1u);
    EXPECT_GT(copies.pending()[0].written, planted) << "written at the end";
    EXPECT_EQ(dump(copies.pending()[0].path), tree);

    // The next start offers them again; "Ja" and Strg+S put them into the file, exactly.
    ASSERT_NO_FATAL_FAILURE(program.start());
    ASSERT_NO_FATAL_FAILURE(program.press("Return"));
    // Strg+S again while the program may still be busy opening the copy.
    const QDateTime unsaved = QFileInfo(file).lastModified();
    for (int tries = 0; tries < 5 && QFileInfo(file).lastModified() == unsaved; ++tries)
        ASSERT_NO_FATAL_FAILURE(program.press("ctrl+s", "Lexora - "));
    ASSERT_NO_FATAL_FAILURE(program.endBy(SIGTERM));
    EXPECT_EQ(dump(file), tree);
    EXPECT_EQ(QDir(program.path("state/Lexora/Recovery")).entryList(QDir::Files), QStringList())
        << "the save has removed the copy";
}

} // namespace
