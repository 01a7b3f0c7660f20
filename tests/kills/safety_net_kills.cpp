// Kills at random moments while the safety net works: a writer process changes a database,
// lets the document's AutoRecovery write a recovery copy on its worker after each change and
// saves every second change (keeping a backup), as the program does; this process kills it with
// SIGKILL at a random moment, then checks what is on disk:
// - the database file is the last save or the one under way, byte for byte, and readable;
// - every complete recovery copy and every backup is readable and holds exactly a state the
//   writer had (backups byte for byte the file of an earlier save);
// - no file anywhere holds a word of the database, or of its included file, in plain text when
//   it is encrypted.
// Then the writer goes on from the file as the kill left it, and the next kill follows.
//
//   safety_net_kills [--kills N] [--items N] [--longest-ms N] [--plain | --compatible] [--folder DIR]
//
// The database is encrypted strongly, with --compatible with the compatible cipher.
//
// Without --folder the run works in a temporary folder and removes it. Exit code 0 when every
// check held; 1 with the failed checks on stderr. Under ./test a short run; the full run (100
// kills, 100,000 items, about 100 MB) is tools/safety-net-kills.sh.

#include "database/file_format.h"
#include "database/model.h"
#include "database/node_path.h"
#include "database/open_database.h"
#include "document/auto_recovery.h"
#include "document/backups.h"
#include "document/document.h"
#include "document/recovery_copies.h"
#include "support/database_fixtures.h"
#include "support/error.h"
#include "support/progress.h"
#include "support/user_prompt.h"

#include "support/sample_databases.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>

using namespace lexora;

namespace {

const QByteArray kPassword = "kill-run";
// The bytes of the database's included file.
const QByteArray kAttachedSecret = QByteArray("Anhang-Geheimnis-4711 ").repeated(2000);
const char kCounterPrefix[] = "Stand-";
constexpr int kBackupsKept = 3;

// Answers every question with Yes and every password request with the run's password.
class RunPrompt : public UserPrompt {
public:
    void message(Icon, const QString &, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    Answer question(const QString &, const QString &, Buttons, Icon) override { return Answer::Yes; }
    QByteArray password(const QString &, const QString &) override { return kPassword; }
};

struct Run {
    QString folder; // ends with '/'
    int items = 2000;
    bool encrypted = true;
    EncryptionMode mode = EncryptionMode::Strong;

    // How the writer is told the run's encryption.
    QString encryptionArgument() const
    {
        return !encrypted ? QStringLiteral("--plain")
               : mode == EncryptionMode::Compatible ? QStringLiteral("--compatible") : QString();
    }

    QString file() const { return folder + QStringLiteral("notizen.lxd"); }
    QString log() const { return folder + QStringLiteral("log"); }
    QString recoveryFolder() const { return folder + QStringLiteral("Recovery/"); }
    QString backupsFolder() const { return folder + QStringLiteral("Backups/"); }
};

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The top-level key whose name carries the writer's change counter.
template <typename DatabaseT>
auto *counterKey(DatabaseT &db)
{
    auto &top = db.topLevel();
    for (int i = 0; i < top.childCount(); ++i)
        if (top.child(i)->name().startsWith(kCounterPrefix))
            return top.child(i);
    return static_cast<decltype(top.child(0))>(nullptr);
}

// The database every state derives from: the sample items and the counter key at 0.
void fillStartDatabase(Database &db, const Run &run)
{
    bench::fillItemDatabase(db, run.items);
    db.topLevel().appendChild(Text(kCounterPrefix) + '0');
    db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"anhang.txt", kAttachedSecret}));
    db.Encrypted = run.encrypted;
    db.Encryption = run.mode;
    db.Password = SecretBytes(kPassword);
}

// ---------------------------------------------------------------------------------------------
// The writer.

int write(const Run &run, int counter)
{
    QFile log(run.log());
    if (!log.open(QIODevice::Append))
        return 2;
    auto note = [&log](const QByteArray &line) {
        log.write(line + '\n');
        log.flush();
    };
    RunPrompt prompt;
    NoProgress progress;
    Document document(run.folder + QStringLiteral("files/"), "kills", prompt, progress);
    document.setSortCriteria({});
    document.setBackups(Backups(run.backupsFolder(), kBackupsKept));
    if (document.open(run.file()) != Document::OpenResult::Opened)
        return 2;
    // What the last run left is a complete save, whether or not that run lived to log it.
    const Text opened = counterKey(document.database())->name();
    note("saved " + opened.mid(int(sizeof kCounterPrefix) - 1) + ' ' + sha256Of(run.file()));
    AutoRecovery recovery(document, RecoveryCopies(run.recoveryFolder()), 1);
    recovery.setInterval(std::chrono::milliseconds(1), std::chrono::milliseconds(0));
    std::printf("ready\n");
    std::fflush(stdout);

    for (;; ++counter) {
        const QByteArray name = kCounterPrefix + QByteArray::number(counter);
        note("change " + QByteArray::number(counter));
        document.renameNode(document.findNode(NodePath(*counterKey(document.database()))), name);
        QEventLoop loop;
        QObject::connect(&recovery, &AutoRecovery::copyWritten, &loop, &QEventLoop::quit);
        QObject::connect(&recovery, &AutoRecovery::copyFailed, &loop, [&](const QString &message) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            loop.exit(1);
        });
        if (loop.exec() != 0)
            return 2;
        note("copy " + QByteArray::number(counter));
        if (counter % 2 == 0) {
            note("saving " + QByteArray::number(counter));
            if (!document.save([] { return std::nullopt; }))
                return 2;
            note("saved " + QByteArray::number(counter) + ' ' + sha256Of(run.file()));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The checks.

// What the writer's log says it did.
struct Log {
    int lastChange = 0;
    int lastSaving = 0;
    int lastSaved = 0;
    QByteArray lastSavedSha;
    std::map<int, QByteArray> saved; // counter -> the file's hash after that save

    static Log read(const Run &run)
    {
        Log log;
        QFile file(run.log());
        if (!file.open(QIODevice::ReadOnly))
            return log;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 2)
                continue;
            const int counter = words[1].toInt();
            if (words[0] == "change")
                log.lastChange = counter;
            else if (words[0] == "saving")
                log.lastSaving = counter;
            else if (words[0] == "saved" && words.size() == 3) {
                log.lastSaved = counter;
                log.lastSavedSha = words[2];
                log.saved[counter] = words[2];
            }
        }
        return log;
    }
};

class Checks {
public:
    Checks(const Run &run, std::string baseline) : m_run(run), m_baseline(std::move(baseline)) {}

    // The counter of the state the file holds, when it holds exactly one of the writer's.
    std::optional<int> stateOf(const QString &path, const char *what)
    {
        Database db;
        db.IncludedFilesFolder = m_run.folder + QStringLiteral("checked-files/");
        RunPrompt prompt;
        NoProgress progress;
        try {
            if (OpenDatabase(db, path, prompt, progress) != LoadResult::Read) {
                fail(what, path, "was not opened");
                return std::nullopt;
            }
        } catch (const Error &e) {
            fail(what, path, qPrintable(e.message()));
            return std::nullopt;
        }
        Node *key = counterKey(db);
        if (!key) {
            fail(what, path, "has no counter key");
            return std::nullopt;
        }
        bool ok = false;
        const int counter = key->name().mid(int(sizeof kCounterPrefix) - 1).toInt(&ok);
        key->setName(Text(kCounterPrefix) + '0');
        db.CurrentFileName.clear();
        if (!ok || test::describeDatabase(db) != m_baseline) {
            fail(what, path, "holds no state the writer had");
            return std::nullopt;
        }
        return counter;
    }

    void check(const Log &log)
    {
        // The file: the last save, or the save under way when the kill came.
        const std::optional<int> file = stateOf(m_run.file(), "database file");
        if (file && *file != log.lastSaved && !(*file == log.lastSaving && log.lastSaving > log.lastSaved))
            fail("database file", m_run.file(), "is neither the last save nor the one under way");
        if (file && *file == log.lastSaved && !log.lastSavedSha.isEmpty()
            && sha256Of(m_run.file()) != log.lastSavedSha)
            fail("database file", m_run.file(), "differs from the bytes of its save");

        // Recovery copies: any complete one holds a state the writer had.
        for (const QFileInfo &copy : QDir(m_run.recoveryFolder()).entryInfoList({QStringLiteral("*.lxd")}, QDir::Files)) {
            const std::optional<int> state = stateOf(copy.filePath(), "recovery copy");
            if (state && *state > log.lastChange)
                fail("recovery copy", copy.filePath(), "holds a state never made");
            ++m_copiesChecked;
        }

        // Backups: each the bytes of an earlier save (or of the start database).
        for (const Backups::Backup &backup : Backups(m_run.backupsFolder(), kBackupsKept).all()) {
            const std::optional<int> state = stateOf(backup.path, "backup");
            if (!state)
                continue;
            const auto saved = log.saved.find(*state);
            if (*state != 0 && (saved == log.saved.end() || saved->second != sha256Of(backup.path)))
                fail("backup", backup.path, "is not the bytes of a save");
            ++m_backupsChecked;
        }

        if (m_run.encrypted)
            checkNoPlainText();
    }

    // A word of the items' code: found in a plain save, never in any file of an encrypted run.
    static QByteArray plainWord()
    {
        Database db;
        bench::fillItemDatabase(db, 2);
        const Node *item = db.preorder().back();
        return item->item()->Code.mid(0, 48);
    }
    // Which of the two the file holds in plain text: the items' word, the included file's bytes.
    static std::pair<bool, bool> plainTextIn(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {false, false};
        const QByteArray bytes = file.readAll();
        return {bytes.contains(plainWord()), bytes.contains(kAttachedSecret.left(64))};
    }
    static bool holdsPlainWord(const QString &path)
    {
        const auto [word, attached] = plainTextIn(path);
        return word || attached;
    }

    void checkNoPlainText()
    {
        QDirIterator files(m_run.folder, QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path != m_run.log() && holdsPlainWord(path))
                fail("plain text", path, "holds the database's text unencrypted");
        }
    }

    int failures() const { return m_failures; }
    int copiesChecked() const { return m_copiesChecked; }
    int backupsChecked() const { return m_backupsChecked; }

private:
    void fail(const char *what, const QString &path, const char *why)
    {
        std::fprintf(stderr, "FAILED: %s %s %s\n", what, qPrintable(path), why);
        ++m_failures;
    }

    const Run &m_run;
    std::string m_baseline;
    int m_failures = 0;
    int m_copiesChecked = 0;
    int m_backupsChecked = 0;
};

// ---------------------------------------------------------------------------------------------
// The run.

int killRun(const Run &run, int kills, int longestMs)
{
    {
        Database start;
        fillStartDatabase(start, run);
        NoProgress progress;
        // The check for plain text must be able to fail: a plain save holds the word.
        const QString plain = run.folder + QStringLiteral("plain-sample.lxd");
        const bool encrypted = start.Encrypted;
        start.Encrypted = false;
        SaveDatabase(start, plain, false, progress);
        if (Checks::plainTextIn(plain) != std::pair(true, true)) {
            std::fprintf(stderr, "the words of the check are not in a plain save\n");
            return 1;
        }
        QFile::remove(plain);
        start.Encrypted = encrypted;
        SaveDatabase(start, run.file(), false, progress);
    }
    Database baselineDb;
    fillStartDatabase(baselineDb, run);
    Checks checks(run, test::describeDatabase(baselineDb));

    QRandomGenerator random(QRandomGenerator::global()->generate());
    int killedInSave = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const Log before = Log::read(run);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--write"), run.folder, QStringLiteral("--from"),
                      QString::number(before.lastChange + 1), QStringLiteral("--items"),
                      QString::number(run.items), run.encryptionArgument()});
        if (!writer.waitForReadyRead(600000) || !writer.readLine().startsWith("ready")) {
            std::fprintf(stderr, "the writer did not start (kill %d)\n", kill);
            return 1;
        }
        QThread::msleep(random.bounded(longestMs + 1));
        if (writer.state() != QProcess::Running) {
            std::fprintf(stderr, "the writer ended by itself (kill %d)\n", kill);
            return 1;
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished(-1);
        const Log log = Log::read(run);
        killedInSave += log.lastSaving > log.lastSaved;
        checks.check(log);
        std::printf("kill %3d after change %d: %d failed checks so far\n", kill + 1, log.lastChange,
                    checks.failures());
        std::fflush(stdout);
    }
    std::printf("%d kills (%d during a save), %d recovery copies and %d backups checked, %d failed "
                "checks\n",
                kills, killedInSave, checks.copiesChecked(), checks.backupsChecked(), checks.failures());
    return checks.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Run run;
    int kills = 10;
    int longestMs = 2000;
    QString writeFolder;
    QString folder;
    int from = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--kills")) kills = next.toInt(), ++i;
        else if (a == QLatin1String("--items")) run.items = next.toInt(), ++i;
        else if (a == QLatin1String("--longest-ms")) longestMs = next.toInt(), ++i;
        else if (a == QLatin1String("--folder")) folder = next, ++i;
        else if (a == QLatin1String("--write")) writeFolder = next, ++i;
        else if (a == QLatin1String("--from")) from = next.toInt(), ++i;
        else if (a == QLatin1String("--plain")) run.encrypted = false;
        else if (a == QLatin1String("--compatible")) run.mode = EncryptionMode::Compatible;
        else if (!a.isEmpty()) {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    if (!writeFolder.isEmpty()) {
        run.folder = writeFolder;
        return write(run, from);
    }
    QTemporaryDir temporary;
    run.folder = QDir(folder.isEmpty() ? temporary.path() : folder).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(run.folder))
        return 2;
    return killRun(run, kills, longestMs);
}
