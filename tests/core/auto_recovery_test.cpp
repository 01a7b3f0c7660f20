// The recovery copy kept while there are unsaved changes: written on a worker once the changes
// are old enough and the user pauses, renewed after further changes, and gone once the changes
// are saved or dropped, also when that happens while a copy is being written.
#include "document/auto_recovery.h"

#include "database/win1252.h"
#include "support/database_fixtures.h"
#include "support/test_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;
using namespace std::chrono_literals;

namespace {

class AutoRecoveryTest : public ::testing::Test {
protected:
    AutoRecoveryTest() { recovery.setInterval(100ms, 30ms); }

    // Runs the event loop until a copy is written or failed, or ms have passed; true for written.
    bool waitForCopy(int ms = 5000)
    {
        QEventLoop loop;
        bool written = false;
        QObject::connect(&recovery, &AutoRecovery::copyWritten, &loop, [&] {
            written = true;
            loop.quit();
        });
        QObject::connect(&recovery, &AutoRecovery::copyFailed, &loop, &QEventLoop::quit);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return written;
    }
    void change(const char *title)
    {
        auto item = doc->newTipItem();
        doc->appendNode(nullptr, title, std::move(item));
    }
    // The database the newest pending copy holds.
    std::string recovered()
    {
        const std::vector<RecoveryCopies::Copy> pending = copies.pending();
        if (pending.empty())
            return "(keine Kopie)";
        TestDocument other;
        other.prompt.givePassword("pw");
        other->recover(pending[0].path, pending[0].fileName);
        return describeDatabase(other->database());
    }

    int argc = 1;
    char name[19] = "auto_recovery_test";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    TestDocument doc;
    RecoveryCopies copies{doc.folder() + QStringLiteral("Recovery/")};
    AutoRecovery recovery{*doc, copies, 1};
};

TEST_F(AutoRecoveryTest, ACopyFollowsUnsavedChangesAndOnlyThem)
{
    EXPECT_FALSE(waitForCopy(300)) << "nothing to keep while nothing changed";

    change("Erste");
    ASSERT_TRUE(waitForCopy());
    EXPECT_EQ(recovered(), describeDatabase(doc->database()));
    EXPECT_TRUE(doc->isModified()) << "a copy saves nothing";

    change("Zweite");
    ASSERT_TRUE(waitForCopy());
    EXPECT_EQ(recovered(), describeDatabase(doc->database()));

    // Undone back to the saved state (here: the empty start), nothing is left to keep.
    doc->undo();
    doc->undo();
    ASSERT_FALSE(doc->isModified());
    EXPECT_FALSE(waitForCopy(300));
}

TEST_F(AutoRecoveryTest, WhileTheUserKeepsChangingTheCopyWaitsForAPause)
{
    recovery.setInterval(50ms, 200ms);
    QTimer typing;
    int typed = 0;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (++typed == 10)
            typing.stop();
        change("Tippen");
    });
    typing.start(40);
    ASSERT_TRUE(waitForCopy());
    EXPECT_EQ(typed, 10) << "no copy was taken while changes kept coming";
    EXPECT_EQ(recovered(), describeDatabase(doc->database()));
}

TEST_F(AutoRecoveryTest, IntervalZeroWritesOnlyAtTheEnd)
{
    recovery.setInterval(0ms);
    change("Eintrag");
    EXPECT_FALSE(waitForCopy(300));
    EXPECT_TRUE(copies.pending().empty());
    recovery.writeNow();
    EXPECT_EQ(recovered(), describeDatabase(doc->database()));
}

TEST_F(AutoRecoveryTest, SavingOrDroppingTheChangesRemovesTheCopy)
{
    const struct {
        const char *what;
        std::function<void(TestDocument &)> act;
    } cases[] = {
        {"save", [](TestDocument &d) { d->save([] { return std::nullopt; }); }},
        {"save under a new name", [](TestDocument &d) { d->saveAs(d.folder() + "anders.lxd"); }},
        {"\"Nein\" at closing",
         [](TestDocument &d) {
             d.prompt.answer(UserPrompt::Answer::No);
             EXPECT_TRUE(d->confirmSaveChanges([] { return std::nullopt; }));
         }},
        {"save of an unnamed database",
         [](TestDocument &d) {
             d->newDatabase({});
             d->appendNode(nullptr, "Neu", d->newTipItem());
             d->saveAs(d.folder() + "neu.lxd");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc->saveAs(doc.folder() + "a.lxd");
        change("Eintrag");
        ASSERT_TRUE(waitForCopy());
        ASSERT_EQ(copies.pending().size(), 1u);
        c.act(doc);
        EXPECT_TRUE(copies.pending().empty());
        EXPECT_TRUE(doc.prompt.allAnswersUsed());
    }
}

TEST_F(AutoRecoveryTest, AChangeWhileTheSnapshotIsTakenStartsItAgain)
{
    // Big enough for the snapshot to take several steps between other events.
    Node *key = doc->appendNode(nullptr, "Viele", nullptr);
    for (int i = 0; i < 30000; ++i)
        doc->appendNode(key, QByteArray::number(i), doc->newTipItem());
    recovery.setInterval(10ms, 0ms);
    QElapsedTimer waited;
    waited.start();
    while (!recovery.isTakingSnapshot() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    ASSERT_TRUE(recovery.isTakingSnapshot());
    // The nodes the snapshot has still to read go, and one more comes.
    doc->removeNode(key);
    EXPECT_FALSE(recovery.isTakingSnapshot());
    change("Danach");
    ASSERT_TRUE(waitForCopy());
    EXPECT_EQ(recovered(), describeDatabase(doc->database()));
}

TEST_F(AutoRecoveryTest, ACopyStillBeingWrittenWhenTheChangesAreDroppedIsRemovedToo)
{
    // The strong key's derivation keeps the worker busy after it has written the copy's note.
    doc->setEncryption(true, EncryptionMode::Strong, SecretBytes("pw"));
    recovery.setInterval(10ms, 0ms);
    change("Geheim");
    const QDir folder(doc.folder() + "Recovery");
    QElapsedTimer waited;
    waited.start();
    while (folder.entryList(QDir::Files).isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    ASSERT_EQ(folder.entryList(QDir::Files).size(), 1) << "the worker has begun with the note";
    doc.prompt.answer(UserPrompt::Answer::No);
    ASSERT_TRUE(doc->confirmSaveChanges([] { return std::nullopt; }));
    ASSERT_TRUE(recovery.isWriting());
    waited.restart();
    while (recovery.isWriting() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty()) << "the copy of dropped changes is gone";
}

} // namespace
