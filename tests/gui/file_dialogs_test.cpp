// The program's file dialogs say what they are for.
#include "support/file_dialogs.h"

#include "support/gui_modal.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

// Each case calls saveDatabase once, with either an empty folder or the path of a real temporary
// folder. The caption that the modal handler records must equal the case's text, so the folder
// argument alone decides the caption.
TEST(FileDialogs, TheSaveDialogIsCaptionedByWhatItSaves)
{
    QTemporaryDir templates;
    const struct {
        QString folder;
        const char *caption;
    } cases[] = {
        {QString(), "Speichern unter"},
        {templates.path(), "Als Vorlage speichern"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        QString caption;
        test::whenModal([&caption](QWidget *modal) {
            caption = modal->windowTitle();
            static_cast<QDialog *>(modal)->reject();
        });
        QtFileDialogs dialogs;
        EXPECT_FALSE(dialogs.saveDatabase(nullptr, c.folder).has_value());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

TEST(FileDialogs, TheImportsOpenDialogOffersCherryTreeAndAllFiles)
{
    QStringList filters;
    test::whenModal([&filters](QWidget *modal) {
        // If the modal is not a QFileDialog, filters stays empty and the comparison below fails,
        // but the dialog is still rejected so the call returns.
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            filters = dialog->nameFilters();
        static_cast<QDialog *>(modal)->reject();
    });
    QtFileDialogs dialogs;
    EXPECT_FALSE(dialogs.openDatabases(nullptr).has_value());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Lexora (*.lxd)"), QStringLiteral("CherryTree (*.ctd *.ctb *.ctz *.ctx)"),
                                    QStringLiteral("Alle Dateien (*)")}));
}

// Two runs on one QtFileDialogs object. The first accepts a folder. The second only reads where
// the dialog opens, which must be the folder accepted before, so the object keeps the last choice
// between calls.
TEST(FileDialogs, TheMarkdownFolderDialogChoosesFoldersAndStartsInTheLastOne)
{
    QTemporaryDir dir;
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("Notizen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString caption;
    test::whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        mode = dialog->fileMode();
        caption = dialog->windowTitle();
        // Points the dialog at the temporary folder, selects the Notizen folder and accepts, so
        // openMarkdownFolder should return exactly that path.
        dialog->setDirectory(dir.path());
        dialog->selectFile(chosen);
        static_cast<QDialog *>(dialog)->accept();
    });
    QtFileDialogs dialogs;
    EXPECT_EQ(dialogs.openMarkdownFolder(nullptr), chosen);
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(caption, QStringLiteral("Markdown-Ordner wählen"));
    QString startedIn;
    test::whenModal([&](QWidget *modal) {
        startedIn = qobject_cast<QFileDialog *>(modal)->directory().absolutePath();
        static_cast<QDialog *>(modal)->reject();
    });
    EXPECT_FALSE(dialogs.openMarkdownFolder(nullptr).has_value());
    EXPECT_EQ(startedIn, chosen);
}

} // namespace
