// The program's file dialogs say what they are for.
#include "support/file_dialogs.h"

#include "support/gui_modal.h"

#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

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

TEST(FileDialogs, TheImportsOpenDialogOffersAllFiles)
{
    QStringList filters;
    test::whenModal([&filters](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            filters = dialog->nameFilters();
        static_cast<QDialog *>(modal)->reject();
    });
    QtFileDialogs dialogs;
    EXPECT_FALSE(dialogs.openDatabases(nullptr).has_value());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Lexora (*.lxd)"), QStringLiteral("Alle Dateien (*)")}));
}

} // namespace
