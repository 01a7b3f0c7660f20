// The document's included-file edits: add with the question for a taken name, rename, remove,
// and that no name ever leads a file out of the included-files folder.
#include "document/document.h"

#include "database/included_file_copies.h"
#include "database/win1252.h"
#include "support/database_fixtures.h"
#include "support/scripted_prompt.h"
#include "text/collation.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace lexora;
using namespace lexora::test;

namespace {

const QString kInvalidName = QStringLiteral("Ungültiger Dateiname");

class DocumentIncludedFiles : public ::testing::Test {
protected:
    DocumentIncludedFiles()
    {
        // Both paths end in a slash, so a bare file name can be appended to them directly.
        folder = dir.path() + QStringLiteral("/files/");
        sources = dir.path() + QStringLiteral("/quellen/");
        QDir().mkpath(folder);
        QDir().mkpath(sources);
        // The folders exist before the document is built on them, with a fixed user name and the
        // fixture's prompt and progress.
        doc.emplace(folder, "anna", prompt, progress);
    }

    // A file to add: its bytes name it.
    QString source(const QString &name, const QByteArray &bytes = {})
    {
        // With the default null bytes the file holds its own name in UTF-8, so source("zeta.txt")
        // writes "zeta.txt" and later checks can tell files apart by content. A non-null empty
        // array such as QByteArray("") writes an empty file instead.
        const QString path = sources + name;
        writeFileBytes(path, bytes.isNull() ? name.toUtf8() : bytes);
        return path;
    }
    QStringList names() const
    {
        // Names come back in the list's own order, converted from the single-byte encoding they
        // are stored in, so tables compare order as well as content.
        QStringList out;
        for (const auto &f : doc->database().IncludedFiles)
            out.append(win1252::toUnicode(f->Name));
        return out;
    }
    QStringList folderEntries() const
    {
        // Hidden entries are listed too, so a dot file left in the folder would still fail an
        // emptiness check.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    TInclFile *file(const char *name) const { return doc->database().FindIncludedFile(name); }
    // The bytes are held by the list: nothing is written into the folder or beside it.
    void expectNothingWritten() const
    {
        // The temporary directory must hold exactly the two folders the constructor made; a copy
        // or temporary file written beside the included-files folder would show up here.
        EXPECT_EQ(folderEntries(), QStringList());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"files", "quellen"}));
    }
    // Writes the copies a page naming these files needs; returns their paths.
    QStringList showPageWith(const QList<TInclFile *> &files) const
    {
        // Builds a page of img tags whose sources are the copy paths inside the folder, in the
        // encoding the database uses, and has writeCopiesForPage write a copy for each; the
        // returned paths let the caller check later which copies still exist.
        const Database &db = doc->database();
        Text page;
        QStringList paths;
        for (const TInclFile *f : files) {
            paths.append(folder + win1252::toUnicode(copyName(*f)));
            page += "<img src=\"" + win1252::fromUnicode(paths.back()) + "\">";
        }
        EXPECT_TRUE(writeCopiesForPage(db, page));
        return paths;
    }

    QTemporaryDir dir;
    QString folder;
    QString sources;
    ScriptedPrompt prompt;
    NoProgress progress;
    // Declared after the prompt and progress it is given, so it is destroyed before them.
    std::optional<Document> doc;
};

TEST_F(DocumentIncludedFiles, AddingCopiesTheFilesSortedAndAsksForAnotherNameWhenOneIsTaken)
{
    struct Case {
        const char *what;
        QString source;                      // a file name in the sources folder
        QList<std::optional<QString>> inputs; // answers to "Name bereits belegt"
        QStringList names;                   // the list afterwards
        QString storedAs;                    // where the new bytes went; empty: nowhere
        QString message;                     // the message shown, if any
    } cases[] = {
        {"a new name", "neu.png", {}, {"bild.png", "neu.png"}, "neu.png", {}},
        {"taken, another name given", "bild.png", {QStringLiteral("bild2.png")},
         {"bild.png", "bild2.png"}, "bild2.png", {}},
        {"taken, the same name again, then another", "bild.png",
         {QStringLiteral("bild.png"), QStringLiteral("Bild.png")}, {"bild.png", "Bild.png"},
         "Bild.png", {}},
        {"taken, cancelled", "bild.png", {std::nullopt}, {"bild.png"}, {}, {}},
        {"taken, answered with a path", "bild.png", {QStringLiteral("../böse.png")},
         {"bild.png"}, {}, kInvalidName},
        {"taken, answered with nothing", "bild.png", {QString()}, {"bild.png"}, {}, kInvalidName},
        {"a backslash in the file's own name", "a\\b.png", {}, {"bild.png"}, {}, kInvalidName},
        {"a file that is missing", "fehlt.png", {}, {"bild.png"}, {},
         QStringLiteral("Kopiervorgang fehlgeschlagen")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts over: the previous document goes first, then the prompt's queued
        // answers and record are cleared, and a new document is built on the same prompt.
        doc.reset();
        prompt = {};
        doc.emplace(folder, "anna", prompt, progress);
        // Every case starts from one file "bild.png" holding "alt", so the taken-name cases have a
        // name to collide with.
        ASSERT_EQ(doc->addIncludedFiles({source(QStringLiteral("bild.png"), "alt")}).size(), 1);
        // Cleared so the modified check below reflects only the add under test, including adds
        // that store nothing.
        doc->setModified(false);
        for (const auto &answer : c.inputs)
            prompt.giveInput(answer);
        // The missing-file case writes no source, so the add cannot read it and reports the copy
        // failure; every other source holds "neu", distinct from the existing "alt".
        const QString path = c.source == QLatin1String("fehlt.png") ? sources + c.source
                                                                    : source(c.source, "neu");
        const QList<TInclFile *> added = doc->addIncludedFiles({path});
        // Every queued answer must be consumed: in the "same name again" case the first answer
        // "bild.png" is still taken, so the question comes again and "Bild.png", differing only in
        // letter case, is accepted.
        EXPECT_TRUE(prompt.allAnswersUsed());
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(doc->isModified()) << "also when nothing was added";
        // Whatever the answers, the existing file keeps its bytes, so no name given at the
        // question overwrites it.
        EXPECT_EQ(file("bild.png")->Bytes, QByteArray("alt"));
        if (c.storedAs.isEmpty()) {
            EXPECT_TRUE(added.isEmpty());
        } else {
            ASSERT_EQ(added.size(), 1);
            EXPECT_EQ(win1252::toUnicode(added[0]->Name), c.storedAs);
            EXPECT_EQ(added[0]->Bytes, QByteArray("neu"));
        }
        // Only message entries count; the name question itself is recorded under another kind.
        QStringList captions;
        for (const auto &shown : prompt.shown())
            if (shown.kind == QLatin1String("message"))
                captions.append(shown.caption);
        EXPECT_EQ(captions, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        expectNothingWritten();
    }
}

TEST_F(DocumentIncludedFiles, TheQuestionForATakenNameQuotesIt)
{
    // Two adds of the same name: the second asks once, and the queued cancel ends it.
    doc->addIncludedFiles({source(QStringLiteral("bild.png"))});
    prompt.giveInput(std::nullopt);
    doc->addIncludedFiles({source(QStringLiteral("bild.png"))});
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Name bereits belegt"));
    // The expected text quotes the taken name and repeats it after a line break.
    EXPECT_EQ(prompt.shown()[0].text,
              QStringLiteral("Eine Datei mit dem Namen \"bild.png\" ist bereits vorhanden. Geben "
                             "Sie einen anderen Namen ein.\nbild.png"));
}

TEST_F(DocumentIncludedFiles, SeveralFilesAtOnceEndSorted)
{
    // Sources are given out of order; the list must come out ordered without regard to letter
    // case, with "Äther.txt" right after "Alpha.txt". mitte.txt gets a non-null empty array, so
    // its source is empty rather than holding its name.
    const QList<TInclFile *> added = doc->addIncludedFiles(
        {source(QStringLiteral("zeta.txt")), source(QStringLiteral("Alpha.txt")),
         source(QStringLiteral("mitte.txt"), QByteArray("")), source(QStringLiteral("Äther.txt"))});
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(names(), (QStringList{"Alpha.txt", "Äther.txt", "mitte.txt", "zeta.txt"}));
    EXPECT_EQ(file("mitte.txt")->size(), 0);
    EXPECT_EQ(file("zeta.txt")->Bytes, QByteArray("zeta.txt"));
    expectNothingWritten();
}

TEST_F(DocumentIncludedFiles, RenameKeepsTheBytesOrChangesNothing)
{
    // Taken: a new name and one differing only in letter case. Refused without a message: empty,
    // the taken "c.png" and the unchanged "a.png". Refused with the invalid-name message: a slash,
    // "." or "..", a backslash, or a NUL byte, whose array is built with an explicit length so the
    // byte is kept.
    struct Case {
        QByteArray name;
        bool renamed;
        QString message; // caption
    } cases[] = {
        {"b.png", true, {}},
        {"A.PNG", true, {}}, // the file system tells letter case apart
        {"", false, {}},
        {"c.png", false, {}},
        {"a.png", false, {}},
        {"x/y.png", false, kInvalidName},
        {"..", false, kInvalidName},
        {".", false, kInvalidName},
        {"a\\b.png", false, kInvalidName},
        {QByteArray("nul\0.png", 8), false, kInvalidName},
    };
    // Per case: a fresh document with a.png and c.png and an item whose code refers to a.png, the
    // flag cleared, then one rename of a.png.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        doc.reset();
        prompt = {};
        doc.emplace(folder, "anna", prompt, progress);
        doc->addIncludedFiles({source(QStringLiteral("a.png")), source(QStringLiteral("c.png"))});
        TTipItem *item =
            doc->appendNode(nullptr, "Eintrag", std::make_unique<TTipItem>())->item();
        // The "%file%" form is how an item's code refers to an included file; the rename must
        // leave the reference as written.
        item->Code = "%file%a.png>";
        doc->setModified(false);
        TInclFile *a = file("a.png");
        // Return value, stored name and modified flag move together: a refused rename changes none
        // of them.
        EXPECT_EQ(doc->renameIncludedFile(a, c.name), c.renamed);
        EXPECT_EQ(a->Name, c.renamed ? c.name : QByteArray("a.png"));
        EXPECT_EQ(doc->isModified(), c.renamed);
        // The bytes of both files stay with their names, so a rename never swaps or rewrites
        // content.
        EXPECT_EQ(a->Bytes, QByteArray("a.png"));
        EXPECT_EQ(file("c.png")->Bytes, QByteArray("c.png"));
        EXPECT_EQ(item->Code, QByteArray("%file%a.png>")) << "references keep the old name";
        // The list after a rename must equal a stable case-insensitive sort of itself, so the
        // renamed file is moved into place; "b.png" and "A.PNG" both still land ahead of "c.png".
        QStringList sorted = names();
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) {
            return CompareTextsIgnoringCase(win1252::fromUnicode(x), win1252::fromUnicode(y)) < 0;
        });
        EXPECT_EQ(names(), sorted);
        // Only names refused as invalid show a message; empty, taken or unchanged names fail
        // silently.
        EXPECT_EQ(prompt.shown().size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompt.shown()[0].caption, c.message);
        }
        expectNothingWritten();
    }
}

// A copy a page needed goes when its file is renamed or removed, so that no decrypted copy
// outlives its place in the database; undo brings the file back with its bytes.
TEST_F(DocumentIncludedFiles, RenameAndRemoveTakeTheCopiesAlong)
{
    // Four files; copies are written for a, b and c only, so d never has a copy.
    doc->addIncludedFiles({source(QStringLiteral("a.png")), source(QStringLiteral("b.png")),
                           source(QStringLiteral("c.png")), source(QStringLiteral("d.png"))});
    const QStringList copies = showPageWith({file("a.png"), file("b.png"), file("c.png")});
    for (const QString &copy : copies)
        ASSERT_TRUE(QFileInfo::exists(copy));
    doc->setModified(false);
    int announced = 0;
    // Counts includedFilesChanged; the rename and the single removal of three files should give
    // two announcements.
    QObject::connect(&*doc, &Document::includedFilesChanged, [&] { ++announced; });

    ASSERT_TRUE(doc->renameIncludedFile(file("b.png"), "b.jpg"));
    // The renamed file's copy goes at once, before any removal.
    EXPECT_FALSE(QFileInfo::exists(copies[1]));
    doc->removeIncludedFiles({file("a.png"), file("c.png"), file("d.png")});

    EXPECT_EQ(names(), (QStringList{"b.jpg"}));
    // The copies of a and c went with the removal; d had none, so the folder ends empty.
    EXPECT_EQ(folderEntries(), QStringList());
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(announced, 2);

    // One undo step takes back the removal of all three files; the earlier rename stays, so
    // "b.jpg" remains.
    doc->undo();
    EXPECT_EQ(names(), (QStringList{"a.png", "b.jpg", "c.png", "d.png"}));
    EXPECT_EQ(file("c.png")->Bytes, QByteArray("c.png"));
    // A copy written after the undo carries the restored bytes.
    showPageWith({file("c.png")});
    EXPECT_EQ(readFileBytes(folder + win1252::toUnicode(copyName(*file("c.png")))), QByteArray("c.png"));
}

} // namespace
