// The program speaks German whatever the session's language: standard texts, dates and numbers,
// and the file dialog's list of files.
#include "support/file_dialogs.h"
#include "support/german_translation.h"
#include "text/file_size.h"

#include "support/database_fixtures.h"
#include "support/gui_modal.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lexora;

namespace {

// SetUpTestSuite runs once before all tests of this fixture, so every test sees the German setup.
class GermanLocale : public ::testing::Test {
protected:
    // The default locale is first set to US English, so the tests show that
    // installGermanTranslation replaces it rather than relying on the session's locale.
    static void SetUpTestSuite()
    {
        // The session as CI has it: no German anywhere.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(installGermanTranslation());
    }
};

TEST_F(GermanLocale, DatesAndNumbersAreGerman)
{
    EXPECT_EQ(QLocale().language(), QLocale::German);
    // German formatting uses a dot to group thousands and a comma for decimals, so 1234.5 with one
    // decimal gives 1.234,5. The short date is day.month.two-digit year.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    EXPECT_EQ(QLocale().toString(QDate(2005, 3, 7), QLocale::ShortFormat), QStringLiteral("07.03.05"));
    // Qt's own button text for Yes comes out in German, so installing also loads a translation,
    // not only a locale.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

TEST_F(GermanLocale, TheFileDialogListsSizesAndDatesInGerman)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Wissen.lxd"));
    test::writeFileBytes(file, QByteArray(1500, 'x'));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path()); // the open dialog starts here
    QtFileDialogs dialogs;

    QStringList row;
    test::whenModal([&row](QWidget *modal) {
        // The dialog's file list is found by the object name treeView. Its model fills in the
        // background, so the handler waits up to five seconds for a first row before reading every
        // column of row 0.
        auto *view = modal->findChild<QAbstractItemView *>(QStringLiteral("treeView"));
        if (view) {
            (void)QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000);
            for (int column = 0; column < view->model()->columnCount(view->rootIndex()); ++column)
                row << view->model()->index(0, column, view->rootIndex()).data().toString();
        }
        static_cast<QDialog *>(modal)->reject();
    });
    EXPECT_FALSE(dialogs.openDatabase(nullptr).has_value());
    QDir::setCurrent(previous);

    // Four columns are expected: name, size, type and date. The 1500-byte size must read as
    // FormatFileSize writes it, with a decimal comma, and the type column must not carry the
    // English word File.
    ASSERT_EQ(row.size(), 4);
    EXPECT_EQ(row[0], QStringLiteral("Wissen.lxd"));
    EXPECT_EQ(row[1], FormatFileSize(1500)) << "as the included files list writes sizes";
    EXPECT_TRUE(row[1].contains(u',')) << row[1].toStdString();
    EXPECT_EQ(row[3], QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    EXPECT_FALSE(row[2].contains(QStringLiteral("File"))) << row[2].toStdString();
}

} // namespace
