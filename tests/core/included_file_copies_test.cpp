// Included files held in memory: what reaches the disk, under which names, readable by whom.
#include "database/included_file_copies.h"

#include "database/file_format.h"
#include "database/win1252.h"
#include "exchange/html_export.h"
#include "render/page_builder.h"
#include "support/database_fixtures.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lexora;
using namespace lexora::test;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// A database with one item that shows the included file of that name.
void showingFile(Database &db, const Text &name, const QByteArray &bytes)
{
    db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, bytes}));
    auto item = std::make_unique<TTipItem>();
    item->Code = "<img src=\"%file%" + name + ">\">";
    db.topLevel().appendChild("Seite")->setItem(std::move(item));
}

class IncludedFileCopies : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    NoProgress progress;
};

// Names the file system would refuse (more than 255 bytes, also once an umlaut takes two bytes
// in UTF-8) are legal in a database: such a file loads, shows, exports under a shortened name
// and saves back byte for byte.
TEST_F(IncludedFileCopies, ANameTooLongForTheFileSystemLoadsShowsExportsAndSavesBack)
{
    const struct {
        const char *what;
        Text name;
        QString exportEnd; // how the export name ends, besides "~<serial>" of a shortened one
    } cases[] = {
        {"256 letters", Text(256, 'n'), {}},
        {"200 umlauts, 400 bytes of UTF-8", Text(200, '\xE4'), {}},
        {"long with an extension", Text(300, 'a') + ".png", QStringLiteral(".png")},
        {"an ordinary name", "bild.png", QStringLiteral("bild.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = "Bytes von " + c.name;
        Database db;
        showingFile(db, c.name, bytes);
        const QString file = path(QStringLiteral("lang.lxd"));
        SaveDatabase(db, file, false, progress);
        const QByteArray saved = readFileBytes(file);

        Database loaded;
        loaded.IncludedFilesFolder = path(QStringLiteral("kopien/"));
        ASSERT_EQ(LoadDatabase(loaded, file, lpAll, prompt, progress), LoadResult::Read);
        ASSERT_EQ(loaded.IncludedFiles.size(), 1u);
        EXPECT_EQ(loaded.IncludedFiles[0]->Name, c.name);
        EXPECT_EQ(loaded.IncludedFiles[0]->Bytes, bytes);

        // Shown: the page names a copy under an internal name, written when it is needed.
        const Text page = BuildNodePage(loaded, *loaded.topLevel().child(0));
        ASSERT_TRUE(writeCopiesForPage(loaded, page));
        const QString copy = loaded.IncludedFilesFolder + win1252::toUnicode(copyName(*loaded.IncludedFiles[0]));
        EXPECT_TRUE(page.contains(win1252::fromUnicode(copy)));
        EXPECT_EQ(readFileBytes(copy), bytes);

        // Exported beside the page under a name the file system takes.
        HtmlExportOptions options;
        options.fileName = path(QStringLiteral("export.html"));
        QFile::remove(options.fileName);
        QDir(path(QStringLiteral("export-Dateien"))).removeRecursively();
        ASSERT_EQ(ExportDatabaseHTML(loaded, options, prompt, progress).outcome, HtmlExportResult::Exported);
        const QStringList exported = QDir(path(QStringLiteral("export-Dateien"))).entryList(QDir::Files);
        ASSERT_EQ(exported.size(), 1);
        EXPECT_LE(QFile::encodeName(exported[0]).size(), 255);
        EXPECT_TRUE(exported[0].endsWith(c.exportEnd)) << exported[0].toStdString();
        EXPECT_TRUE(exported[0].startsWith(win1252::toUnicode(c.name.left(100)))) << exported[0].toStdString();
        EXPECT_EQ(readFileBytes(path(QStringLiteral("export-Dateien/")) + exported[0]), bytes);
        if (!c.name.contains('\xE4')) { // the export writes umlauts as character references
            EXPECT_TRUE(readFileBytes(options.fileName).contains(win1252::fromUnicode(exported[0])));
        }

        // Saved back unchanged.
        SaveDatabase(loaded, file, false, progress);
        EXPECT_EQ(readFileBytes(file), saved);
    }
}

// Two long names alike in their first 255 bytes still export as two files.
TEST_F(IncludedFileCopies, ShortenedExportNamesStayApart)
{
    const TInclFile a{Text(300, 'x') + "1.txt", "a"};
    const TInclFile b{Text(300, 'x') + "2.txt", "b"};
    EXPECT_NE(exportFileName(a), exportFileName(b));
    EXPECT_TRUE(exportFileName(a).endsWith(".txt"));
}

// A load writes nothing to disk, not even of an encrypted database; a page writes the copies it
// names and no others, into a folder and files the user alone can read.
TEST_F(IncludedFileCopies, OnlyWhatAPageNamesReachesTheDiskAndOnlyForTheUser)
{
    Database db;
    showingFile(db, "geheim.txt", "das Geheimnis");
    db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"anderes.txt", "auch geheim"}));
    db.Encrypted = true;
    db.Password = "pw";
    const QString file = path(QStringLiteral("verschluesselt.lxd"));
    SaveDatabase(db, file, false, progress);

    Database loaded;
    loaded.IncludedFilesFolder = path(QStringLiteral("privat/"));
    prompt.givePassword("pw");
    ASSERT_EQ(LoadDatabase(loaded, file, lpAll, prompt, progress), LoadResult::Read);
    EXPECT_FALSE(QFileInfo::exists(loaded.IncludedFilesFolder)) << "a load writes nothing";

    ASSERT_TRUE(writeCopiesForPage(loaded, BuildNodePage(loaded, *loaded.topLevel().child(0))));
    EXPECT_EQ(modeOf(loaded.IncludedFilesFolder), mode_t(0700));
    const QStringList written = QDir(loaded.IncludedFilesFolder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], win1252::toUnicode(copyName(*loaded.FindIncludedFile("geheim.txt"))));
    EXPECT_EQ(modeOf(loaded.IncludedFilesFolder + written[0]), mode_t(0600));

    loaded.ClearDatabase();
    EXPECT_TRUE(QDir(loaded.IncludedFilesFolder).isEmpty()) << "the copies go with the database";
}

// A copy is named after its bytes: new bytes under the same name get a new copy, and a page
// naming the copy of bytes that are gone, or no copy at all, writes nothing.
TEST_F(IncludedFileCopies, ACopyNeverShowsOtherBytesThanItsOwn)
{
    Database db;
    db.IncludedFilesFolder = path(QStringLiteral("kopien/"));
    showingFile(db, "bild.png", "alt");
    TInclFile &file = *db.IncludedFiles[0];
    const Text oldPage = BuildNodePage(db, *db.topLevel().child(0));
    ASSERT_TRUE(writeCopiesForPage(db, oldPage));
    const QString oldCopy = db.IncludedFilesFolder + win1252::toUnicode(copyName(file));

    removeCopy(db, file);
    file.setBytes("neu");
    EXPECT_FALSE(QFileInfo::exists(oldCopy));
    EXPECT_EQ(fileOfCopyName(db, copyName(file)), &file);
    EXPECT_EQ(fileOfCopyName(db, win1252::fromUnicode(QFileInfo(oldCopy).fileName())), nullptr);
    ASSERT_TRUE(writeCopiesForPage(db, oldPage));
    ASSERT_TRUE(writeCopiesForPage(db, win1252::fromUnicode(db.IncludedFilesFolder) + "999999.png"));
    EXPECT_TRUE(QDir(db.IncludedFilesFolder).isEmpty());

    ASSERT_TRUE(writeCopiesForPage(db, BuildNodePage(db, *db.topLevel().child(0))));
    EXPECT_EQ(readFileBytes(db.IncludedFilesFolder + win1252::toUnicode(copyName(file))), "neu");
}

} // namespace
