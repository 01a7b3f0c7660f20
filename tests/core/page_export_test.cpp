/*
 * Tests ExportBrowserContent, which saves a page shown in the browser as an HTML file. It wraps
 * the HTML in an HTML element and writes Windows-1252 with CR LF. It rewrites each address into
 * the included-files folder as a path relative to a "-Dateien" folder beside the chosen file, and
 * copies the named files there. The fixture puts an "incl" folder and an "out" folder inside a
 * temporary folder and builds addresses as shown pages name copies, through copyName. A failure
 * shows one error message through the prompt and leaves an existing file as it was.
 */
#include "exchange/page_export.h"

#include "database/included_file_copies.h"
#include "database/win1252.h"
#include "render/displayed_text.h"
#include "support/database_fixtures.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::writeFileBytes;
using lexora::test::ScriptedPrompt;

namespace {

// A database with the included files "bild.png" and "R&D.txt"; the pages the browser shows name
// their copies in the included-files folder.
class PageExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("incl"));
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        // The trailing slash matters: copyOf and the stale-name test append names straight to this
        // string.
        db.IncludedFilesFolder = dir.path() + QStringLiteral("/incl/");
        addIncluded("bild.png", "PNG-Bytes");
        // The "&" in this name lets a test see how an address the browser escaped still leads to
        // the file.
        addIncluded("R&D.txt", "Forschung");
    }

    void addIncluded(const Text &name, const QByteArray &bytes)
    {
        db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, bytes}));
    }

    // Where a shown page finds the included file of that name.
    QString copyOf(const char *name) const
    {
        // FindIncludedFile is dereferenced unchecked, so only the names added in SetUp may be
        // passed here.
        return db.IncludedFilesFolder + win1252::toUnicode(copyName(*db.FindIncludedFile(name)));
    }

    QString out(const QString &name) const { return dir.path() + QStringLiteral("/out/") + name; }

    QTemporaryDir dir;
    Database db;
    ScriptedPrompt prompt;
};

} // namespace

TEST(PageExportFolderName, IsCutAtTheFirstOccurrenceOfTheExtension)
{
    const struct {
        const char *file;
        const char *folder;
    } cases[] = {
        {"/x/seite.htm", "seite-Dateien"},
        {"/x/a.htm.htm", "a-Dateien"},
        {"/x/bericht.2024.html", "bericht.2024-Dateien"},
        {"/x/ohne", "ohne-Dateien"},
    };
    // The cut is at the first place where the file's own extension appears. "a.htm.htm" cuts at
    // the first ".htm" and gives "a", "bericht.2024.html" keeps "bericht.2024", and a name with no
    // extension is kept whole.
    for (const auto &c : cases)
        EXPECT_EQ(exportFilesFolderName(QString::fromUtf8(c.file)), QString::fromUtf8(c.folder))
            << c.file;
}

TEST_F(PageExport, PageWithoutIncludedFilesIsWrappedAndMakesNoFolder)
{
    ASSERT_TRUE(ExportBrowserContent(db, out("seite.htm"),
                                     QStringLiteral("<head></head><body>Hallo</body>"), prompt));
    // The HTML element and each of its tags end in CR LF. With no reference to an included file,
    // no "-Dateien" folder is made and the prompt shows nothing.
    EXPECT_EQ(readFileBytes(out("seite.htm")), "<HTML>\r\n<head></head><body>Hallo</body>\r\n</HTML>\r\n");
    EXPECT_FALSE(QFileInfo::exists(out("seite-Dateien")));
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(PageExport, TwoReferencesToOneFileGiveOneCopyAndTwoRelativeAddresses)
{
    // One file is named twice, once in double quotes and once in single quotes; both addresses are
    // rewritten and the file is copied only once.
    const QString html = QStringLiteral("<body><img src=\"") + copyOf("bild.png") + QStringLiteral("\"><a href='")
                         + copyOf("bild.png") + QStringLiteral("'>x</a></body>");
    ASSERT_TRUE(ExportBrowserContent(db, out("seite.htm"), html, prompt));
    EXPECT_EQ(readFileBytes(out("seite.htm")),
              "<HTML>\r\n<body><img src=\"seite-Dateien/bild.png\"><a "
              "href='seite-Dateien/bild.png'>x</a></body>\r\n</HTML>\r\n");
    EXPECT_EQ(readFileBytes(out("seite-Dateien/bild.png")), "PNG-Bytes");
    EXPECT_EQ(QDir(out("seite-Dateien")).entryList(QDir::Files), QStringList{"bild.png"});
}

TEST_F(PageExport, AnExistingCopyIsKept)
{
    QDir().mkpath(out("seite-Dateien"));
    writeFileBytes(out("seite-Dateien/bild.png"), "alte Kopie");
    const QString html = QStringLiteral("<img src=\"") + copyOf("bild.png") + QStringLiteral("\">");
    ASSERT_TRUE(ExportBrowserContent(db, out("seite.htm"), html, prompt));
    // A file already in the files folder is not overwritten, but the page still points at it.
    EXPECT_EQ(readFileBytes(out("seite-Dateien/bild.png")), "alte Kopie");
    EXPECT_TRUE(readFileBytes(out("seite.htm")).contains("src=\"seite-Dateien/bild.png\""));
}

TEST_F(PageExport, AStaleNameIsRewrittenButNotCopied)
{
    // weg.png is no included file of the database. Its address is still rewritten and the folder
    // is still made, but nothing is copied into it.
    const QString html = QStringLiteral("<img src=\"") + db.IncludedFilesFolder + QStringLiteral("weg.png\">");
    ASSERT_TRUE(ExportBrowserContent(db, out("a.htm.htm"), html, prompt));
    EXPECT_EQ(readFileBytes(out("a.htm.htm")), "<HTML>\r\n<img src=\"a-Dateien/weg.png\">\r\n</HTML>\r\n");
    EXPECT_TRUE(QFileInfo(out("a-Dateien")).isDir());
    EXPECT_TRUE(QDir(out("a-Dateien")).isEmpty());
}

TEST_F(PageExport, AReferenceWithoutClosingQuoteIsRewrittenOnly)
{
    // With no closing quote the end of the address is unknown, so the copy name is kept as written
    // after the folder prefix and no file is copied.
    const QString html = QStringLiteral("Pfad: ") + copyOf("bild.png");
    ASSERT_TRUE(ExportBrowserContent(db, out("s.htm"), html, prompt));
    EXPECT_EQ(readFileBytes(out("s.htm")), "<HTML>\r\nPfad: s-Dateien/" + copyName(*db.FindIncludedFile("bild.png"))
                                              + "\r\n</HTML>\r\n");
    EXPECT_TRUE(QDir(out("s-Dateien")).isEmpty());
}

TEST_F(PageExport, TheFileGoesUnderItsOwnNameWrittenAsTheBrowserWritesIt)
{
    // The browser writes "&" in attribute values as "&amp;".
    const QString html = QStringLiteral("<a href=\"") + copyOf("R&D.txt") + QStringLiteral("\">");
    ASSERT_TRUE(ExportBrowserContent(db, out("s.htm"), html, prompt));
    // The file is stored under its real name "R&D.txt", while the page keeps the escaped "&amp;"
    // in the attribute.
    EXPECT_EQ(readFileBytes(out("s-Dateien/R&D.txt")), "Forschung");
    EXPECT_TRUE(readFileBytes(out("s.htm")).contains("href=\"s-Dateien/R&amp;D.txt\""));
}

// What the browser wrote escaped stays escaped, and the files folder, named after the chosen
// file, goes into the page as text too.
TEST_F(PageExport, NamesAndTheFilesFolderStayText)
{
    // The chosen name holds "&", quotes and angle brackets, so the folder name derived from it
    // must be escaped when it goes into the attribute.
    const QString file = out(QStringLiteral("Tom & \"Jerry\" <1>.htm"));
    const QString html = QStringLiteral("<h1>&lt;div&gt; zentrieren &amp;amp;</h1><img src=\"")
                         + copyOf("bild.png") + QStringLiteral("\">");
    ASSERT_TRUE(ExportBrowserContent(db, file, html, prompt));
    const QByteArray page = readFileBytes(file);
    // Read as displayed text, the heading shows the escapes the browser wrote, so the export did
    // not unescape them a second time.
    EXPECT_EQ(DisplayedText(page), "<div> zentrieren &amp;");
    // The address, read as a browser reads the attribute, leads to the copy.
    const qsizetype src = page.indexOf("src=\"") + 5;
    // The src value is cut out between its quotes and unescaped as a browser would, which must
    // give the folder name and the file name in plain text.
    const Text address = DisplayedText(page.mid(src, page.indexOf('"', src) - src));
    EXPECT_EQ(address, "Tom & \"Jerry\" <1>-Dateien/bild.png") << page.constData();
    EXPECT_EQ(readFileBytes(out(win1252::toUnicode(address))), "PNG-Bytes");
}

TEST_F(PageExport, WritesWindows1252WithCrLfAndKeepsForeignCharactersAsReferences)
{
    // "中" does not exist in Windows-1252 and must come out as "&#20013;". The lone "\n" becomes CR
    // LF, while the existing "\r\n" is not doubled.
    const QString html = QString::fromUtf8("<p>Grüße – 中\n<b>x</b>\r\n</p>");
    ASSERT_TRUE(ExportBrowserContent(db, out("s.htm"), html, prompt));
    EXPECT_EQ(readFileBytes(out("s.htm")),
              "<HTML>\r\n<p>Gr\xFC\xDF" "e \x96 &#20013;\r\n<b>x</b>\r\n</p>\r\n</HTML>\r\n");
}

TEST_F(PageExport, FailuresShowTheMessageAndKeepAnExistingFile)
{
    writeFileBytes(out("alt.htm"), "vorher");
    const struct {
        const char *what;
        QString file;
        QString html;
    } cases[] = {
        {"no document", out("alt.htm"), QString()},
        {"missing folder", out("fehlt/seite.htm"), QStringLiteral("<p></p>")},
        {"file is a folder", dir.path() + QStringLiteral("/out"), QStringLiteral("<p></p>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt p;
        EXPECT_FALSE(ExportBrowserContent(db, c.file, c.html, p));
        ASSERT_EQ(p.shown().size(), 1);
        EXPECT_EQ(p.shown()[0].caption, QStringLiteral("Vorgang fehlgeschlagen"));
        EXPECT_EQ(p.shown()[0].text, QStringLiteral("Die Datei konnte nicht gespeichert werden."));
        EXPECT_EQ(p.shown()[0].icon, UserPrompt::Icon::Error);
    }
    // The first case targeted alt.htm and failed, and its earlier content is still there.
    EXPECT_EQ(readFileBytes(out("alt.htm")), "vorher");
}
