// The main window's start and end: the home folder's content, the settings, the database it
// starts with.
#include "database/default_database.h"
#include "database/file_format.h"
#include "database/win1252.h"
#include "mainwindow/info_area.h"
#include "mainwindow/tree_view.h"
#include "settings/settings.h"
#include "support/database_fixtures.h"
#include "support/gui_main_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace lexora;
using namespace lexora::test;

namespace {

// A database of two top-level nodes, stored with the item before the key.
QString writeSmallDatabase(const QString &path)
{
    // Anton gets a TTipItem and so is stored as an item; Zeppelin gets none and is a key. Files
    // written by this helper therefore hold the item first, which lets the open test check that
    // the tree is re-sorted.
    Database db;
    Node *item = db.topLevel().appendChild("Anton");
    item->setItem(std::make_unique<TTipItem>());
    db.topLevel().appendChild("Zeppelin");
    NoProgress progress;
    SaveDatabase(db, path, false, progress);
    return path;
}

// No start() in SetUp, so each test can prepare the home folder, settings file or given file
// before the window starts.
class StartTest : public MainWindowTest {};

TEST_F(StartTest, FirstStartWritesTheDefaultDatabaseAndStartsWithItsTemplates)
{
    // A first start: nothing has been placed in the home folder beforehand.
    start();
    // The default database is written byte for byte into the Templates folder.
    EXPECT_EQ(readFileBytes(home + "Templates/Default.lxd"), DefaultDatabaseBytes());
    EXPECT_EQ(app->templatesFolder(), home + "Templates/");
    // The database the window starts with takes its templates from that default database. It has
    // no nodes and no file name, and it is not marked modified.
    EXPECT_EQ(db().HTMLTemplates.size(), 5u);
    ASSERT_NE(db().DefaultHTMLTemplate, nullptr);
    EXPECT_EQ(db().DefaultHTMLTemplate->Name, "HTML #1");
    ASSERT_EQ(db().CSSTemplates.size(), 1u);
    EXPECT_EQ(db().DefaultCSSTemplate, db().CSSTemplates[0].get());
    EXPECT_EQ(db().topLevel().childCount(), 0);
    EXPECT_TRUE(db().CurrentFileName.isEmpty());
    EXPECT_FALSE(db().DatabaseModified);
    EXPECT_EQ(window->windowTitle(), "Lexora");
    // The first window takes number 1. Its included-files folder is named after that number and is
    // created at start.
    EXPECT_EQ(app->instanceNumber(), 1);
    EXPECT_EQ(db().IncludedFilesFolder, home + "Included Files/1/");
    EXPECT_TRUE(QFileInfo(db().IncludedFilesFolder).isDir());
    EXPECT_TRUE(prompt.shown().isEmpty());

    // The end removes the instance's folder and writes the settings.
    const QString folder = db().IncludedFilesFolder;
    finish();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Only the instance's numbered subfolder is removed; the parent "Included Files" folder stays.
    EXPECT_TRUE(QFileInfo(home + "Included Files").isDir());
    EXPECT_TRUE(QFileInfo(home + "Settings.ini").isFile());
}

TEST_F(StartTest, TheKeyboardFocusStartsInTheTree)
{
    start();
    // The page display may take the focus when its page has loaded.
    QTest::qWait(1000);
    // The cast gives both sides of EXPECT_EQ the same pointer type.
    EXPECT_EQ(window->focusWidget(), static_cast<QWidget *>(window->treeView()));
    finish();
}

TEST_F(StartTest, AnExistingTemplatesFolderIsLeftAsItIs)
{
    // Even an empty Templates folder stops the start from writing Default.lxd into it.
    ASSERT_TRUE(QDir().mkpath(home + "Templates"));
    start();
    EXPECT_FALSE(QFileInfo::exists(home + "Templates/Default.lxd"));
    // Without the standard template database the start is an empty database.
    EXPECT_TRUE(db().HTMLTemplates.empty());
}

TEST_F(StartTest, TheLastFileOpensSortedWhenAskedTo)
{
    // The settings set only LastFile, so OpenLast keeps its default, which opens the file.
    const QString file = writeSmallDatabase(home + "last.lxd");
    Settings s;
    s.LastFile = file;
    saveSettings(home + "Settings.ini", s);
    start();
    EXPECT_EQ(db().CurrentFileName, file);
    // The file stores Anton (item) before Zeppelin (key). After opening, the tree is sorted with
    // keys before items.
    EXPECT_EQ(childTitles(db(), nullptr), (QStringList{"Zeppelin", "Anton"}));
    // With a file open, the window title carries the file's path in brackets.
    EXPECT_EQ(window->windowTitle(), "Lexora - [" + file + "]");
    // No standard template database on top of it.
    EXPECT_TRUE(db().HTMLTemplates.empty());
}

TEST_F(StartTest, WithoutOpenLastTheStandardTemplateDatabaseIsLoaded)
{
    Settings s;
    s.LastFile = writeSmallDatabase(home + "last.lxd");
    s.OpenLast = false;
    saveSettings(home + "Settings.ini", s);
    start();
    EXPECT_TRUE(db().CurrentFileName.isEmpty());
    EXPECT_EQ(db().topLevel().childCount(), 0);
    EXPECT_EQ(db().HTMLTemplates.size(), 5u);
    EXPECT_FALSE(window->findChild<QAction *>("MenuItem_OpenLast")->isChecked());
}

// A LastFile that does not exist is skipped without a message. Finishing the window then saves the
// settings with LastFile cleared.
TEST_F(StartTest, AMissingLastFileIsForgotten)
{
    Settings s;
    s.LastFile = home + "gone.lxd";
    saveSettings(home + "Settings.ini", s);
    start();
    EXPECT_TRUE(db().CurrentFileName.isEmpty());
    EXPECT_EQ(db().HTMLTemplates.size(), 5u);
    EXPECT_TRUE(prompt.shown().isEmpty());
    finish();
    EXPECT_TRUE(loadSettings(home + "Settings.ini", Settings()).LastFile.isEmpty());
}

TEST_F(StartTest, ADamagedLastFileLeavesTheStandardTemplateDatabaseAlone)
{
    const QString file = writeSmallDatabase(home + "last.lxd");
    QByteArray bytes = readFileBytes(file);
    // Cutting the last three bytes makes the file unreadable.
    writeFileBytes(file, bytes.left(bytes.size() - 3));
    Settings s;
    s.LastFile = file;
    saveSettings(home + "Settings.ini", s);
    start();
    // The failed load is reported exactly once. The start then continues with the standard
    // template database.
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(db().CurrentFileName.isEmpty());
    EXPECT_EQ(db().topLevel().childCount(), 0);
    EXPECT_EQ(db().HTMLTemplates.size(), 5u);
    // The damaged file is never overwritten by what was read of it.
    EXPECT_EQ(readFileBytes(file), bytes.left(bytes.size() - 3));
}

// A file given at start takes the place of the settings' LastFile.
TEST_F(StartTest, AFileGivenAtStartOpensInsteadOfTheLastOne)
{
    Settings s;
    s.LastFile = writeSmallDatabase(home + "last.lxd");
    saveSettings(home + "Settings.ini", s);
    Database other;
    other.topLevel().appendChild("Gegeben");
    NoProgress progress;
    SaveDatabase(other, home + "given.lxd", false, progress);

    start(home + "given.lxd");
    EXPECT_EQ(db().CurrentFileName, home + "given.lxd");
    EXPECT_EQ(childTitles(db(), nullptr), QStringList{"Gegeben"});
}

TEST_F(StartTest, AMissingFileGivenAtStartIsReported)
{
    // The message for a missing given file names the file. The start still loads the standard
    // template database.
    start(home + "nichts.lxd");
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().contains("nichts.lxd"));
    EXPECT_EQ(db().HTMLTemplates.size(), 5u);
}

// Settings read at start shape the window, and the state at finish is written back.
TEST_F(StartTest, TheSettingsOfTheWindowAreKeptFromOneRunToTheNext)
{
    Settings s;
    s.F1_Info = false;
    s.F1_Width = 700;
    s.F1_Height = 500;
    // An empty DefTemplate means no template database is loaded (checked below).
    s.DefTemplate = "";
    s.CountSortCriteriums = 1;
    // The stored pair {1, 1} is read as sort criterion {SortByTitle, 1} and saved back as {1, 1}.
    s.SortCriteriums[0] = {1, 1};
    saveSettings(home + "Settings.ini", s);
    start();
    EXPECT_TRUE(window->infoArea()->isHidden());
    EXPECT_FALSE(window->findChild<QAction *>("MenuItem_ShowInfo")->isChecked());
    EXPECT_EQ(window->size(), QSize(700, 500));
    EXPECT_TRUE(db().HTMLTemplates.empty());
    ASSERT_EQ(doc().sortCriteria().size(), 1u);
    EXPECT_EQ(doc().sortCriteria()[0], (SortCriterion{SortByTitle, 1}));

    // Toggling ShowInfo shows the info area again, so F1_Info is saved as true at finish.
    window->findChild<QAction *>("MenuItem_ShowInfo")->trigger();
    EXPECT_FALSE(window->infoArea()->isHidden());
    finish();
    const Settings saved = loadSettings(home + "Settings.ini", Settings());
    EXPECT_TRUE(saved.F1_Info);
    EXPECT_EQ(saved.F1_Width, 700);
    EXPECT_EQ(saved.CountSortCriteriums, 1);
    EXPECT_EQ(saved.SortCriteriums[0], (SortCriterium{1, 1}));
    EXPECT_TRUE(saved.DefTemplate.isEmpty());
}

TEST_F(StartTest, ClosingAsksAboutUnsavedChanges)
{
    start();
    doc().setModified(true);
    // With Cancel the close is refused, and no settings are written because the window did not
    // end.
    prompt.answer(UserPrompt::Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(QFileInfo::exists(home + "Settings.ini"));

    // Yes saves: with its Save As cancelled nothing is saved, so the window stays with the work.
    prompt.answer(UserPrompt::Answer::Yes);
    dialogs.saves.enqueue(std::nullopt);
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(QFileInfo::exists(home + "Settings.ini"));
    EXPECT_TRUE(doc().isModified());

    // No closes without saving.
    prompt.answer(UserPrompt::Answer::No);
    // No closes the window without saving, and the settings are written at this close.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo::exists(home + "Settings.ini"));
    EXPECT_EQ(prompt.shown().last().text,
              "Wollen Sie die aktuelle Datei vor dem Schließen speichern?");
}

TEST_F(StartTest, TwoWindowsTakeTwoNumbers)
{
    start();
    // A second WindowManager on the same home folder takes the next number, 2, and its own
    // subfolder "2/".
    ScriptedPrompt otherPrompt;
    WindowManager second(home, otherPrompt, dialogs);
    EXPECT_EQ(second.instanceNumber(), 2);
    EXPECT_EQ(second.document().database().IncludedFilesFolder, home + "Included Files/2/");
}

} // namespace
