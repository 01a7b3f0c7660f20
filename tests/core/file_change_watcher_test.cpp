// Another program saves over the open file: with no unsaved changes the program offers to
// reload it, once per change; with unsaved changes, or after its own saves, it asks nothing.
#include "document/file_change_watcher.h"

#include "database/win1252.h"
#include "support/database_fixtures.h"
#include "support/test_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;
using namespace std::chrono_literals;

namespace {

const QString kQuestion = QStringLiteral("Die Datei wurde von einem anderen Programm geändert. Neu laden?");

class FileChangeWatcherTest : public ::testing::Test {
protected:
    FileChangeWatcherTest()
    {
        file = doc.folder() + QStringLiteral("notizen.lxd");
        doc->appendNode(nullptr, "Eigener Eintrag", doc->newTipItem());
        doc->saveAs(file);
    }

    // Another program's save: a database of one item of that title, written to a temporary
    // file and renamed over the file, as sync tools and editors do.
    std::string saveElsewhere(const char *title)
    {
        TestDocument other;
        other->appendNode(nullptr, title, other->newTipItem());
        other->saveAs(file + QStringLiteral(".tmp"));
        QFile::remove(file);
        QFile::rename(file + QStringLiteral(".tmp"), file);
        return describeDatabase(other->database());
    }
    void waitALittle(int ms = 400)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    int questions()
    {
        int n = 0;
        for (const auto &shown : doc.prompt.shown())
            n += shown.text == kQuestion;
        return n;
    }
    std::string title()
    {
        return doc->database().topLevel().child(0)->name().toStdString();
    }

    int argc = 1;
    char name[25] = "file_change_watcher_test";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    TestDocument doc;
    QString file;
    FileChangeWatcher watcher{*doc, 50ms};
};

TEST_F(FileChangeWatcherTest, ASaveByAnotherProgramIsOfferedForReloading)
{
    doc.prompt.answer(UserPrompt::Answer::Yes);
    const std::string theirs = saveElsewhere("Fremder Eintrag");
    waitALittle();
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(describeDatabase(doc->database()), theirs);
    EXPECT_EQ(doc->currentFileName(), file);
    EXPECT_FALSE(doc->isModified());

    // The reloaded file is watched as well.
    doc.prompt.answer(UserPrompt::Answer::Yes);
    const std::string again = saveElsewhere("Noch einer");
    waitALittle();
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(describeDatabase(doc->database()), again);
}

TEST_F(FileChangeWatcherTest, NeinKeepsTheDatabaseAndIsNotAskedAgainForTheSameChange)
{
    doc.prompt.answer(UserPrompt::Answer::No);
    saveElsewhere("Fremder Eintrag");
    waitALittle();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(title(), "Eigener Eintrag");
    QFile(doc.folder() + QStringLiteral("daneben.txt")).open(QIODevice::WriteOnly); // the folder stirs
    waitALittle();
    EXPECT_EQ(questions(), 1);

    // Saving over the other program's file still asks first.
    doc.prompt.answer(UserPrompt::Answer::No);
    EXPECT_FALSE(doc->save([] { return std::nullopt; }));
    EXPECT_TRUE(doc.prompt.allAnswersUsed());
}

TEST_F(FileChangeWatcherTest, UnsavedChangesAndOwnSavesAskNothing)
{
    doc->saveAs(file); // our own save
    waitALittle();
    EXPECT_EQ(questions(), 0);

    doc->appendNode(nullptr, "Ungespeichert", doc->newTipItem());
    saveElsewhere("Fremder Eintrag");
    waitALittle();
    EXPECT_EQ(questions(), 0) << "the question at saving covers this";
    EXPECT_TRUE(doc->isModified());
}

} // namespace
