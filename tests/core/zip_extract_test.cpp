/*
 * Tests extractArchive, which writes every file entry of a ZIP straight into one target folder
 * without its folder parts, returns the file names in archive order and, on any refused entry or
 * failure, leaves nothing behind. It also tests prepareInstallation, which unpacks the downloaded
 * archive into the download folder, fills the path placeholders of the Update.bat script it
 * contained and deletes the archive. ZipExtract gives each test a fresh temporary box holding the
 * archive and the target folder, and InstallPreparationTest reuses that box with the archive
 * placed inside the target.
 */
#include "update/install_preparation.h"
#include "update/zip_extract.h"

#include "support/database_fixtures.h"
#include "support/error.h"
#include "support/zip_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// Every file below root, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden and System are included so that dot files or special files written by mistake are
    // counted too. Relative paths keep the expectations free of the temporary path.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iteration order is not defined, so the list is sorted before it is compared.
    files.sort();
    return files;
}

class ZipExtract : public ::testing::Test {
protected:
    // The target path ends in "/", so tests build file paths by plain concatenation.
    void SetUp() override { ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("box/into"))); }
    // The archive lies beside the target folder; both lie in the box, so anything written outside
    // the target is seen.
    QString archive() const { return m_root.filePath(QStringLiteral("box/LX.zip")); }
    QString target() const { return m_root.filePath(QStringLiteral("box/into/")); }

    QTemporaryDir m_root;
};

TEST_F(ZipExtract, FilesLandInTheFolderWithoutTheirFolders)
{
    // The third field is a Unix mode with its type bits: 040755 is a folder, 0100755 an executable
    // regular file and 0120777 a symbolic link.
    ASSERT_NO_FATAL_FAILURE(writeZip(archive(), {{QStringLiteral("Update.bat"), "script"},
                                                 {QStringLiteral("bin/"), {}, 040755},
                                                 {QStringLiteral("bin/lexora"), "program", 0100755},
                                                 {QStringLiteral("a/b/Änderungen.txt"), "ä"},
                                                 {QStringLiteral("../x"), "up"},
                                                 {QStringLiteral("win\\dir\\y"), "back"},
                                                 {QStringLiteral("empty"), {}}}));
    // The folder entry yields no file, folder parts are dropped for both "/" and "\\" separators,
    // "../x" lands as plain "x" inside the target, and an empty entry still becomes a file.
    EXPECT_EQ(extractArchive(archive(), target()),
              (QStringList{QStringLiteral("Update.bat"), QStringLiteral("lexora"), QStringLiteral("Änderungen.txt"),
                           QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("empty")}));
    // The sort compares UTF-16 code units, so "Änderungen.txt" comes after the lower-case names.
    EXPECT_EQ(filesBelow(m_root.path()),
              (QStringList{QStringLiteral("box/LX.zip"), QStringLiteral("box/into/Update.bat"),
                           QStringLiteral("box/into/empty"), QStringLiteral("box/into/lexora"),
                           QStringLiteral("box/into/x"), QStringLiteral("box/into/y"),
                           QStringLiteral("box/into/Änderungen.txt")}));
    EXPECT_EQ(readFileBytes(target() + QStringLiteral("lexora")), "program");
    EXPECT_EQ(readFileBytes(target() + QStringLiteral("x")), "up");
    // The executable bit of the entry's mode is kept. An entry without a mode gets only read and
    // write for its owner.
    EXPECT_TRUE(QFileInfo(target() + QStringLiteral("lexora")).isExecutable());
    EXPECT_FALSE(QFileInfo(target() + QStringLiteral("Update.bat")).isExecutable());
    EXPECT_EQ(QFile::permissions(target() + QStringLiteral("Update.bat")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(ZipExtract, DangerousEntriesRefuseTheWholeArchive)
{
    const struct {
        const char *name;
        QList<ZipEntry> entries;
    } cases[] = {
        {"absolute path", {{QStringLiteral("Update.bat"), "s"}, {QStringLiteral("/etc/x"), "root"}}},
        {"absolute Windows path", {{QStringLiteral("Update.bat"), "s"}, {QStringLiteral("C:\\x"), "root"}}},
        {"symbolic link", {{QStringLiteral("Update.bat"), "s"}, {QStringLiteral("link"), "/etc/passwd", 0120777}}},
        {"no name", {{QStringLiteral("Update.bat"), "s"}, {QString(), "nameless"}}},
        {"a name that is only a way up", {{QStringLiteral("Update.bat"), "s"}, {QStringLiteral("a/.."), "x"}}},
        {"two files of one name", {{QStringLiteral("Update.bat"), "s"}, {QStringLiteral("sub/Update.bat"), "other"}}},
        {"all three at once",
         {{QStringLiteral("../x"), "up"}, {QStringLiteral("/etc/x"), "root"}, {QStringLiteral("l"), "../../x", 0120777}}},
    };
    // Each refused archive must leave only itself in the box, even though a harmless Update.bat
    // comes first, so checking has to finish before anything is written. Two names that flatten to
    // the same file, such as "Update.bat" and "sub/Update.bat", are refused as well.
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(writeZip(archive(), c.entries)) << c.name;
        EXPECT_THROW(extractArchive(archive(), target()), Error) << c.name;
        EXPECT_EQ(filesBelow(m_root.path()), QStringList{QStringLiteral("box/LX.zip")}) << c.name;
    }
}

TEST_F(ZipExtract, AFailureHalfwayRemovesWhatWasWritten)
{
    // The second file cannot be written: a folder of its name is in the way.
    ASSERT_TRUE(QDir().mkpath(target() + QStringLiteral("zweite")));
    ASSERT_NO_FATAL_FAILURE(writeZip(archive(), {{QStringLiteral("erste"), "1"}, {QStringLiteral("zweite"), "2"}}));
    EXPECT_THROW(extractArchive(archive(), target()), Error);
    EXPECT_EQ(filesBelow(m_root.path()), QStringList{QStringLiteral("box/LX.zip")});
}

TEST_F(ZipExtract, UnpackedSizeIsBounded)
{
    ASSERT_NO_FATAL_FAILURE(writeZip(archive(), {{QStringLiteral("a"), QByteArray(600, 'a')},
                                                 {QStringLiteral("b"), QByteArray(600, 'b')}}));
    // The third argument caps the total unpacked bytes: 600 + 600 = 1200 exceeds 1000 and is
    // refused, while a cap of exactly 1200 passes, so the cap is inclusive. Nothing from the first
    // call remains to clash with the second.
    EXPECT_THROW(extractArchive(archive(), target(), 1000), Error);
    EXPECT_EQ(extractArchive(archive(), target(), 1200).size(), 2);
}

TEST_F(ZipExtract, BrokenArchivesGiveAGermanMessage)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"not a ZIP", "Das ist kein Archiv", "kein ZIP-Archiv"},
        {"empty file", "", "kein ZIP-Archiv"},
    };
    for (const auto &c : cases) {
        writeFileBytes(archive(), c.bytes);
        try {
            extractArchive(archive(), target());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << c.name << ": " << e.what();
        }
    }
    // A ZIP cut in the middle of its data.
    ASSERT_NO_FATAL_FAILURE(writeZip(archive(), {{QStringLiteral("a"), QByteArray(5000, 'x')}}));
    // Keeping the first 60 bytes cuts the archive inside the 5000-byte entry's data.
    writeFileBytes(archive(), readFileBytes(archive()).left(60));
    EXPECT_THROW(extractArchive(archive(), target()), Error);
    try {
        extractArchive(m_root.filePath(QStringLiteral("missing.zip")), target());
        ADD_FAILURE() << "no error for a missing archive";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.zip"))) << e.what();
    }
}

class InstallPreparationTest : public ZipExtract {
protected:
    BatchPaths paths() const
    {
        // The script's placeholders are filled from these paths, and programFolder is the one read
        // back by name below.
        return {m_root.filePath(QStringLiteral("program/")), target(), m_root.filePath(QStringLiteral("program/lexora"))};
    }
    // Unlike ZipExtract, the archive lies inside the target folder, so unpacking and removing it
    // happen in the same folder.
    QString zip() const { return target() + QStringLiteral("LX.zip"); }
};

TEST_F(InstallPreparationTest, UnpacksFillsTheScriptAndDeletesTheArchive)
{
    writeFileBytes(target() + QStringLiteral("Update.bat"), "an old script");
    ASSERT_NO_FATAL_FAILURE(writeZip(zip(), {{QStringLiteral("Update.bat"), "# lexora\nrm -f \"%sold\"\n"
                                                                             "true\ncp \"%snew\" \"%snew\"\n"},
                                             {QStringLiteral("new"), "new program"}}));
    EXPECT_EQ(prepareInstallation(paths(), QStringLiteral("LX.zip"), false), InstallPreparation::Prepared);
    EXPECT_FALSE(QFile::exists(zip()));
    EXPECT_EQ(readFileBytes(target() + QStringLiteral("new")), "new program");
    // In this script the "%s" of the rm line becomes the program folder, while the cp line's first
    // "%s" becomes the download folder and its second the program folder. A line removing the
    // script itself is appended, and the old Update.bat is replaced by the archive's one.
    EXPECT_EQ(readFileBytes(target() + QStringLiteral("Update.bat")),
              "# lexora\nrm -f \"" + paths().programFolder.toUtf8() + "old\"\ntrue\ncp \"" + target().toUtf8()
                  + "new\" \"" + paths().programFolder.toUtf8() + "new\"\nrm -f \"" + target().toUtf8()
                  + "Update.bat\"\n");
}

TEST_F(InstallPreparationTest, MissingArchiveOrScript)
{
    // A missing archive is reported as a status, not thrown.
    EXPECT_EQ(prepareInstallation(paths(), QStringLiteral("LX.zip"), true), InstallPreparation::ArchiveMissing);

    // An archive without its script: a script left from before must not be taken for it.
    writeFileBytes(target() + QStringLiteral("Update.bat"), "an old script");
    ASSERT_NO_FATAL_FAILURE(writeZip(zip(), {{QStringLiteral("new"), "new program"}}));
    // Without Update.bat in the archive the call throws, and the old script is removed too, so it
    // cannot be run by mistake. The unpacked "new" file and the archive are removed as well.
    EXPECT_THROW(prepareInstallation(paths(), QStringLiteral("LX.zip"), true), Error);
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral("Update.bat")));
    EXPECT_EQ(filesBelow(target()), QStringList()) << "neither the archive nor its files stay";

    // An archive that cannot be unpacked goes too.
    writeFileBytes(zip(), "kein Archiv");
    // An archive that cannot be read also throws, and is deleted.
    EXPECT_THROW(prepareInstallation(paths(), QStringLiteral("LX.zip"), true), Error);
    EXPECT_EQ(filesBelow(target()), QStringList());
}

} // namespace
