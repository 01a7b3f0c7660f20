// "Optionen > Sicherungskopien...": the backups kept before saves, one of them opened as an
// unnamed database, and the settings of the safety net.
#include "files/backups_window.h"

#include "support/database_fixtures.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace lexora;
using namespace lexora::test;

namespace {

// Fixture for the backups window on top of the main-window test base; its helpers open the window
// the way the menu does and read the backups back from disk.
class BackupsWindowTest : public MainWindowTest {
protected:
    // Opens the window through its menu entry; act runs while it is up and closes it.
    void showBackups(std::function<void(BackupsWindow &)> act)
    {
        bool shown = false;
        // The handler is set up before the menu command fires, because the command shows the
        // window modally and only this handler runs act and closes the window again.
        whenModal([&shown, act = std::move(act)](QWidget *modal) {
            auto *form = qobject_cast<BackupsWindow *>(modal);
            if (!form) {
                // Any other modal counts as a failure and is rejected, so the test goes on rather
                // than waiting on an open dialog.
                ADD_FAILURE() << "not the backups window: " << modal->objectName().toStdString();
                qobject_cast<QDialog *>(modal)->reject();
                return;
            }
            shown = true;
            act(*form);
            // Closes the window if act has not done so through OK, Cancel or Open; the qualified
            // QDialog::reject calls the base version directly and skips any override in
            // BackupsWindow.
            if (form->isVisible())
                form->QDialog::reject();
        });
        window->command("MenuItem_Backups")->trigger();
        // shown stays false when no modal appeared at all, for example if the menu entry does
        // nothing.
        EXPECT_TRUE(shown);
    }
    // Reads the backups in the standard folder through a separate Backups object, so the result
    // does not depend on the window.
    std::vector<Backups::Backup> backups() const
    {
        return Backups(Backups::standardFolder(), Backups::DefaultKeep).all();
    }
};

TEST_F(BackupsWindowTest, OpeningABackupAsksAboutTheChangesAndGivesTheOldStateUnnamed)
{
    start();
    const QString file = home + QStringLiteral("notizen.lxd");
    addItem(nullptr, "Erste Fassung");
    doc().saveAs(file);
    // The database as first saved; the backup that the next save keeps must give back exactly this
    // description.
    const std::string first = describeDatabase(db());
    addItem(nullptr, "Zweite Fassung");
    ASSERT_TRUE(doc().save([] { return std::nullopt; })); // keeps the first as a backup
    addItem(nullptr, "Ungespeichert");
    // A new key on top of the unsaved item, so opening a backup has changes to ask about.
    doc().newKey(nullptr);

    prompt.answer(UserPrompt::Answer::No); // the changes are not saved
    showBackups([&](BackupsWindow &form) {
        // Only one backup exists, whose first column is the saved file's path in native separators
        // and whose second column is filled.
        ASSERT_EQ(form.ListView_Backups->topLevelItemCount(), 1);
        const QTreeWidgetItem *row = form.ListView_Backups->topLevelItem(0);
        EXPECT_EQ(row->text(0), QDir::toNativeSeparators(file));
        EXPECT_FALSE(row->text(1).isEmpty());
        // The label's buddy is the list, so the label's mnemonic moves the focus into it.
        EXPECT_EQ(form.Label_Backups->buddy(), form.ListView_Backups);
        ASSERT_TRUE(form.Button_Open->isEnabled());
        form.Button_Open->click();
    });
    EXPECT_TRUE(prompt.allAnswersUsed()) << "the question about the changes came first";
    // The opened database is the first saved state, without the second save or the unsaved
    // additions.
    EXPECT_EQ(describeDatabase(db()), first);
    EXPECT_TRUE(doc().currentFileName().isEmpty()) << "saving never overwrites a file unasked";
    EXPECT_TRUE(doc().isModified());
    EXPECT_EQ(QFileInfo(file).size() > 0, true);

    // "Abbrechen" at the question keeps the database as it is.
    const std::string opened = describeDatabase(db());
    // The next question about the changes is answered with Cancel, so Open must leave the database
    // alone.
    prompt.answer(UserPrompt::Answer::Cancel);
    showBackups([](BackupsWindow &form) { form.Button_Open->click(); });
    EXPECT_EQ(describeDatabase(db()), opened);
    finish();
}

TEST_F(BackupsWindowTest, TheSettingsAreKeptByOkAndPutToWork)
{
    start();
    showBackups([](BackupsWindow &form) {
        // A fresh start has no backups, so Open is disabled and the label reports that there are
        // none yet.
        EXPECT_EQ(form.ListView_Backups->topLevelItemCount(), 0);
        EXPECT_FALSE(form.Button_Open->isEnabled());
        EXPECT_TRUE(form.Label_Backups->text().startsWith(QStringLiteral("Noch keine")));
        EXPECT_EQ(form.SpinBox_BackupCount->value(), Backups::DefaultKeep);
        EXPECT_EQ(form.SpinBox_RecoveryInterval->value(), 60);
        form.SpinBox_BackupCount->setValue(2);
        // Zero is shown as "nie" in the spin box, as the second opening checks.
        form.SpinBox_RecoveryInterval->setValue(0);
        form.Button_OK->click();
    });
    // OK writes both spin box values into the program's settings.
    EXPECT_EQ(app->settings().BackupCount, 2);
    EXPECT_EQ(app->settings().RecoveryInterval, 0);
    showBackups([](BackupsWindow &form) {
        EXPECT_EQ(form.SpinBox_RecoveryInterval->text(), QStringLiteral("nie"));
        form.SpinBox_BackupCount->setValue(7);
        // Cancel drops the change to 7.
        form.Button_Cancel->click();
    });
    EXPECT_EQ(app->settings().BackupCount, 2) << "Abbrechen keeps the settings";

    const QString file = home + QStringLiteral("notizen.lxd");
    doc().saveAs(file);
    // Four saves over the existing file, each of which could keep a backup; with the count at 2
    // only two of them remain.
    for (const char *title : {"a", "b", "c", "d"}) {
        addItem(nullptr, title);
        ASSERT_TRUE(doc().save([] { return std::nullopt; }));
    }
    EXPECT_EQ(backups().size(), 2u) << "the count applies to the saves that follow";
    finish();
}

} // namespace
