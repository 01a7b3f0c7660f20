// lexora-cli export-html and import.
#include "database/file_format.h"
#include "support/database_fixtures.h"
#include "support/progress.h"
#include "support/run_cli.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::runCli;
using lexora::test::writeFileBytes;

namespace {

// Fixture that gives each test its own temporary folder; save writes small databases into it and
// topLevel reads a saved file back as its comma-joined top-level names.
class CliExchange : public ::testing::Test {
protected:
    // Asserting here stops the test before any file is written when the temporary folder could not
    // be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // Saves a database with the given top-level keys and an item "Eintrag" below the first.
    QString save(const QString &name, const QByteArrayList &keys)
    {
        Database db;
        // Each key becomes a top-level node in list order, so {"Alpha", "Zeta"} gives Alpha first
        // and Zeta second.
        for (const QByteArray &key : keys)
            db.topLevel().appendChild(key);
        // Only the first key gets the child "Eintrag", whose item code is "Text von " plus that
        // key: {"Alpha", "Zeta"} gives Alpha/Eintrag holding "Text von Alpha". An empty key list
        // saves a database with no nodes at all.
        if (!keys.isEmpty()) {
            Node *node = db.topLevel().child(0)->appendChild("Eintrag");
            auto item = std::make_unique<TTipItem>();
            item->Code = "Text von " + keys.first();
            node->setItem(std::move(item));
        }
        NoProgress progress;
        // The result of the save is not checked here; a failed save shows up later, when the test
        // reads the file back.
        SaveDatabase(db, path(name), false, progress);
        return path(name);
    }

    // The top-level names of a database file.
    QByteArray topLevel(const QString &file)
    {
        Database db;
        test::ScriptedPrompt prompt;
        NoProgress progress;
        // EXPECT rather than ASSERT because the helper must return a value; if the load fails, the
        // test records the failure and the names gathered so far are still returned.
        EXPECT_EQ(LoadDatabase(db, file, lpAll, prompt, progress), LoadResult::Read);
        QByteArrayList names;
        for (const Node &child : db.topLevel().children())
            names.append(child.name());
        // Names are joined by commas only, so two saved keys come back as "Alpha,Zeta".
        return names.join(',');
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CliExchange, ExportHtmlWritesThePageWithTitleFontAndSize)
{
    // The key is a single Latin-1 byte followed by "rger". The page checks below expect it as an
    // HTML entity inside the script call and as a raw byte in the item text.
    const QString db = save(QStringLiteral("a.lxd"), {"\xC4rger"});
    // The title is given as UTF-8 "Über" on the command line but is expected as the single byte
    // 0xDC in the page, so the page is written in Latin-1. Size 3 comes out as the CSS keyword
    // "medium", and every line ends in CR LF.
    const test::CliRun run = runCli({QStringLiteral("export-html"), db, path(QStringLiteral("a.htm")),
                                     QStringLiteral("--title"), QStringLiteral("Über"),
                                     QStringLiteral("--font"), QStringLiteral("Liberation Serif"),
                                     QStringLiteral("--size"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray page = readFileBytes(path(QStringLiteral("a.htm")));
    EXPECT_TRUE(page.contains("\t\t<title>\xDC" "ber</title>\r\n"));
    EXPECT_TRUE(page.contains("style=\"font:medium Liberation Serif\">\r\n"));
    EXPECT_TRUE(page.contains("\t\t\t\topenKey(\"&Auml;rger\");\r\n"));
    EXPECT_TRUE(page.contains("\r\nText von \xC4rger\r\n"));
    EXPECT_TRUE(run.err.contains("Die Datenbank wurde exportiert."));
}

TEST_F(CliExchange, ExportHtmlWithoutFontWritesAnInstalledFamilyAtSizeOne)
{
    // With no keys the page has no entries, so only the head and body of the page are checked.
    const QString db = save(QStringLiteral("a.lxd"), {});
    ASSERT_EQ(runCli({QStringLiteral("export-html"), db, path(QStringLiteral("a.htm"))}).exitCode, 0);
    const QByteArray page = readFileBytes(path(QStringLiteral("a.htm")));
    // Without --font and --size, the size comes out as "x-small". The family may be any run of
    // characters other than a quote or a line break, because it depends on the fonts installed
    // where the test runs.
    const QRegularExpression body(QStringLiteral("\t<body bgColor=\"white\" onLoad=\"initObjs\\(\\)\" "
                                                 "style=\"font:x-small [^\"\r\n]+\">\r\n"));
    // The page is read as Latin-1 to match the encoding the first export test expects.
    EXPECT_TRUE(body.match(QString::fromLatin1(page)).hasMatch());
}

TEST_F(CliExchange, ExportHtmlRefusals)
{
    const QString db = save(QStringLiteral("a.lxd"), {});
    writeFileBytes(path(QStringLiteral("alt.htm")), "vorher");
    // Each case is a set of arguments that follow the verb and the database, paired with a piece
    // of the error message. The messages are written as UTF-8 bytes because stderr is compared
    // byte for byte.
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{path(QStringLiteral("x.htm")), QStringLiteral("--size"), QStringLiteral("7")},
         "Schriftgr\xC3\xB6\xC3\x9F" "e 7"},
        {{path(QStringLiteral("x.htm")), QStringLiteral("--size"), QStringLiteral("groß")},
         "keine Zahl"},
        {{path(QStringLiteral("a?b.htm"))}, "Der angegebene Dateiname ist ung\xC3\xBCltig."},
        // The overwrite question gets no answer from an empty input: the file stays.
        {{path(QStringLiteral("alt.htm"))}, "nicht \xC3\xBC" "berschrieben"},
    };
    // Every refusal must exit with 1 and name its reason; the trace shows which case failed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const test::CliRun run = runCli(QStringList{QStringLiteral("export-html"), db} + c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
    // The unanswered overwrite question leaves the old file byte for byte as it was.
    EXPECT_EQ(readFileBytes(path(QStringLiteral("alt.htm"))), "vorher");
    // Neither size refusal may leave a half-written page behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.htm"))));
}

TEST_F(CliExchange, ImportMergesAndSavesTargetOrOutput)
{
    // The target holds only Zeta; the source holds Alpha and Zeta, with the item below Alpha.
    const QString target = save(QStringLiteral("ziel.lxd"), {"Zeta"});
    const QString source = save(QStringLiteral("quelle.lxd"), {"Alpha", "Zeta"});
    const QByteArray before = readFileBytes(target);

    // With --output the merged result goes to a new file. Zeta, present in both databases, must
    // appear there only once, and the target's bytes must stay unchanged.
    test::CliRun run = runCli({QStringLiteral("import"), target, source, QStringLiteral("--parts"),
                               QStringLiteral("new"), QStringLiteral("--output"),
                               path(QStringLiteral("neu.lxd"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("Vorgang abgeschlossen: Die Datenbanken wurden importiert."));
    EXPECT_EQ(topLevel(path(QStringLiteral("neu.lxd"))), "Alpha,Zeta");
    EXPECT_EQ(readFileBytes(target), before);

    // Without --output the merge is saved into the target itself. All five part names are accepted
    // together as one comma-separated value.
    run = runCli({QStringLiteral("import"), target, source, QStringLiteral("--parts"),
                  QStringLiteral("html,css,new,existing,files")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(topLevel(target), "Alpha,Zeta");
}

// Two imports into the same file at once, many times: each one that reports success is in the
// file; one that is not fails with a message and exit code 1. Never does a save silently
// replace the other's.
TEST_F(CliExchange, TwoImportsIntoOneFileAtOnceLoseNothingSilently)
{
    const QString target = path(QStringLiteral("ziel.lxd"));
    const QString sources[] = {save(QStringLiteral("eins.lxd"), {"Eins"}), save(QStringLiteral("zwei.lxd"), {"Zwei"})};
    const QByteArray names[] = {"Eins", "Zwei"};
    // Both processes get the same home folder, so they run with the same per-user state.
    QTemporaryDir home;
    int bothSaved = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Each round starts again from a target holding only Alpha, so results from earlier rounds
        // cannot carry over.
        QFile::remove(target);
        save(QStringLiteral("ziel.lxd"), {"Alpha"});
        QProcess runs[2];
        // Both imports are started before either is waited for, so they run at the same time and
        // both write the target.
        for (int i = 0; i < 2; ++i)
            test::startCli(runs[i], {QStringLiteral("import"), target, sources[i], QStringLiteral("--parts"),
                                     QStringLiteral("new"), QStringLiteral("--output"), target},
                           home.path());
        bool saved[2] = {};
        for (int i = 0; i < 2; ++i) {
            const test::CliRun run = test::finishCli(runs[i]);
            // Only exit code 0 counts as saved; any other run must fail with 1 and one of the two
            // messages below.
            saved[i] = run.exitCode == 0;
            if (!saved[i]) {
                EXPECT_EQ(run.exitCode, 1) << run.err.constData();
                // The failing run must say either that the file was not overwritten or that
                // another process is using it.
                EXPECT_TRUE(run.err.contains("nicht \xC3\xBC" "berschrieben") || run.err.contains("gerade von einem anderen"))
                    << run.err.constData();
            }
        }
        const QByteArray top = topLevel(target);
        for (int i = 0; i < 2; ++i) {
            if (saved[i]) {
                EXPECT_TRUE(top.contains(names[i])) << names[i].constData() << " reported saved, file holds " << top.constData();
            }
        }
        // At least one of the two runs must succeed in every round.
        EXPECT_TRUE(saved[0] || saved[1]) << "one of them always gets through";
        bothSaved += saved[0] && saved[1];
    }
    // The number of rounds in which both succeed depends on timing, so it is only printed, not
    // asserted.
    std::printf("both imports saved in %d of 10 rounds\n", bothSaved);
}

TEST_F(CliExchange, ImportRefusals)
{
    const QString target = save(QStringLiteral("ziel.lxd"), {"Zeta"});
    const QString source = save(QStringLiteral("quelle.lxd"), {"Alpha"});
    const QString damaged = path(QStringLiteral("kaputt.lxd"));
    const QByteArray bytes = readFileBytes(source);
    // Cutting the last six bytes from a valid file gives a damaged source that the loader refuses.
    writeFileBytes(damaged, bytes.left(bytes.size() - 6));
    const QByteArray before = readFileBytes(target);
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{source}, "mindestens ein Element"},
        {{source, QStringLiteral("--parts"), QStringLiteral("neu")}, "Unbekannter Teil \"neu\""},
        {{QStringLiteral("--parts"), QStringLiteral("new")}, "Aufruf:"},
        {{source, damaged, QStringLiteral("--parts"), QStringLiteral("new")}, "lexora-cli: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const test::CliRun run = runCli(QStringList{QStringLiteral("import"), target} + c.args);
        // EXPECT_NE because the exit code differs between a usage error and a refused run.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
        // None of the refused runs may print the success message.
        EXPECT_FALSE(run.err.contains("importiert.")) << run.err.constData();
    }
    // Even the case with one valid source next to the damaged one must leave the target untouched.
    EXPECT_EQ(readFileBytes(target), before);
}

TEST_F(CliExchange, ImportOfRefusedSourcesFailsAndNamesThem)
{
    const QString target = save(QStringLiteral("ziel.lxd"), {"Zeta"});
    const QString source = save(QStringLiteral("quelle.lxd"), {"Alpha"});
    const QString text = path(QStringLiteral("text.lxd"));
    // A file of plain text with the database extension, which the loader refuses.
    writeFileBytes(text, "keine Datenbank");
    const QByteArray before = readFileBytes(target);

    // Every source refused: nothing is saved.
    test::CliRun run = runCli({QStringLiteral("import"), target, text, QStringLiteral("--parts"),
                               QStringLiteral("new")});
    // When every source is refused, the run exits with 1, names the file and saves nothing.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Es wurde keine Datenbank importiert. Nicht importiert wurden:"))
        << run.err.constData();
    EXPECT_TRUE(run.err.contains(text.toUtf8()));
    EXPECT_EQ(readFileBytes(target), before);

    // One of two refused: the other is imported and saved, and the status tells of the failure.
    run = runCli({QStringLiteral("import"), target, source, text, QStringLiteral("--parts"),
                  QStringLiteral("new")});
    // When only some sources are refused, the run still exits with 1, but the valid source is
    // merged and saved. The list of refused files begins on the line after the heading, separated
    // by CR LF.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Nicht importiert wurden:\r\n" + text.toUtf8())) << run.err.constData();
    EXPECT_EQ(topLevel(target), "Alpha,Zeta");
}

// An included file of a taken name: the terminal asks, "!" makes the answer hold for all, and
// without an answer (the input ends) the database keeps its own file.
TEST_F(CliExchange, ImportAsksBeforeReplacingAnIncludedFile)
{
    // Builds a database with the files a.png and b.png, each holding the given prefix followed by
    // its own name: the prefix "neu " gives "neu a.png".
    const auto withFiles = [&](const QString &name, const QByteArray &bytes) {
        Database db;
        for (const char *file : {"a.png", "b.png"})
            db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{file, bytes + file}));
        NoProgress progress;
        SaveDatabase(db, path(name), false, progress);
        return path(name);
    };
    const QString source = withFiles(QStringLiteral("quelle.lxd"), "neu ");
    // Lists the included files as "name:contents", joined by commas.
    const auto filesOf = [&](const QString &file) {
        Database db;
        test::ScriptedPrompt prompt;
        NoProgress progress;
        EXPECT_EQ(LoadDatabase(db, file, lpAll, prompt, progress), LoadResult::Read);
        QByteArrayList files;
        for (const auto &f : db.IncludedFiles)
            files.append(f->Name + ":" + f->Bytes);
        return files.join(',');
    };
    const struct {
        const char *name;
        QByteArray input;
        int questions;
        const char *files;
    } cases[] = {
        {"no answer", "", 1, "a.png:alt a.png,b.png:alt b.png"},
        {"one by one", "j\nb\n", 2, "a.png:neu a.png,b (2).png:neu b.png,b.png:alt b.png"},
        {"for all", "beide!\n", 1,
         "a (2).png:neu a.png,a.png:alt a.png,b (2).png:neu b.png,b.png:alt b.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own target, named after the case, with fresh "alt " files.
        const QString target = withFiles(QStringLiteral("%1.lxd").arg(c.name), "alt ");
        // The input of the case is fed to the program's standard input.
        const test::CliRun run =
            runCli({QStringLiteral("import"), target, source, QStringLiteral("--parts"),
                    QStringLiteral("files")},
                   {}, c.input);
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        // Counts how often the replace question appears on stderr.
        EXPECT_EQ(run.err.count("ist bereits vorhanden. Ersetzen? [j/n/b, mit \"!\" f\xC3\xBCr alle]"),
                  c.questions)
            << run.err.constData();
        EXPECT_EQ(filesOf(target), c.files);
    }
}
