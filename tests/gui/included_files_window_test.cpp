// "Eingebundene Dateien" in the running program: opened from its menu entry, adding through the
// file dialog and by a drop, renaming in place with F2, removing after the question.
#include "files/included_files_window.h"

#include "app/window_manager.h"
#include "database/win1252.h"
#include "support/database_fixtures.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"
#include "support/gui_activation.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// Adds and drops files created under "quellen/" in the fixture's home; start() must run before the
// window is used.
class IncludedFilesWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        sources = home + QStringLiteral("quellen/");
        QDir().mkpath(sources);
    }
    // Writes size bytes of 'x', e.g. 1536 bytes show as "1,5 KB" and 1023 as "1023 Byte".
    QString source(const char *name, qsizetype size)
    {
        const QString path = sources + QString::fromUtf8(name);
        writeFileBytes(path, QByteArray(size, 'x'));
        return path;
    }
    // Each row as "Dateiname|Größe", the rows joined by ", ".
    std::string rows(const IncludedFilesWindow &form) const { return rowList(form).join(", ").toStdString(); }
    // Reads the view's model in display order, columns 0 and 1, so the strings also check how the
    // window sorts.
    QStringList rowList(const IncludedFilesWindow &form) const
    {
        QStringList out;
        const QAbstractItemModel *model = form.ListView_Files->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString() + '|'
                       + model->index(r, 1).data().toString());
        return out;
    }
    void selectRow(IncludedFilesWindow &form, int row)
    {
        const QModelIndex index = form.ListView_Files->model()->index(row, 0);
        // A plain click on the centre of the row replaces any earlier selection.
        QTest::mouseClick(form.ListView_Files->viewport(), Qt::LeftButton, {},
                          form.ListView_Files->visualRect(index).center());
    }
    // Renames the selected entry in place: F2, the new text, Enter.
    void renameTo(IncludedFilesWindow &form, const QString &name)
    {
        QTest::keyClick(form.ListView_Files, Qt::Key_F2);
        // The in-place editor is searched for as a QLineEdit child of the viewport.
        auto *editor = form.ListView_Files->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "F2 starts editing the name";
        // Selecting everything first makes the typed name replace the old one.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the committed edit be processed before the caller checks the result.
        QCoreApplication::processEvents();
    }
    // Whether the database holds bytes under that name.
    bool stored(const char *name) { return db().FindIncludedFile(name) != nullptr; }

    QString sources;
};

TEST_F(IncludedFilesWindowTest, TheMenuEntryOpensIt)
{
    start();
    QAction *command = window->command("MenuItem_IncludedFiles");
    ASSERT_TRUE(command->isEnabled());
    QWidget *shown = nullptr;
    // Registered before trigger() because the window runs modally; clicking Close ends the modal
    // loop so trigger() returns.
    whenModal([&](QWidget *modal) {
        shown = modal;
        QTest::mouseClick(static_cast<IncludedFilesWindow *>(modal)->Button_Close, Qt::LeftButton);
    });
    command->trigger();
    // The menu entry shows the application's single includedFiles() instance.
    EXPECT_EQ(shown, &app->includedFiles());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Eingebundene Dateien"));
}

TEST_F(IncludedFilesWindowTest, AddDropRenameAndRemove)
{
    start();
    IncludedFilesWindow &form = app->includedFiles();
    form.show();
    ASSERT_TRUE(activate(&form));
    // Nothing is selected yet, so both Del and Rename stay disabled.
    EXPECT_FALSE(form.Button_Del->isEnabled());
    EXPECT_FALSE(form.Button_Rename->isEnabled());

    // The next file dialog returns these two paths.
    dialogs.includedFiles.enqueue({source("zeta.txt", 1536), source("Bild.png", 1023)});
    QTest::mouseClick(form.Button_Add, Qt::LeftButton);
    // Sorted by name, so Bild.png comes before zeta.txt.
    EXPECT_EQ(rows(form), "Bild.png|1023 Byte, zeta.txt|1,5 KB");
    EXPECT_TRUE(stored("Bild.png"));

    // A drop from the file manager; a taken name is asked for again.
    prompt.giveInput(QStringLiteral("bild2.png"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(source("leer.txt", 0)),
                  QUrl::fromLocalFile(source("Bild.png", 1024))});
    const QPoint at = form.ListView_Files->viewport()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.ListView_Files->viewport(), &enter);
    // The drop is only sent after the enter event was accepted, as a real drag would require.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.ListView_Files->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Waits because the dropped files may appear only after the event returns.
    QTRY_COMPARE(rowList(form).size(), 4);
    EXPECT_EQ(rows(form), "Bild.png|1023 Byte, bild2.png|1 KB, leer.txt|0 Byte, zeta.txt|1,5 KB");
    // Confirms the name question was actually asked.
    EXPECT_TRUE(prompt.allAnswersUsed());

    // F2 renames in place; the entry stays selected at its new place.
    selectRow(form, 3);
    EXPECT_TRUE(form.Button_Rename->isEnabled());
    renameTo(form, QStringLiteral("alpha.txt"));
    // alpha.txt now sorts before Bild.png, so the order ignores case.
    EXPECT_EQ(rowList(form).first(), QStringLiteral("alpha.txt|1,5 KB"));
    EXPECT_TRUE(stored("alpha.txt"));
    EXPECT_FALSE(stored("zeta.txt"));
    // Retried because the selection is restored at the entry's new row after re-sorting.
    QTRY_COMPARE(form.selectedFiles().size(), 1);
    EXPECT_EQ(form.selectedFiles()[0]->Name, Text("alpha.txt"));

    // A name with a path is refused with a message; the file keeps its name.
    renameTo(form, QStringLiteral("../alpha.txt"));
    EXPECT_EQ(prompt.shown().last().caption, QStringLiteral("Ungültiger Dateiname"));
    EXPECT_EQ(rowList(form).first(), QStringLiteral("alpha.txt|1,5 KB"));
    // The check on "Included Files" under home confirms no file by that name was written there.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("Included Files/alpha.txt")));

    // Removing two entries asks once and deletes both stored files.
    selectRow(form, 0);
    // Ctrl+click adds row 2 (bild2.png) to row 0 (alpha.txt).
    QTest::mouseClick(form.ListView_Files->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      form.ListView_Files->visualRect(form.ListView_Files->model()->index(2, 0))
                          .center());
    ASSERT_EQ(form.selectedFiles().size(), 2);
    prompt.answer(UserPrompt::Answer::No);
    QTest::mouseClick(form.Button_Del, Qt::LeftButton);
    // Answering No keeps all four entries.
    EXPECT_EQ(rowList(form).size(), 4);
    prompt.answer(UserPrompt::Answer::Yes);
    QTest::mouseClick(form.Button_Del, Qt::LeftButton);
    EXPECT_EQ(prompt.shown().last().text,
              QStringLiteral("Sollen die markierten Dateien wirklich entfernt werden?"));
    EXPECT_EQ(prompt.shown().last().caption, QStringLiteral("Löschen bestätigen"));
    EXPECT_EQ(rows(form), "Bild.png|1023 Byte, leer.txt|0 Byte");
    EXPECT_FALSE(stored("alpha.txt"));
    EXPECT_FALSE(stored("bild2.png"));
    // Del is disabled again because nothing is selected after the removal.
    EXPECT_FALSE(form.Button_Del->isEnabled());
    EXPECT_TRUE(doc().isModified());
    form.close();
}

} // namespace
