// The document: its edits of the tree with their signals and the modified flag, what lets go of a
// removed node, and the open, new and save policies.
#include "document/document.h"

#include "database/file_format.h"
#include "database/included_file_copies.h"
#include "database/node_path.h"
#include "database/save_failure.h"
#include "database/win1252.h"
#include "document/save_lock.h"
#include "render/page_builder.h"
#include "search/displayed_text_cache.h"
#include "support/database_fixtures.h"
#include "support/error.h"
#include "support/open_save_cases.h"
#include "support/scripted_prompt.h"
#include "support/test_document.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <unistd.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// A null node stands for the top level and shows as "-", as in "aboutToAdd - 2".
QString titleOf(const Node *node)
{
    return node ? win1252::toUnicode(node->name()) : QStringLiteral("-");
}

// Every signal of a document as one line each: "name title...".
class SignalLog {
public:
    // Connects to every document signal the tests watch and appends one line per emission, in
    // emission order, so a case can compare the whole sequence at once.
    explicit SignalLog(Document &doc)
    {
        // Factory for slots of signals that carry one node: each slot logs the signal's short name
        // and the node's title.
        const auto node = [this](const char *name) {
            return [this, name](Node *n) { lines.append(QString::fromLatin1(name) + ' ' + titleOf(n)); };
        };
        const auto plain = [this](const char *name) {
            return [this, name] { lines.append(QString::fromLatin1(name)); };
        };
        // Logs the parent and the row at which the new child is to be inserted.
        QObject::connect(&doc, &Document::nodeAboutToBeAdded, [this](Node *parent, int row) {
            lines.append(QStringLiteral("aboutToAdd %1 %2").arg(titleOf(parent)).arg(row));
        });
        QObject::connect(&doc, &Document::nodeAdded, node("added"));
        QObject::connect(&doc, &Document::nodeAboutToBeRemoved, node("aboutToRemove"));
        QObject::connect(&doc, &Document::subtreeAboutToBeRemoved, node("subtreeAboutToBeRemoved"));
        QObject::connect(&doc, &Document::subtreeRemoved, node("subtreeRemoved"));
        QObject::connect(&doc, &Document::nodeRenamed, node("renamed"));
        // Logs the moved node, its new parent and the row it is inserted at.
        QObject::connect(&doc, &Document::nodeAboutToBeMoved, [this](Node *n, Node *to, int row) {
            lines.append(QStringLiteral("aboutToMove %1 %2 %3").arg(titleOf(n), titleOf(to)).arg(row));
        });
        QObject::connect(&doc, &Document::nodeMoved, node("moved"));
        QObject::connect(&doc, &Document::childrenAboutToBeSorted, node("aboutToSort"));
        QObject::connect(&doc, &Document::childrenSorted, node("sorted"));
        QObject::connect(&doc, &Document::treeAboutToBeSorted, plain("aboutToSortTree"));
        QObject::connect(&doc, &Document::treeSorted, plain("treeSorted"));
        QObject::connect(&doc, &Document::itemChanged, node("itemChanged"));
        QObject::connect(&doc, &Document::trayChanged, plain("trayChanged"));
        QObject::connect(&doc, &Document::encryptionChanged, plain("encryptionChanged"));
        QObject::connect(&doc, &Document::databaseAboutToBeReplaced, plain("aboutToReplace"));
        QObject::connect(&doc, &Document::databaseReplaced, plain("replaced"));
        // Logs the flag's new value; the tables expect "modified" only on the edit that turns the
        // flag on.
        QObject::connect(&doc, &Document::modifiedChanged, [this](bool on) {
            lines.append(on ? QStringLiteral("modified") : QStringLiteral("unmodified"));
        });
        QObject::connect(&doc, &Document::fileNameChanged, plain("fileNameChanged"));
    }

    // Returns the lines so far and empties the log, so each case sees only its own signals.
    QStringList take() { return std::exchange(lines, {}); }
    QStringList lines;
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest()
    {
        folder = dir.path() + QStringLiteral("/files/");
        QDir().mkpath(folder);
        doc.emplace(folder, "anna", prompt, progress);
    }

    // A node as a loaded file would have it: added without the modified flag.
    Node *add(Node *parent, const char *title, bool item = false)
    {
        Node *node = doc->appendNode(parent, win1252::fromUnicode(QString::fromUtf8(title)),
                                     item ? std::make_unique<TTipItem>() : nullptr);
        doc->setModified(false);
        return node;
    }
    QStringList titles(const Node *parent)
    {
        QStringList out;
        // A null parent lists the top level.
        for (const Node &child : (parent ? *parent : doc->database().topLevel()).children())
            out.append(titleOf(&child));
        return out;
    }

    QTemporaryDir dir;
    QString folder;
    ScriptedPrompt prompt;
    NoProgress progress;
    std::optional<Document> doc;
};

TEST_F(DocumentTest, TreeEditsSignalInOrderAndMarkTheDatabaseModified)
{
    // Start tree: on the top level the key K, holding item B and key S, and the item A. The rows
    // expect keys ahead of items among siblings.
    Node *key = add(nullptr, "K");
    Node *b = add(key, "B", true);
    Node *a = add(nullptr, "A", true);
    Node *sub = add(key, "S");
    // Attached after the set-up, so only the edits in the table are recorded.
    SignalLog log(*doc);

    // Rows run in order on one tree. Worked row: newKey in K appends at row 2, since K already
    // holds B and S, and sorting then moves the new key ahead of S and the item B. Moving A into K
    // logs row 3, and A sorts after the item "0".
    const struct {
        const char *what;
        std::function<void()> edit;
        QStringList topTitles;
        QStringList keyTitles;
        QStringList signalLines;
    } cases[] = {
        {"new key in a key", [&] { doc->newKey(key); }, {"K", "A"}, {"Neuer Schlüssel", "S", "B"},
         {"aboutToAdd K 2", "added Neuer Schlüssel", "modified", "aboutToSort K", "sorted K"}},
        {"new item on the top level", [&] { doc->newItem(nullptr); }, {"K", "A", "Neuer Eintrag"},
         {"Neuer Schlüssel", "S", "B"},
         {"aboutToAdd - 2", "added Neuer Eintrag", "modified", "aboutToSort -", "sorted -"}},
        {"rename sorts the siblings", [&] { doc->renameNode(b, "0"); }, {"K", "A", "Neuer Eintrag"},
         {"Neuer Schlüssel", "S", "0"}, {"renamed 0", "modified", "aboutToSort K", "sorted K"}},
        {"move onto an item is refused", [&] { EXPECT_FALSE(doc->moveNodes({a}, b)); },
         {"K", "A", "Neuer Eintrag"}, {"Neuer Schlüssel", "S", "0"}, {}},
        {"a key onto its own child stays", [&] { EXPECT_FALSE(doc->moveNodes({key}, sub)); },
         {"K", "A", "Neuer Eintrag"}, {"Neuer Schlüssel", "S", "0"}, {}},
        {"a key onto itself stays", [&] { EXPECT_FALSE(doc->moveNodes({key}, key)); },
         {"K", "A", "Neuer Eintrag"}, {"Neuer Schlüssel", "S", "0"}, {}},
        {"move into a key, then sorted there", [&] { EXPECT_TRUE(doc->moveNodes({a}, key)); },
         {"K", "Neuer Eintrag"}, {"Neuer Schlüssel", "S", "0", "A"},
         {"aboutToMove A K 3", "moved A", "modified", "aboutToSort K", "sorted K"}},
        {"the last child onto its own key moves nothing",
         [&] { EXPECT_FALSE(doc->moveNodes({a}, key)); }, {"K", "Neuer Eintrag"},
         {"Neuer Schlüssel", "S", "0", "A"}, {}},
        {"remove a key with its subtree", [&] { doc->removeNode(key); }, {"Neuer Eintrag"}, {},
         {"aboutToRemove K", "aboutToRemove Neuer Schlüssel", "aboutToRemove S", "aboutToRemove 0",
          "aboutToRemove A", "subtreeAboutToBeRemoved K", "subtreeRemoved -", "modified"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is cleared and the log emptied before every edit, so the checks see only this
        // row's effects.
        doc->setModified(false);
        log.take();
        c.edit();
        // Each case starts from the tree the one before left; a wrong tree (a key that took
        // itself in would leave a loop of parents behind) ends the table.
        ASSERT_EQ(titles(nullptr), c.topTitles);
        // The last row removes K, so it gives no key titles and the key is not read.
        if (!c.keyTitles.isEmpty()) {
            ASSERT_EQ(titles(key), c.keyTitles);
        }
        // Removing K logs each node of its subtree in preorder before the two subtree signals; the
        // removed signal carries the top level, shown as "-".
        EXPECT_EQ(log.take(), c.signalLines);
        // A row that logged nothing must leave the flag off; refused moves change nothing.
        EXPECT_EQ(doc->isModified(), !c.signalLines.isEmpty());
    }
}

TEST_F(DocumentTest, ANewItemTakesTodayTheUserAndTheDefaultTemplates)
{
    Node *item = doc->newItem(nullptr);
    const TTipItem &tip = *item->item();
    // Dates are held as a day count from a fixed epoch, so today's expected value is that epoch's
    // distance in days to the current date.
    const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    EXPECT_EQ(tip.Created, today);
    EXPECT_EQ(tip.Modified, today);
    EXPECT_EQ(tip.CreatedBy, "anna");
    EXPECT_EQ(tip.ModifiedBy, "anna");
    EXPECT_EQ(tip.HTMLTemplate, doc->database().DefaultHTMLTemplate);
    EXPECT_TRUE(tip.AutoFormat);
    EXPECT_TRUE(tip.Code.isEmpty());
    // newKey on the top level yields a node without an item.
    EXPECT_FALSE(doc->newKey(nullptr)->isItem());
}

TEST_F(DocumentTest, ARemovedNodeLeavesTheTrayAndWhatEveryoneHeldOfIt)
{
    Node *key = add(nullptr, "K");
    Node *inner = add(key, "I", true);
    Node *other = add(nullptr, "X", true);
    doc->addToTray(other);
    doc->addToTray(inner);
    EXPECT_EQ(doc->database().TrayNodes, (std::vector<Node *>{inner, other})) << "in tree order";
    doc->addToTray(inner);
    EXPECT_EQ(doc->database().TrayNodes.size(), 2u) << "at most once";

    // A search list and a page cache let go of the node while it is still whole.
    DisplayedTextCache cache(doc->database());
    (void)cache.lookup().text(*inner);
    std::vector<Node *> searchResults{inner, other};
    QStringList seen;
    QObject::connect(&*doc, &Document::nodeAboutToBeRemoved, [&](Node *node) {
        seen.append(titleOf(node));
        std::erase(searchResults, node);
        cache.forget(*node);
    });
    SignalLog log(*doc);
    doc->removeNode(key);
    EXPECT_EQ(seen, (QStringList{"K", "I"}));
    EXPECT_EQ(searchResults, std::vector<Node *>{other});
    EXPECT_EQ(doc->database().TrayNodes, std::vector<Node *>{other});
    EXPECT_TRUE(log.lines.contains("trayChanged"));

    // A node made after it, whatever its address, shows its own page.
    Node *fresh = add(nullptr, "Neu", true);
    fresh->item()->Code = "frisch";
    EXPECT_TRUE(cache.lookup().text(*fresh).contains("frisch"));
}

TEST_F(DocumentTest, ReplacingTheDatabaseWarnsWhoeverHoldsANode)
{
    // The shared table writes its files here; this test relies on the first opening and the fifth
    // being damaged.
    const std::vector<OpenCase> cases = writeOpenCases(dir.path() + QLatin1Char('/'));
    const Node *held = add(nullptr, "Gehalten", true);
    QString titleWhenWarned;
    // The slot reads the held node while it still exists and then drops it.
    QObject::connect(&*doc, &Document::databaseAboutToBeReplaced, [&] {
        if (held)
            titleWhenWarned = titleOf(held); // still whole here
        held = nullptr;
    });
    SignalLog log(*doc);
    EXPECT_EQ(doc->open(cases[0].file), Document::OpenResult::Opened);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(titleWhenWarned, "Gehalten");
    // The warning comes before the replacement, and the file name change follows it.
    EXPECT_EQ(log.take(), (QStringList{"aboutToReplace", "replaced", "fileNameChanged"}));

    // Also when the new file turns out damaged.
    held = doc->database().topLevel().child(0);
    // Although this open throws, the database is still replaced and the warning still fires, so
    // the holder lets go.
    EXPECT_THROW(doc->open(cases[4].file), Error);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(log.take(), (QStringList{"aboutToReplace", "replaced", "fileNameChanged"}));
}

TEST_F(DocumentTest, OpenCasesOfTheSharedTable)
{
    for (const OpenCase &c : writeOpenCases(dir.path() + QLatin1Char('/'))) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt casePrompt;
        // Only password cases queue a password; allAnswersUsed at the end checks that it was asked
        // for.
        if (!c.password.isEmpty())
            casePrompt.givePassword(c.password);
        Document opened(folder, "anna", casePrompt, progress);
        // Set before opening, so the checks below show that an opened or refused open leaves the
        // flag off.
        opened.setModified();
        if (c.outcome == OpenCase::Damaged) {
            try {
                opened.open(c.file);
                ADD_FAILURE() << "opened";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(c.messageHas)) << e.what();
            }
        } else {
            EXPECT_EQ(opened.open(c.file) == Document::OpenResult::Opened, c.outcome == OpenCase::Opened);
            QStringList top;
            for (const Node &child : opened.database().topLevel().children())
                top.append(titleOf(&child));
            EXPECT_EQ(top, c.topTitles);
            EXPECT_FALSE(opened.isModified());
            // A refused open must not leave the database marked encrypted.
            EXPECT_FALSE(opened.database().Encrypted && c.outcome == OpenCase::Refused);
        }
        // Only an opened file becomes the current file name; refused and damaged files leave it
        // empty.
        EXPECT_EQ(opened.currentFileName(), c.outcome == OpenCase::Opened ? c.file : QString());
        // A refusal's reason reaches the user through the prompt's messages.
        if (!c.messageHas.isEmpty() && c.outcome == OpenCase::Refused) {
            EXPECT_TRUE(casePrompt.messages().join('\n').contains(c.messageHas));
        }
        EXPECT_TRUE(casePrompt.allAnswersUsed());
    }
}

TEST_F(DocumentTest, SaveCasesOfTheSharedTable)
{
    for (const SaveCase &c : saveCases(dir.path() + QLatin1Char('/'))) {
        SCOPED_TRACE(c.what);
        // The same document serves every case, so each case adds another "A" and marks the
        // database modified again before saving.
        add(nullptr, "A");
        doc->setModified();
        if (c.saved) {
            doc->saveAs(c.file);
            EXPECT_TRUE(QFileInfo(c.file).isFile());
            EXPECT_FALSE(doc->isModified());
        } else {
            try {
                doc->saveAs(c.file);
                ADD_FAILURE() << "saved";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(c.messageHas)) << e.what();
            }
            // A failed save keeps the flag on, so the unsaved work is still reported.
            EXPECT_TRUE(doc->isModified());
        }
        EXPECT_EQ(doc->currentFileName(), c.file) << "Save As names the database first";
    }
}

TEST_F(DocumentTest, TheQuestionBeforeClosingLetsTheCallerGoOnOnlyWithoutLoss)
{
    add(nullptr, "Arbeit");
    doc->setModified();
    // Stands for a Save As dialog the user cancels.
    const auto cancelled = [] { return std::optional<QString>(); };
    // No goes on without saving; Cancel stops, and so does Yes with its Save As cancelled, since
    // going on would lose the unsaved work.
    const struct {
        UserPrompt::Answer answer;
        bool goOn;
    } answers[] = {
        {UserPrompt::Answer::Yes, false},
        {UserPrompt::Answer::No, true},
        {UserPrompt::Answer::Cancel, false},
    };
    // Whatever the answer, the database stays unnamed, modified and whole.
    for (const auto &c : answers) {
        prompt.answer(c.answer);
        EXPECT_EQ(doc->confirmSaveChanges(cancelled), c.goOn) << int(c.answer);
        EXPECT_TRUE(doc->isModified());
        EXPECT_TRUE(doc->currentFileName().isEmpty());
        EXPECT_EQ(doc->database().topLevel().childCount(), 1);
    }

    // Yes with a save that fails: the caller must not go on, and nothing is lost.
    const QString unreachable = dir.path() + QStringLiteral("/fehlt/neu.lxd");
    prompt.answer(UserPrompt::Answer::Yes);
    EXPECT_THROW(doc->confirmSaveChanges([&] { return std::optional<QString>(unreachable); }), Error);
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->database().topLevel().childCount(), 1);

    // Yes with a name that can be written: saved, and the caller goes on.
    const QString named = dir.path() + QStringLiteral("/gesichert.lxd");
    // Once named, a Yes saves under the current name, so the cancelling chooser is never
    // consulted.
    doc->saveAs(named);
    doc->setModified();
    prompt.answer(UserPrompt::Answer::Yes);
    EXPECT_TRUE(doc->confirmSaveChanges(cancelled)) << "a named database is saved without asking";
    EXPECT_FALSE(doc->isModified());

    // With the flag off, confirmSaveChanges returns true and no answer is queued for it.
    doc->setModified(false);
    EXPECT_TRUE(doc->confirmSaveChanges(cancelled)) << "nothing asked";
}

TEST_F(DocumentTest, TwoProgramsOnOneFileTheLaterSaveAsksBeforeOverwriting)
{
    // A opens the file after B; A adds a key and saves; B, still holding the file as it was,
    // saves without changes of its own.
    const QString file = dir.filePath(QStringLiteral("geteilt.lxd"));
    // This document writes the file first; a, a second document, then opens it, adds a key and
    // saves, so the file no longer matches what this document last wrote.
    add(nullptr, "Alt");
    doc->saveAs(file);
    TestDocument a;
    ASSERT_EQ(a->open(file), Document::OpenResult::Opened);
    a->newKey(nullptr);
    ASSERT_TRUE(a->save({}));
    const QByteArray withTheKey = readFileBytes(file);

    const QString question = QStringLiteral("Die Datei wurde inzwischen von einem anderen Programm "
                                            "geändert. Soll sie trotzdem überschrieben werden?");
    // Marked modified so save has something to write; the No to the overwrite question keeps the
    // other document's bytes as they are.
    doc->setModified();
    prompt.answer(UserPrompt::Answer::No);
    EXPECT_FALSE(doc->save({}));
    EXPECT_EQ(prompt.shown().back().text, question);
    EXPECT_EQ(readFileBytes(file), withTheKey);
    EXPECT_TRUE(doc->isModified()) << "the database stays as it is, for Save As";

    // Closing asks to save; keeping the other program's file keeps this database open too.
    prompt.answer(UserPrompt::Answer::Yes);
    prompt.answer(UserPrompt::Answer::No);
    EXPECT_FALSE(doc->confirmSaveChanges({}));
    EXPECT_EQ(readFileBytes(file), withTheKey);

    // A Yes to the overwrite question writes this document's tree over the file and clears the
    // flag.
    prompt.answer(UserPrompt::Answer::Yes);
    EXPECT_TRUE(doc->save({}));
    EXPECT_NE(readFileBytes(file), withTheKey);
    EXPECT_FALSE(doc->isModified());
    EXPECT_TRUE(prompt.allAnswersUsed());
}

// While another Lexora program saves into the folder, a save waits for it briefly, then gives
// up with a message and writes nothing; once the other is done, it saves.
TEST_F(DocumentTest, ASaveWaitsForAnotherProgramsSaveIntoTheFolder)
{
    const QString file = dir.filePath(QStringLiteral("datei.lxd"));
    add(nullptr, "A");
    doc->saveAs(file);
    const QByteArray before = readFileBytes(file);
    add(nullptr, "B");
    doc->setModified();
    // Both the plain save and Save As onto the same file are tried while the lock is held.
    const std::function<void()> saves[] = {[&] { doc->save({}); }, [&] { doc->saveAs(file); }};
    for (const auto &save : saves) {
        // The other program's lock sits in an optional so it can be released at the end of each
        // round.
        std::optional<SaveLock> other(std::in_place, file);
        // thrownError yields the Error the call threw, or nothing if it returned.
        const std::optional<Error> error = thrownError([&] { save(); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().contains(QStringLiteral("gerade von einem anderen Lexora-Programm")))
            << error->message().toStdString();
        // While the lock is held nothing is written and the flag stays on.
        EXPECT_EQ(readFileBytes(file), before);
        EXPECT_TRUE(doc->isModified());
        other.reset();
    }
    // With the lock released, save succeeds and writes new bytes.
    EXPECT_TRUE(doc->save({}));
    EXPECT_NE(readFileBytes(file), before);
}

// A program that takes no lock may write the file while a save writes its own: the save looks
// again right before it replaces the file, and leaves the other program's file in place.
TEST_F(DocumentTest, AWriteDuringTheSaveIsNotOverwritten)
{
    // A progress hook that runs a queued action once, when a phase with the given caption begins;
    // exchanging it with null makes any later begin do nothing.
    class WritingMeanwhile final : public Progress {
    public:
        void begin(const QString &caption, const QString &, qint64) override
        {
            if (caption == QStringLiteral("Daten speichern") && meanwhile)
                std::exchange(meanwhile, nullptr)();
        }
        void step(qint64) override {}
        void end() override {}
        std::function<void()> meanwhile;
    };
    WritingMeanwhile writing;
    // Built on the hook instead of the fixture's progress, so the foreign write lands while this
    // document's save is under way.
    Document own(folder, "anna", prompt, writing);
    const QString file = dir.filePath(QStringLiteral("datei.lxd"));
    // appendNode marks the document modified, so the later save has something to write.
    own.appendNode(nullptr, "A", nullptr);
    own.saveAs(file);
    own.appendNode(nullptr, "B", nullptr);
    // Runs as the save's data phase begins, putting other bytes of another length into the file
    // before the save replaces it.
    writing.meanwhile = [&] { writeFileBytes(file, "das andere Programm"); };
    const std::optional<Error> error = thrownError([&] { own.save({}); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("wurde eben von einem anderen Programm gespeichert")))
        << error->message().toStdString();
    EXPECT_EQ(readFileBytes(file), "das andere Programm");
    // Only the target remains: whatever the save had written aside is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("datei.lxd")})
        << "no temporary file is left";
    EXPECT_TRUE(own.isModified());
}

// The identity of an opened file is hashed beside the load. Whichever bytes the hash saw, a write
// during the load must be asked about at the save; a file left alone and merely touched later
// must not.
TEST_F(DocumentTest, AWriteDuringTheOpenIsAskedAboutAtTheSave)
{
    class WritingMeanwhile final : public Progress {
    public:
        void begin(const QString &caption, const QString &, qint64) override
        {
            if (caption == QStringLiteral("Daten laden") && meanwhile)
                std::exchange(meanwhile, nullptr)();
        }
        void step(qint64) override {}
        void end() override {}
        std::function<void()> meanwhile;
    };
    const QString file = dir.filePath(QStringLiteral("datei.lxd"));
    add(nullptr, "A");
    doc->saveAs(file);
    const QByteArray saved = readFileBytes(file);
    QByteArray other = saved;
    // The last 'A' becomes 'B': the same length with different bytes, so only the content tells
    // the two apart.
    other[other.lastIndexOf('A')] = 'B';
    // Writes in quick succession may share a time stamp; a real program's writes would not.
    const auto writeLater = [&](const QByteArray &bytes, int seconds) {
        if (!bytes.isNull())
            writeFileBytes(file, bytes);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
    };
    struct Case {
        const char *what;
        std::function<void()> duringLoad, afterLoad;
        bool asked;
    };
    const Case cases[] = {
        {"written during the load", [&] { writeLater(other, 60); }, [] {}, true},
        {"written during the load, then back", [&] { writeLater(other, 60); },
         [&] { writeLater(saved, 120); }, true},
        {"left alone, touched after", [] {}, [&] { writeLater({}, 60); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the bytes saved above.
        writeFileBytes(file, saved);
        WritingMeanwhile writing;
        // The during-load action runs once, as the open's load phase begins.
        writing.meanwhile = c.duringLoad;
        Document opening(folder, "anna", prompt, writing);
        ASSERT_EQ(opening.open(file), Document::OpenResult::Opened);
        // In the second case the saved bytes come back after the load with a later time stamp, and
        // the save must still ask; the third case only touches the file and must not.
        c.afterLoad();
        opening.setModified();
        // A No to the overwrite question makes save return false, so the result shows whether it
        // asked.
        if (c.asked)
            prompt.answer(UserPrompt::Answer::No);
        EXPECT_EQ(opening.save({}), !c.asked);
        EXPECT_TRUE(prompt.allAnswersUsed());
    }
}

TEST_F(DocumentTest, ASaveAsksOnlyWhenTheFileChangedOnDisk)
{
    const QString file = dir.filePath(QStringLiteral("datei.lxd"));
    add(nullptr, "A");
    struct Case {
        const char *what;
        std::function<void()> meanwhile;
        bool asked;
    };
    // A changed time alone does not ask; other bytes of the same size, or more bytes, do; a file
    // that is gone is written without asking.
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"touched only", [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
         }, false},
        {"the same size, other bytes", [&] {
             QByteArray bytes = readFileBytes(file);
             const qsizetype at = bytes.lastIndexOf('A');
             ASSERT_GE(at, 0);
             bytes[at] = 'B';
             writeFileBytes(file, bytes);
         }, true},
        {"longer", [&] { writeFileBytes(file, readFileBytes(file) + "x"); }, true},
        {"gone", [&] { QFile::remove(file); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves first, so the file on disk becomes the baseline the later save compares
        // against.
        doc->saveAs(file);
        c.meanwhile();
        // Kept for the cases that ask, whose file must stay untouched.
        const QByteArray before = QFileInfo::exists(file) ? readFileBytes(file) : QByteArray();
        doc->setModified();
        if (c.asked)
            prompt.answer(UserPrompt::Answer::No);
        EXPECT_EQ(doc->save({}), !c.asked);
        EXPECT_TRUE(prompt.allAnswersUsed());
        if (c.asked)
            EXPECT_EQ(readFileBytes(file), before);
        else
            EXPECT_TRUE(QFileInfo::exists(file));
    }
}

TEST_F(DocumentTest, ASaveRefusedByItsFolderNamesTheFolderAndWhy)
{
    const QString file = QStringLiteral("/daten/schreibgeschützt/wissen.lxd");
    // With false the message names the folder and suggests writing a new file beside the old one,
    // without the system's reason; with true it names the file and appends the reason.
    const QString folderMessage = saveOpenFailureMessage(file, QStringLiteral("Permission denied"), false);
    EXPECT_TRUE(folderMessage.contains(QStringLiteral("im Ordner \"/daten/schreibgeschützt\"")));
    EXPECT_TRUE(folderMessage.contains(QStringLiteral("neue Datei neben die alte")));
    EXPECT_FALSE(folderMessage.contains(QStringLiteral("Permission denied")));
    EXPECT_EQ(saveOpenFailureMessage(file, QStringLiteral("No space left on device"), true),
              QStringLiteral("Die Datei \"/daten/schreibgeschützt/wissen.lxd\" kann nicht "
                             "geschrieben werden: No space left on device"));

    // The real thing, where permissions bind (not for root).
    const QString locked = dir.path() + QStringLiteral("/gesperrt/");
    QDir().mkpath(locked);
    writeFileBytes(locked + QStringLiteral("alt.lxd"), "alt");
    // The folder becomes readable and searchable by its owner only, so no new file can be created
    // in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root is not bound by the permission bits, so only then does the folder take new files.
    EXPECT_EQ(folderTakesNewFiles(locked + QStringLiteral("alt.lxd")), geteuid() == 0);
    if (geteuid() != 0) {
        try {
            doc->saveAs(locked + QStringLiteral("alt.lxd"));
            ADD_FAILURE() << "saved";
        } catch (const Error &e) {
            // The error names the folder by its absolute path.
            EXPECT_TRUE(e.message().contains(QDir(locked).absolutePath())) << e.what();
        }
        // The old file is left with its bytes.
        EXPECT_EQ(readFileBytes(locked + QStringLiteral("alt.lxd")), "alt");
    }
    // Write permission is restored so the temporary directory can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentTest, SaveAsTemplateOnlyIntoTheTemplatesFolderAndKeepsTheName)
{
    const QString templates = dir.path() + QStringLiteral("/Templates/");
    QDir().mkpath(templates + QStringLiteral("Unter"));
    doc->setModified();
    // A subfolder of the templates folder is refused with a message.
    EXPECT_FALSE(doc->saveAsTemplate(templates + QStringLiteral("Unter/v.lxd"), templates));
    EXPECT_EQ(prompt.messages(), QStringList{"Vorlagen müssen im Vorlagen-Ordner gespeichert werden."});
    EXPECT_TRUE(doc->saveAsTemplate(templates + QStringLiteral("v.lxd"), templates));
    EXPECT_TRUE(QFileInfo(templates + QStringLiteral("v.lxd")).isFile());
    // Saving as a template neither names the database nor clears its flag.
    EXPECT_TRUE(doc->currentFileName().isEmpty());
    EXPECT_TRUE(doc->isModified());
}

TEST_F(DocumentTest, StartOpensTheGivenOrLastFileElseTheStandardTemplate)
{
    const std::vector<OpenCase> cases = writeOpenCases(dir.path() + QLatin1Char('/'));
    // The standard template holds one HTML template, so a template count of 1 shows it was the
    // database loaded.
    const QString standard = dir.path() + QStringLiteral("/Standard.lxd");
    {
        Database templ;
        templ.HTMLTemplates.push_back(std::make_unique<TTemplate>(TTemplate{"T", "", ""}));
        SaveDatabase(templ, standard, false, progress);
    }
    const struct {
        const char *what;
        // StartFiles are given in the order given file, last file, standard template, as the rows
        // show.
        Document::StartFiles files;
        QString fileName;
        std::size_t templates;
        int messages;
    } starts[] = {
        {"the last file", {{}, cases[0].file, standard}, cases[0].file, 0, 0},
        {"the given file wins", {cases[0].file, standard, standard}, cases[0].file, 0, 0},
        {"a missing given file", {dir.path() + "/weg.lxd", cases[0].file, standard}, {}, 1, 1},
        {"a damaged last file", {{}, cases[4].file, standard}, {}, 1, 1},
        {"no file", {{}, {}, standard}, {}, 1, 0},
        {"no standard template", {{}, {}, {}}, {}, 0, 0},
    };
    // A missing given file or a damaged last file shows one message and falls back to the standard
    // template, not to the last file.
    for (const auto &s : starts) {
        SCOPED_TRACE(s.what);
        ScriptedPrompt startPrompt;
        Document started(folder, "anna", startPrompt, progress);
        started.start(s.files);
        EXPECT_EQ(started.currentFileName(), s.fileName);
        EXPECT_EQ(started.database().HTMLTemplates.size(), s.templates);
        EXPECT_EQ(startPrompt.messages().size(), s.messages);
        if (s.fileName.isEmpty()) {
            EXPECT_EQ(started.database().topLevel().childCount(), 0) << "nothing kept of a damaged file";
        }
        EXPECT_FALSE(started.isModified());
    }
}

TEST_F(DocumentTest, NewEmptiesOrCopiesATemplateDatabaseUnnamed)
{
    const std::vector<OpenCase> cases = writeOpenCases(dir.path() + QLatin1Char('/'));
    // The first case of the table holds two top-level nodes.
    doc->open(cases[0].file);
    doc->setModified();
    // An empty name gives an empty, unnamed, unmodified database.
    doc->newDatabase({});
    EXPECT_EQ(doc->database().topLevel().childCount(), 0);
    EXPECT_TRUE(doc->currentFileName().isEmpty());
    EXPECT_FALSE(doc->isModified());
    // A template path copies its tree, but the database stays unnamed.
    doc->newDatabase(cases[0].file);
    EXPECT_EQ(doc->database().topLevel().childCount(), 2);
    EXPECT_TRUE(doc->currentFileName().isEmpty());
}

// Included files are held in memory: only what a page needs is written out, readable by the
// user alone, and it goes with the document unless the document is told to keep it.
TEST_F(DocumentTest, TheIncludedFilesGoWithTheDocumentUnlessKept)
{
    // On disk: two included files, and one page linking only a.txt through the "%file%" form.
    Database source;
    source.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"a.txt", "abc"}));
    source.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"b.txt", "bee"}));
    auto item = std::make_unique<TTipItem>();
    item->Code = "<a href=\"%file%a.txt>\">a</a>";
    source.topLevel().appendChild("Seite")->setItem(std::move(item));
    const QString file = dir.path() + QStringLiteral("/mit-datei.lxd");
    SaveDatabase(source, file, false, progress);

    for (const Document::FilesAtEnd atEnd : {Document::FilesAtEnd::Delete, Document::FilesAtEnd::Keep}) {
        SCOPED_TRACE(int(atEnd));
        QString copy;
        {
            // Scoped so the document is destroyed before the existence check below.
            Document opened(folder, "anna", prompt, progress, atEnd);
            opened.open(file);
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << "a load writes nothing";
            const Database &db = opened.database();
            // Building the page and writing its copies is what puts a.txt into the folder.
            const Text page = BuildNodePage(db, *db.topLevel().child(0));
            ASSERT_TRUE(writeCopiesForPage(db, page));
            copy = folder + win1252::toUnicode(copyName(*db.FindIncludedFile("a.txt")));
            // The page links to the copy's path.
            EXPECT_TRUE(page.contains(win1252::fromUnicode(copy)));
            EXPECT_EQ(readFileBytes(copy), "abc");
            // Any permission bit beyond read and write for the owner fails the check.
            EXPECT_EQ(QFile(copy).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), QFile::Permissions())
                << "readable by the user alone";
            // b.txt, which the page does not name, is not written.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()})
                << "only the file the page names";
        }
        EXPECT_EQ(QFileInfo::exists(copy), atEnd == Document::FilesAtEnd::Keep);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is the caller's";
        // Removed so the next round starts with an empty folder.
        QFile::remove(copy);
    }
}

TEST_F(DocumentTest, TrayAndEncryptionEdits)
{
    Node *a = add(nullptr, "A", true);
    SignalLog log(*doc);
    doc->addToTray(a);
    doc->removeFromTray(a);
    doc->removeFromTray(a);
    doc->addToTray(a);
    doc->clearTray();
    // Four tray edits take effect and a second removal does nothing; each effective one emits
    // trayChanged, and only the first turns the flag on, giving five lines.
    EXPECT_EQ(log.take(), (QStringList{"trayChanged", "modified", "trayChanged", "trayChanged",
                                       "trayChanged"}));
    doc->setModified(false);
    log.take();
    doc->setEncryption(true, EncryptionMode::Compatible, SecretBytes("pw"));
    // The repeated identical setting emits nothing.
    doc->setEncryption(true, EncryptionMode::Compatible, SecretBytes("pw"));
    EXPECT_EQ(log.take(), QStringList{"encryptionChanged"});
    EXPECT_FALSE(doc->isModified()) << "takes effect at the next save";
    TTipItem values = *a->item();
    values.Code = "neu";
    doc->setItem(a, values);
    // The item change is announced before the flag turns on.
    EXPECT_EQ(log.take(), (QStringList{"itemChanged A", "modified"}));
    EXPECT_EQ(a->item()->Code, "neu");
}

} // namespace

namespace {

// Tray contents as node paths, which join titles with a backslash, e.g. "K\\B".
QStringList trayPaths(const Database &db)
{
    QStringList paths;
    for (const Node *node : db.TrayNodes)
        paths.append(win1252::toUnicode(NodePath(*node)));
    return paths;
}

} // namespace

TEST_F(DocumentTest, TrayEditsChangeTheFlagOnlyWhenTheTrayChanges)
{
    Node *key = add(nullptr, "K");
    Node *b = add(key, "B", true);
    Node *a = add(key, "A", true);
    // add appends without sorting, so B precedes A inside K, and the tray follows that tree order.
    Node *x = add(nullptr, "X", true);
    const struct {
        const char *what;
        std::function<void()> edit;
        QStringList tray;
        bool changed;
    } cases[] = {
        {"two siblings, given in any order, come in tree order",
         [&] { EXPECT_EQ(doc->addToTray({a, b}), (QList<Node *>{a, b})); }, {"K\\B", "K\\A"}, true},
        {"a node already there is not added again and changes nothing",
         [&] { EXPECT_TRUE(doc->addToTray(QList<Node *>{b}).isEmpty()); }, {"K\\B", "K\\A"}, false},
        {"of a mixed drop only the new node counts",
         [&] { EXPECT_EQ(doc->addToTray({b, x, a}), QList<Node *>{x}); }, {"K\\B", "K\\A", "X"}, true},
        {"removing several", [&] { doc->removeFromTray({x, b}); }, {"K\\A"}, true},
        {"removing what is not there", [&] { doc->removeFromTray(x); }, {"K\\A"}, false},
        {"a key may be in the tray", [&] { doc->addToTray(key); }, {"K", "K\\A"}, true},
        {"clearing marks the database modified", [&] { doc->clearTray(); }, {}, true},
        {"clearing an empty tray changes nothing", [&] { doc->clearTray(); }, {}, false},
    };
    // Attached once; each row empties it before its own edit.
    SignalLog log(*doc);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc->setModified(false);
        log.take();
        c.edit();
        EXPECT_EQ(trayPaths(doc->database()), c.tray);
        EXPECT_EQ(doc->isModified(), c.changed);
        // Rows that change the tray emit trayChanged then modified; the others emit nothing.
        EXPECT_EQ(log.take(), (c.changed ? QStringList{"trayChanged", "modified"} : QStringList{}));
    }
}

TEST_F(DocumentTest, TheTrayFollowsTheTreeOrderAndSurvivesASaveAndALoad)
{
    Node *k1 = add(nullptr, "K1");
    Node *k2 = add(nullptr, "K2");
    Node *a = add(k1, "A", true);
    Node *b = add(k2, "B", true);
    Node *c = add(k2, "C", true);
    Node *top = add(nullptr, "T", true);
    // Given in reverse, stored in tree order.
    doc->addToTray({top, c, b, a});
    ASSERT_EQ(trayPaths(doc->database()), (QStringList{"K1\\A", "K2\\B", "K2\\C", "T"}));

    // Renames and moves re-sort the tray with the tree: renaming B to Z puts "K2\\Z" after
    // "K2\\C", and renaming K1 to L moves its item behind K2's.
    const struct {
        const char *what;
        std::function<void()> edit;
        QStringList tray;
    } steps[] = {
        {"rename within a key", [&] { doc->renameNode(b, "Z"); }, {"K1\\A", "K2\\C", "K2\\Z", "T"}},
        {"rename a key", [&] { doc->renameNode(k1, "L"); }, {"K2\\C", "K2\\Z", "L\\A", "T"}},
        {"move an item into another key", [&] { doc->moveNodes({top}, k2); },
         {"K2\\C", "K2\\T", "K2\\Z", "L\\A"}},
        {"move a key into another key", [&] { doc->moveNodes({k2}, k1); },
         {"L\\K2\\C", "L\\K2\\T", "L\\K2\\Z", "L\\A"}},
        {"sort the tree by other criteria", [&] {
             // Under the criteria this test sets, K2's items come out Z, T, C.
             doc->setSortCriteria({{SortByTitle, 1}});
             doc->sortTree();
         }, {"L\\K2\\Z", "L\\K2\\T", "L\\K2\\C", "L\\A"}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.edit();
        EXPECT_EQ(trayPaths(doc->database()), s.tray);
    }

    // The file stores each entry as the node's position in the whole tree: after loading, the
    // tray holds the same nodes, in the order of the loaded (and sorted) tree.
    const QString file = dir.path() + QStringLiteral("/tray.lxd");
    doc->saveAs(file);
    ScriptedPrompt loadPrompt;
    Document loaded(folder, "anna", loadPrompt, progress);
    // Set before the open, so the loaded tree is sorted by these criteria and the tray follows it.
    loaded.setSortCriteria({{SortByTitle, 1}});
    ASSERT_EQ(loaded.open(file), Document::OpenResult::Opened);
    EXPECT_EQ(trayPaths(loaded.database()), (QStringList{"L\\K2\\Z", "L\\K2\\T", "L\\K2\\C", "L\\A"}));
    // Opened under the usual criteria, the tree turns round and the tray with it.
    loaded.setSortCriteria(DefaultSortCriteria());
    ASSERT_EQ(loaded.open(file), Document::OpenResult::Opened);
    EXPECT_EQ(trayPaths(loaded.database()), (QStringList{"L\\K2\\C", "L\\K2\\T", "L\\K2\\Z", "L\\A"}));
    // An import sorts the tree, and the tray follows.
    loaded.setSortCriteria({{SortByTitle, 1}});
    SignalLog log(loaded);
    // Imports the same file as new entries; the tray must keep its four paths after the tree is
    // sorted again.
    const ImportResult imported = loaded.importDatabases({file}, lpNewEntries);
    EXPECT_EQ(imported.inputError, std::nullopt);
    EXPECT_TRUE(imported.refused.isEmpty());
    EXPECT_TRUE(log.lines.contains("trayChanged"));
    EXPECT_EQ(trayPaths(loaded.database()), (QStringList{"L\\K2\\Z", "L\\K2\\T", "L\\K2\\C", "L\\A"}));
}
