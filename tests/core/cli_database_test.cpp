/*
 * Runs the command-line tool through runCli against a database that SetUp saves encrypted into a
 * temporary folder, and checks exit codes, standard output and standard error for the new, dump,
 * resave and render verbs. Each test starts from the fixture's varied database and its password
 * file. Several tests load the tool's output with LoadDatabase and compare describeDatabase text,
 * so the tool is judged against the library's own loading. Error cases expect exit code 1 and a
 * fragment of the error text, and the shared open and save case tables are run through the tool as
 * well.
 */
#include "database/default_database.h"
#include "database/file_format.h"
#include "support/database_fixtures.h"
#include "support/open_save_cases.h"
#include "support/run_cli.h"
#include "support/scripted_prompt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lexora;
using namespace lexora::test;

namespace {

// The varied sample database saved encrypted, and a password file for it.
class CliDatabase : public ::testing::Test {
protected:
    // The included-files folder is set and created before buildVariedDatabase fills db. Encrypted
    // and Password are set only after building, so the file written here needs a password to open.
    void SetUp() override
    {
        db.IncludedFilesFolder = dir.filePath(QStringLiteral("files/"));
        QDir().mkpath(db.IncludedFilesFolder);
        buildVariedDatabase(db);
        db.Encrypted = true;
        db.Password = "Geh\xE4im";
        file = dir.filePath(QStringLiteral("probe.lxd"));
        NoProgress progress;
        // Saved once per test; every test that reads file shares this encrypted copy.
        SaveDatabase(db, file, false, progress);
        passwordFile = dir.filePath(QStringLiteral("pw.txt"));
        // The CRLF line ending and the second line check that only the first line becomes the
        // password, with its line ending removed.
        writeFileBytes(passwordFile, "Geh\xC3\xA4im\r\nzweite Zeile\n"); // UTF-8, first line only
    }

    // Holds every file a test writes and is removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
    // Stays in memory after SetUp saves it; ResaveWritesTheEncryptionAsked changes it and saves it
    // again under a new name.
    Database db;
    QString file;
    QString passwordFile;
};

} // namespace

TEST_F(CliDatabase, NewWritesTheBuiltInBytes)
{
    const QString out = dir.filePath(QStringLiteral("neu.lxd"));
    // The err stream is streamed into failure messages so a failing run shows the tool's own
    // reason.
    const CliRun run = runCli({QStringLiteral("new"), out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFileBytes(out), DefaultDatabaseBytes());
}

TEST_F(CliDatabase, DumpShowsTheWholeDatabase)
{
    // dump writes the whole database as JSON to standard output; the password comes only from the
    // file.
    const CliRun run = runCli({QStringLiteral("dump"), file, QStringLiteral("--password-file"), passwordFile});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // Written as it goes, yet byte for byte what QJsonDocument writes of the same content.
    EXPECT_EQ(document.toJson(QJsonDocument::Indented), run.out);
    const QJsonObject dump = document.object();

    // The database-level keys are checked first: the encrypted flag, the three HTML templates and
    // the CSS template names with their default indexes.
    EXPECT_TRUE(dump[QStringLiteral("encrypted")].toBool());
    const QJsonArray html = dump[QStringLiteral("htmlTemplates")].toArray();
    ASSERT_EQ(html.size(), 3);
    EXPECT_EQ(html[0][QStringLiteral("description")].toString(), QStringLiteral("HTML-Vorlage mit Überschrift"));
    EXPECT_EQ(dump[QStringLiteral("defaultHtmlTemplate")].toInt(), 0);
    EXPECT_EQ(dump[QStringLiteral("cssTemplates")][0][QStringLiteral("name")].toString(), QStringLiteral("CSS €"));
    EXPECT_EQ(dump[QStringLiteral("defaultCssTemplate")].toInt(), 0);

    const QJsonArray tree = dump[QStringLiteral("tree")].toArray();
    ASSERT_EQ(tree.size(), 4);
    const QJsonObject key = tree[0].toObject();
    EXPECT_EQ(key[QStringLiteral("name")].toString(), QStringLiteral("Schlüssel"));
    // A key node that only groups children has a null item; its first child carries the item
    // checked below.
    EXPECT_TRUE(key[QStringLiteral("item")].isNull());
    const QJsonObject item = key[QStringLiteral("children")][0][QStringLiteral("item")].toObject();
    // A 255-character code checks that long codes come through whole.
    EXPECT_EQ(item[QStringLiteral("code")].toString(), QString(255, QLatin1Char('a')));
    EXPECT_EQ(item[QStringLiteral("created")].toDouble(), 45000.0);
    EXPECT_EQ(item[QStringLiteral("modified")].toDouble(), 45123.75);
    EXPECT_EQ(item[QStringLiteral("createdBy")].toString(), QStringLiteral("Müller"));
    EXPECT_EQ(item[QStringLiteral("modifiedBy")].toString(), QString());
    EXPECT_EQ(item[QStringLiteral("htmlTemplate")].toInt(), 1);
    EXPECT_EQ(item[QStringLiteral("cssTemplate")].toInt(), 0);
    EXPECT_TRUE(item[QStringLiteral("autoFormat")].toBool());
    // Follows children[2].children[0], two levels below the first key. The explicit length 8 keeps
    // the embedded NUL inside the expected string, so dump must not cut the code at it.
    const QJsonObject deep = key[QStringLiteral("children")][2][QStringLiteral("children")][0].toObject();
    EXPECT_EQ(deep[QStringLiteral("item")][QStringLiteral("code")].toString(),
              QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D\u0000x\u00FF", 8));

    // The file holds the tray as 4, 1, 7; the open database keeps it in tree order.
    EXPECT_EQ(dump[QStringLiteral("tray")].toArray(), (QJsonArray{1, 4, 7}));
    // Three included files are listed; the third is checked for its name, its size and its
    // SHA-256.
    const QJsonArray files = dump[QStringLiteral("includedFiles")].toArray();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[2][QStringLiteral("name")].toString(), QString::fromUtf16(u"B\u00E4r \u0081.bin"));
    EXPECT_EQ(files[2][QStringLiteral("size")].toInt(), 17);
    // The hash of 17 bytes of 0xA5 is computed here with toHex, which gives lowercase hex, so dump
    // must print it the same way.
    EXPECT_EQ(files[2][QStringLiteral("sha256")].toString(),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray(17, '\xA5'), QCryptographicHash::Sha256).toHex()));
}

TEST_F(CliDatabase, ResaveKeepsEncryptionAndPassword)
{
    const QString out = dir.filePath(QStringLiteral("wieder.lxd"));
    // resave reads file with the password from passwordFile and writes out without an --encrypt
    // option.
    const CliRun run = runCli({QStringLiteral("resave"), file, out, QStringLiteral("--password-file"), passwordFile});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Both load with the same password to the same content.
    std::string contents[2];
    // i == 0 loads the original and i == 1 the resaved copy, each into its own included-files
    // folder so the two loads never share extracted files.
    for (int i = 0; i < 2; ++i) {
        Database loaded;
        loaded.IncludedFilesFolder = dir.filePath(QStringLiteral("load%1/").arg(i));
        QDir().mkpath(loaded.IncludedFilesFolder);
        ScriptedPrompt prompt;
        prompt.givePassword("Geh\xE4im");
        NoProgress progress;
        ASSERT_EQ(LoadDatabase(loaded, i == 0 ? file : out, lpAll, prompt, progress), LoadResult::Read);
        contents[i] = describeDatabase(loaded);
    }
    // The same content, with the tray that the file holds as 4, 1, 7 saved in tree order.
    const std::string unsortedTray = "\ntray 4 1 7\n";
    const std::size_t tray = contents[0].find(unsortedTray);
    ASSERT_NE(tray, std::string::npos);
    EXPECT_EQ(contents[1], std::string(contents[0]).replace(tray, unsortedTray.size(), "\ntray 1 4 7\n"));
    // The resaved description still reports encryption, so resave kept both the mode and the
    // password.
    EXPECT_NE(contents[1].find("encrypted"), std::string::npos);
}

TEST_F(CliDatabase, PasswordFilesTheirFirstLineAfterAByteOrderMarkOrWhyNot)
{
    // Each case names itself for SCOPED_TRACE, gives the password file's bytes, and gives the
    // expected exit code and a fragment of standard error.
    const struct {
        const char *what;
        QByteArray contents;
        int exitCode;
        const char *err;
    } cases[] = {
        {"a byte order mark first", "\xEF\xBB\xBFGeh\xC3\xA4im\n", 0, ""},
        {"empty", "", 1, "ist leer."},
        {"an empty first line", "\r\nGeh\xC3\xA4im\n", 1, "Die erste Zeile der Passwortdatei"},
    };
    // One path is rewritten for each case, so no case can read an earlier case's file.
    const QString passwords = dir.filePath(QStringLiteral("passwort.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(passwords, c.contents);
        const CliRun run = runCli({QStringLiteral("dump"), file, QStringLiteral("--password-file"), passwords});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // For the first case the fragment is empty, and contains of an empty string is true, so
        // only the exit code decides that case.
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.err))) << run.err.toStdString();
    }
}

TEST_F(CliDatabase, RefusalsAndDamageEndWithAnErrorStatus)
{
    const QString wrong = dir.filePath(QStringLiteral("falsch.txt"));
    writeFileBytes(wrong, "falsch\n");
    const QString damaged = dir.filePath(QStringLiteral("kaputt.lxd"));
    // The first 100 bytes of the encrypted file: a real header with the rest cut off.
    writeFileBytes(damaged, readFileBytes(file).left(100));
    const QString out = dir.filePath(QStringLiteral("aus.lxd"));

    struct Case { const char *what; QStringList args; const char *err; };
    // The first case gives no password file and expects an error that names --password-file; the
    // last passes the option with no value after it.
    const Case cases[] = {
        {"no terminal for the password", {QStringLiteral("dump"), file}, "--password-file"},
        {"wrong password", {QStringLiteral("dump"), file, QStringLiteral("--password-file"), wrong},
         "Das angegebene Passwort ist nicht korrekt."},
        {"damaged", {QStringLiteral("resave"), damaged, out, QStringLiteral("--password-file"), passwordFile},
         "beschädigt"},
        {"not a database", {QStringLiteral("dump"), passwordFile}, "keine gültige Lexora-Datenbank"},
        {"missing argument", {QStringLiteral("resave"), file}, "Aufruf: lexora-cli resave"},
        {"missing option value", {QStringLiteral("dump"), file, QStringLiteral("--password-file")}, "--password-file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.err))) << run.err.toStdString();
        // A refusal must write nothing to standard output, so a caller never gets half a dump.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The damaged case resaves to out, and no file may appear there even though the tool started
    // on that resave.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CliDatabase, NoCopyOfTheIncludedFilesIsLeftBehind)
{
    // The included files of the encrypted database are decrypted while lexora-cli works; after
    // it, also after an error, none is left in its home.
    QTemporaryDir home;
    const QStringList withPassword{QStringLiteral("--password-file"), passwordFile};
    // dump succeeds and render of a path with no node fails, so cleanup is checked after success
    // and after an error.
    const std::pair<QStringList, int> runs[] = {
        {QStringList{QStringLiteral("dump"), file} + withPassword, 0},
        {QStringList{QStringLiteral("render"), file, QStringLiteral("Schl\u00fcssel\\fehlt")} + withPassword, 1},
    };
    for (const auto &[args, exitCode] : runs) {
        SCOPED_TRACE(args.first().toStdString());
        // runCli receives home's path as its second argument; the check below looks in that
        // folder's Included Files.
        EXPECT_EQ(runCli(args, home.path()).exitCode, exitCode);
        // Only subfolders are listed, so the check is that no subfolder of extracted files is left
        // behind.
        EXPECT_EQ(QDir(home.filePath(QStringLiteral("Included Files"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

TEST_F(CliDatabase, OpenAndSaveCasesOfTheSharedTable)
{
    const QString folder = dir.path() + QLatin1Char('/');
    for (const OpenCase &c : writeOpenCases(folder)) {
        SCOPED_TRACE(c.what);
        QStringList args{QStringLiteral("dump"), c.file};
        // A password file is written only for cases that carry a password; the others run dump
        // with none.
        if (!c.password.isEmpty()) {
            writeFileBytes(folder + QStringLiteral("case-pw.txt"), c.password);
            args << QStringLiteral("--password-file") << folder + QStringLiteral("case-pw.txt");
        }
        const CliRun run = runCli(args);
        // Exit code 0 is expected only when the case opens; every other outcome expects 1.
        EXPECT_EQ(run.exitCode, c.outcome == OpenCase::Opened ? 0 : 1) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.messageHas)) << run.err.toStdString();
        if (c.outcome != OpenCase::Opened)
            continue;
        // For opened cases the top-level node names from the JSON tree must match topTitles in
        // order.
        QStringList top;
        for (const QJsonValue &node : QJsonDocument::fromJson(run.out).object()[QStringLiteral("tree")].toArray())
            top.append(node.toObject()[QStringLiteral("name")].toString());
        EXPECT_EQ(top, c.topTitles);
    }
    // writeOpenCases is called again only to get the first case's file as the source. It is
    // resaved with no password file, so saves expecting exit code 0 need that source to open
    // without one.
    const QString source = writeOpenCases(folder).front().file;
    for (const SaveCase &c : saveCases(folder)) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli({QStringLiteral("resave"), source, c.file});
        EXPECT_EQ(run.exitCode, c.saved ? 0 : 1);
        // The target file must exist exactly when the case expects a save, so refused saves leave
        // no file.
        EXPECT_EQ(QFileInfo(c.file).isFile(), c.saved);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.messageHas)) << run.err.toStdString();
    }
}

// resave --encrypt: strong -> compatible -> none -> strong with the password of the password
// file; the verbs read a strong file like any other.
TEST_F(CliDatabase, ResaveWritesTheEncryptionAsked)
{
    // Strong encryption is set on the fixture's database, which keeps the password from SetUp.
    db.Encryption = EncryptionMode::Strong;
    // In tree order, as every load through the program keeps the tray, so that all files compare.
    std::sort(db.TrayNodes.begin(), db.TrayNodes.end(),
              [&](const Node *a, const Node *b) { return db.absoluteIndex(a) < db.absoluteIndex(b); });
    const QString strongIn = dir.filePath(QStringLiteral("stark.lxd"));
    NoProgress progress;
    SaveDatabase(db, strongIn, false, progress, {{1, 8}, 64});
    // dump must read the strong file with the same password file as any other.
    const CliRun dump = runCli({QStringLiteral("dump"), strongIn, QStringLiteral("--password-file"), passwordFile});
    EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();

    struct Step { QString in; const char *mode; QByteArray start; };
    const QString files[] = {dir.filePath(QStringLiteral("1.lxd")), dir.filePath(QStringLiteral("2.lxd")),
                             dir.filePath(QStringLiteral("3.lxd"))};
    const QByteArray strongMagic(reinterpret_cast<const char *>(strong::Magic.data()), strong::Magic.size());
    // Each step reads the previous step's output: strongIn to 1.lxd as compatible, 1.lxd to 2.lxd
    // as none, and 2.lxd to 3.lxd as strong. The start bytes come from the step, and for strong
    // from strong::Magic.
    const Step steps[] = {{strongIn, "compatible", QByteArray("\xBD\x94\x94\xF1\x09", 5)},
                          {files[0], "none", QByteArray("\xBD\x94\x94\xF1\x08", 5)},
                          {files[1], "strong", strongMagic}};
    for (int i = 0; i < 3; ++i) {
        const CliRun run = runCli({QStringLiteral("resave"), steps[i].in, files[i], QStringLiteral("--encrypt"),
                                   QString::fromLatin1(steps[i].mode), QStringLiteral("--password-file"), passwordFile});
        ASSERT_EQ(run.exitCode, 0) << steps[i].mode << run.err.toStdString();
        EXPECT_TRUE(readFileBytes(files[i]).startsWith(steps[i].start)) << steps[i].mode;
        // The compatible encryption's password can be read from the file: the user is told.
        EXPECT_EQ(QString::fromUtf8(run.err).contains(QStringLiteral("ohne das Passwort lesen")),
                  std::string(steps[i].mode) == "compatible")
            << steps[i].mode << run.err.toStdString();
    }
    // The program's own save takes the calibrated cost, stored in the header.
    const QByteArray header = readFileBytes(files[2]).left(strong::HeaderSize);
    EXPECT_EQ(header.mid(12, 8), QByteArray("\x02\x00\x00\x00\x00\x00\x02\x00", 8));
    std::string contents[2];
    // strongIn and 3.lxd are loaded with the same password. The tray was already sorted before
    // saving, so their descriptions must match exactly, with no tray rewrite.
    for (int i = 0; i < 2; ++i) {
        Database loaded;
        loaded.IncludedFilesFolder = dir.filePath(QStringLiteral("geladen%1/").arg(i));
        QDir().mkpath(loaded.IncludedFilesFolder);
        ScriptedPrompt prompt;
        prompt.givePassword("Geh\xE4im");
        ASSERT_EQ(LoadDatabase(loaded, i == 0 ? strongIn : files[2], lpAll, prompt, progress), LoadResult::Read);
        contents[i] = describeDatabase(loaded);
    }
    EXPECT_EQ(contents[1], contents[0]);
    // The chain ends in strong encryption, not only in some encryption.
    EXPECT_NE(contents[1].find("encrypted strong"), std::string::npos);

    // stark is not one of the accepted modes, so the run must fail, and its error lists the three
    // accepted names.
    const CliRun wrong = runCli({QStringLiteral("resave"), strongIn, files[0], QStringLiteral("--encrypt"),
                                 QStringLiteral("stark"), QStringLiteral("--password-file"), passwordFile});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("strong, compatible und none"));
}
