// The import of a folder of Markdown files: the HTML of each construct, links to files and
// items, what is refused or never read, and the merge through the import.
#include "database/file_format.h"
#include "database/node_path.h"
#include "database/win1252.h"
#include "exchange/import.h"
#include "exchange/markdown_folder.h"
#include "setup/instance_folder.h"
#include "support/database_fixtures.h"
#include "support/run_cli.h"
#include "support/scoped_env.h"
#include "support/scripted_prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::thrownError;

namespace {

// Fixture giving each test its own temporary folder. Tests write files into it by relative path
// and read a subfolder as a Markdown folder, so no test sees another's files.
class MarkdownImport : public ::testing::Test {
protected:
    // Without a valid folder every path below would point nowhere, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    // Writes a file below the temporary folder, making the folders on the way.
    void write(const QString &relative, const QByteArray &bytes)
    {
        // mkpath makes every missing folder on the way, so a file such as "Wiki/Projekt/Plan.md"
        // can be written first. An ASSERT in a void helper returns only from the helper, not from
        // the test.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).absolutePath()));
        test::writeFileBytes(path(relative), bytes);
    }

    MarkdownFolder read(const QString &relative)
    {
        NoProgress progress;
        // ReadMarkdownFolder throws an Error for a refused folder; the refusal tests catch it
        // through thrownError around this call.
        return ReadMarkdownFolder(path(relative), progress);
    }

    // Paths are node names joined by backslashes in Windows-1252, such as "Notizen\\Code". A
    // missing node gives null, so callers assert non-null before reading the item.
    static const TTipItem *item(const Database &db, const Text &nodePath)
    {
        const Node *node = FindNodeByPath(db, nodePath);
        return node ? node->item() : nullptr;
    }

    static QByteArrayList includedNames(const Database &db)
    {
        QByteArrayList names;
        // The names keep the order of the database's list, so a comparison checks order as well as
        // content.
        for (const auto &file : db.IncludedFiles)
            names.append(file->Name);
        return names;
    }

    QTemporaryDir dir;
};

TEST_F(MarkdownImport, EachConstructBecomesItsHtml)
{
    // Each case is one page named after the case. Its code is compared byte for byte, so any
    // change to line ends, encoding, escaping or attribute order in the converter shows up here.
    const struct {
        const char *name;
        QByteArray markdown;
        Text code; // Windows-1252 with CR LF, as the model keeps code
    } cases[] = {
        {"Überschrift", "# Titel\n", "<h1>Titel</h1>\r\n"},
        {"Betonung", "*kursiv* und **fett**\n", "<p><em>kursiv</em> und <strong>fett</strong></p>\r\n"},
        {"Durchgestrichen", "~~weg~~\n", "<p><del>weg</del></p>\r\n"},
        {"Tabelle", "| a | b |\n| --- | :-: |\n| 1 | 2 |\n",
         "<table>\r\n<thead>\r\n<tr>\r\n<th>a</th>\r\n<th align=\"center\">b</th>\r\n</tr>\r\n"
         "</thead>\r\n<tbody>\r\n<tr>\r\n<td>1</td>\r\n<td align=\"center\">2</td>\r\n</tr>\r\n"
         "</tbody>\r\n</table>\r\n"},
        {"Aufgaben", "- [ ] offen\n- [x] erledigt\n",
         "<ul>\r\n<li class=\"task-list-item\"><input type=\"checkbox\" "
         "class=\"task-list-item-checkbox\" disabled>offen</li>\r\n<li class=\"task-list-item\">"
         "<input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled checked>erledigt</li>"
         "\r\n</ul>\r\n"},
        {"Code", "```c++\nif (a < b && c) {\n\treturn \"x\";  \n}\n```\n\n~~~~\n\t~~~\n~~~~\n",
         "<pre><code style=\"white-space:inherit\" class=\"language-c++\">if (a &lt; b &amp;&amp; c) {\r\n\treturn &quot;x&quot;;  "
         "\r\n}\r\n</code></pre>\r\n<pre><code style=\"white-space:inherit\">\t~~~\r\n</code></pre>\r\n"},
        {"Weblink", "[Web](https://example.org/?a=1&b=2) <mailto:a@example.org>\n",
         "<p><a href=\"https://example.org/?a=1&amp;b=2\">Web</a> "
         "<a href=\"mailto:a@example.org\">mailto:a@example.org</a></p>\r\n"},
        {"Wikilinks", "[[Code]], [[Ordner/Tabelle.md#Teil|die Tabelle]] und [[Übersicht]]\n",
         "<p><a href=\"lexora-item:Code\">Code</a>, <a href=\"lexora-item:Tabelle\">die Tabelle</a> "
         "und <a href=\"lexora-item:%C3%9Cbersicht\">\xDC" "bersicht</a></p>\r\n"},
        {"Seitenlink", "[weiter](Code.md) und [Anker](#oben)\n",
         "<p><a href=\"lexora-item:Code\">weiter</a> und <a href=\"#oben\">Anker</a></p>\r\n"},
        {"Bild", "![Ein Bild](bilder/a.png \"T\")\n",
         "<p><img src=\"%file%a.png>\" alt=\"Ein Bild\" title=\"T\"></p>\r\n"},
        {"Anlagen", "[PDF](<Anlage 1.pdf>), [S. 2](Anlage%201.pdf#page=2)\n",
         "<p><a href=\"%file%Anlage 1.pdf>\">PDF</a>, <a href=\"%file%Anlage 1.pdf>#page=2\">S. 2</a>"
         "</p>\r\n"},
        {"Vorspann", "---\ntitle: Vorspann\ntags: [a]\n---\nText\n", "<p>Text</p>\r\n"},
        {"Ohne Vorspann", "Text\n\n---\n", "<p>Text</p>\r\n<hr>\r\n"},
        {"Einbettungen",
         "![[a.png]] ![[bilder/a.png|200]] ![[a.png|40x30]] ![[Anlage 1.pdf]] [[Anlage 1.pdf|das PDF]] ![[Code]]\n",
         "<p><img src=\"%file%a.png>\" alt=\"a.png\"> <img src=\"%file%a.png>\" alt=\"bilder/a.png\" width=\"200\"> "
         "<img src=\"%file%a.png>\" alt=\"a.png\" width=\"40\" height=\"30\"> "
         "<a href=\"%file%Anlage 1.pdf>\">Anlage 1.pdf</a> <a href=\"%file%Anlage 1.pdf>\">das PDF</a> "
         "<a href=\"lexora-item:Code\">Code</a></p>\r\n"},
        {"Zitierter Code", "> ```\n> \tx\n> > ~~~\n> > \ty\n> > ~~~\n> ```\n",
         "<blockquote>\r\n<pre><code style=\"white-space:inherit\">\tx\r\n&gt; ~~~\r\n&gt; \ty\r\n&gt; ~~~\r\n</code></pre>\r\n</blockquote>\r\n"},
        {"Zitat in Zitat mit Code", "> > ```\n> > \tz\n> > ```\n",
         "<blockquote>\r\n<blockquote>\r\n<pre><code style=\"white-space:inherit\">\tz\r\n</code></pre>\r\n</blockquote>\r\n</blockquote>\r\n"},
        {"Einbettung im Code", "`![[a.png]]`\n", "<p><code>![[a.png]]</code></p>\r\n"},
        {"Zeichen", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xCE\xA9 \xF0\x9F\x98\x80\n",
         "<p>Gr\xFC\xDF" "e \x96 &#937; &#128512;</p>\r\n"},
    };
    // All pages share the folder "Notizen", so links between cases such as "[[Code]]" or "Code.md"
    // lead to pages that exist.
    for (const auto &c : cases)
        write(QStringLiteral("Notizen/%1.md").arg(QString::fromUtf8(c.name)), c.markdown);
    // The picture lies in a subfolder, yet the expected code names it only as "%file%a.png>". That
    // shows an included file is named by its file name alone, whether reached as "bilder/a.png" or
    // by bare name in a wiki embedding.
    write(QStringLiteral("Notizen/bilder/a.png"), "PNG-Bytes");
    // The space in this name is reached both through an angle-bracket link and through "%20". Both
    // come out as the same included file "Anlage 1.pdf", with the "#page=2" part kept behind it.
    write(QStringLiteral("Notizen/Anlage 1.pdf"), "PDF-Bytes");

    const MarkdownFolder folder = read(QStringLiteral("Notizen"));
    for (const auto &c : cases) {
        // Case names are UTF-8 literals while item names are Windows-1252, so each name is
        // converted before the lookup, as with "Überschrift".
        const TTipItem *page = item(*folder.db, "Notizen\\" + win1252::fromUnicode(QString::fromUtf8(c.name)));
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->Code, c.code) << c.name;
    }
    // Two files are linked, some more than once, and each is stored once, in the order the list
    // expects.
    EXPECT_EQ(includedNames(*folder.db), (QByteArrayList{"Anlage 1.pdf", "a.png"}));
    EXPECT_EQ(folder.db->FindIncludedFile("a.png")->Bytes, "PNG-Bytes");
    // Every construct here converts without a note. Any note is printed so a failure shows what
    // the reader reported.
    EXPECT_TRUE(folder.notes.isEmpty()) << folder.notes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarkdownImport, FoldersBecomeKeysAndFilesItemsWithUniqueNames)
{
    // Two different files share the name a.png, and the third link repeats the second. This checks
    // that equal names are kept apart and that a second link reuses the same included file.
    write(QStringLiteral("Wiki/Projekt.md"), "[a](anhang/a.png) [b](bilder/a.png) [c](bilder/a.png)");
    // "../" is resolved against the page's own folder "Wiki/Projekt", which leads back to
    // Wiki/anhang.
    write(QStringLiteral("Wiki/Projekt/Plan.md"), "![wieder](../anhang/a.png)");
    write(QStringLiteral("Wiki/anhang/a.png"), "erstes");
    write(QStringLiteral("Wiki/bilder/a.png"), "zweites");
    // The folder's name starts with a dot, which makes it hidden; the checks below expect no trace
    // of it.
    write(QStringLiteral("Wiki/.obsidian/config.md"), "versteckt");
    // Only ".md" files become items, so this text file must not appear anywhere in the tree.
    write(QStringLiteral("Wiki/notiz.txt"), "kein Markdown");
    const QDateTime modified = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    QFile page(path(QStringLiteral("Wiki/Projekt.md")));
    // setFileTime works only on an open file, so the page is opened just to set its modification
    // time to a known moment.
    ASSERT_TRUE(page.open(QIODevice::ReadWrite));
    ASSERT_TRUE(page.setFileTime(modified, QFileDevice::FileModificationTime));
    page.close();

    const MarkdownFolder folder = read(QStringLiteral("Wiki"));
    const Database &db = *folder.db;
    // The folder holding only pictures is no key; the hidden folder and other files are left out.
    ASSERT_EQ(db.topLevel().childCount(), 1);
    const Node &wiki = *db.topLevel().child(0);
    EXPECT_EQ(wiki.name(), "Wiki");
    EXPECT_FALSE(wiki.isItem());
    // Wiki holds both the page Projekt.md and the folder Projekt. The folder comes second and
    // becomes the key "Projekt (2)", so the two siblings keep different names.
    ASSERT_EQ(wiki.childCount(), 2);
    EXPECT_EQ(wiki.child(0)->name(), "Projekt");
    EXPECT_TRUE(wiki.child(0)->isItem());
    EXPECT_EQ(wiki.child(1)->name(), "Projekt (2)");
    EXPECT_FALSE(wiki.child(1)->isItem());

    // One included file per file, however often it is linked; equal names kept apart.
    EXPECT_EQ(includedNames(db), (QByteArrayList{"a.png", "a (2).png"}));
    // The renamed entry holds the bytes of bilder/a.png, so each link still leads to the file it
    // named.
    EXPECT_EQ(db.IncludedFiles[1]->Bytes, "zweites");
    EXPECT_EQ(item(db, "Wiki\\Projekt")->Code,
              "<p><a href=\"%file%a.png>\">a</a> <a href=\"%file%a (2).png>\">b</a> "
              "<a href=\"%file%a (2).png>\">c</a></p>\r\n");
    // The page of the folder Projekt sits under the key "Projekt (2)". Its "../anhang/a.png"
    // reaches the same file as the first link of Projekt and adds no third file.
    EXPECT_EQ(item(db, "Wiki\\Projekt (2)\\Plan")->Code,
              "<p><img src=\"%file%a.png>\" alt=\"wieder\"></p>\r\n");

    const TTipItem &projekt = *item(db, "Wiki\\Projekt");
    EXPECT_DOUBLE_EQ(projekt.Modified, 45356.5); // 05.03.2024 12:00
    // Born today, changed before: the change is the older date.
    EXPECT_DOUBLE_EQ(projekt.Created, 45356.5);
    // ReadMarkdownFolder alone leaves auto-format off and sets no template. The merge test below
    // shows that the import gives the item the database's default template.
    EXPECT_FALSE(projekt.AutoFormat);
    EXPECT_EQ(projekt.HTMLTemplate, nullptr);
}

// A link or page that leads out of the folder is never read: the link stays as written and
// the user gets a note; nothing of the outside file comes in.
TEST_F(MarkdownImport, NothingOutsideTheFolderIsRead)
{
    write(QStringLiteral("geheim.txt"), "GEHEIM");
    write(QStringLiteral("draussen/geheim.txt"), "GEHEIM");
    write(QStringLiteral("draussen/fremd.md"), "GEHEIM");
    // "unter" exists so that "unter/../../geheim.txt" passes through a real folder and still
    // climbs out of Ordner.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Ordner/unter"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("geheim.txt")), path(QStringLiteral("Ordner/verweis.txt"))));
    // QFile::link makes a link in the file system. One link leads to a file outside, one to a
    // folder outside and one to a page outside; the ASSERTs stop the test where a link cannot be
    // made.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen")), path(QStringLiteral("Ordner/ausgang"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen/fremd.md")), path(QStringLiteral("Ordner/fremd.md"))));
    // The absolute path names a file that exists, so the refusal rests on the path being absolute,
    // not on the file being missing.
    const QString absolute = path(QStringLiteral("geheim.txt"));
    const struct {
        const char *name;
        QString target;
        const char *note;
        bool wiki = false; // an embedding "![[target]]" rather than a link
    } cases[] = {
        {"Hinauf", QStringLiteral("../geheim.txt"), "führt aus dem Ordner hinaus"},
        {"Hinauf über Unterordner", QStringLiteral("unter/../../geheim.txt"), "führt aus dem Ordner hinaus"},
        {"Absolut", absolute, "ist ein absoluter Pfad"},
        {"Dateiverknüpfung", QStringLiteral("verweis.txt"), "führt über eine Verknüpfung aus dem Ordner hinaus"},
        {"Ordnerverknüpfung", QStringLiteral("ausgang/geheim.txt"), "führt über eine Verknüpfung aus dem Ordner hinaus"},
        {"Fehlt", QStringLiteral("gibtsnicht.png"), "nennt eine Datei, die es nicht gibt"},
        {"Wiki hinauf", QStringLiteral("../geheim.txt"), "führt aus dem Ordner hinaus", true},
        {"Wiki Dateiverknüpfung", QStringLiteral("verweis.txt"), "führt über eine Verknüpfung aus dem Ordner hinaus", true},
        // Looked for by name, but never in a linked folder.
        {"Wiki hinter Ordnerverknüpfung", QStringLiteral("geheim.txt"), "nennt eine Datei, die es nicht gibt", true},
        {"Wiki fehlt", QStringLiteral("gibtsnicht.png"), "nennt eine Datei, die es nicht gibt", true},
    };
    for (const auto &c : cases)
        write(QStringLiteral("Ordner/%1.md").arg(QString::fromUtf8(c.name)),
              c.wiki ? "![[" + c.target.toUtf8() + "]]\n" : "[x](<" + c.target.toUtf8() + ">)\n");

    const MarkdownFolder folder = read(QStringLiteral("Ordner"));
    const QString notes = folder.notes.join(QLatin1Char('\n'));
    for (const auto &c : cases) {
        const TTipItem *page = item(*folder.db, "Ordner\\" + win1252::fromUnicode(QString::fromUtf8(c.name)));
        ASSERT_NE(page, nullptr) << c.name;
        // No "%file%" in the code means the target did not become an included file and the link
        // was left as written.
        EXPECT_FALSE(page->Code.contains("%file%")) << c.name;
        // Each case must have its own note naming the target, the page and the reason, in the
        // quote marks the reader writes.
        EXPECT_TRUE(notes.contains(QStringLiteral("„%1“ in „%2.md“ %3")
                                       .arg(c.target, QString::fromUtf8(c.name), QString::fromUtf8(c.note))))
            << c.name << "\n" << notes.toStdString();
    }
    // None of the ten cases brought any outside bytes into the database.
    EXPECT_TRUE(folder.db->IncludedFiles.empty());
    // The page that is a link out of the folder and the linked folder are not taken either.
    EXPECT_EQ(FindNodeByPath(*folder.db, "Ordner\\fremd"), nullptr);
    EXPECT_TRUE(notes.contains(QStringLiteral("„fremd.md“ verweist aus dem Ordner hinaus")));
    EXPECT_TRUE(notes.contains(QStringLiteral("„ausgang“ ist eine Verknüpfung")));
}

// One bad page refuses the whole folder, even though "gut.md" beside it is valid.
TEST_F(MarkdownImport, AFileNotInUtf8RefusesTheFolderNamingFileAndLine)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"Latin-1", "\xE4"},
        {"abgeschnitten", "\xC3"},
        {"überlang", "\xC0\xAF"},
        {"Ersatzzeichenbereich", "\xED\xA0\x80"},
        {"jenseits von U+10FFFF", "\xF4\x90\x80\x80"},
    };
    for (const auto &c : cases) {
        // Each case gets its own folder, so one refusal cannot carry over into the next case.
        const QString folder = QStringLiteral("Fall %1").arg(QString::fromUtf8(c.name));
        write(folder + QStringLiteral("/gut.md"), "# gut\n");
        write(folder + QStringLiteral("/kaputt.md"), "Zeile 1\nZei" + c.bytes + "le 2\n");
        // thrownError runs the read and yields the Error it threw; the ASSERT below requires that
        // one was thrown.
        const std::optional<Error> error = thrownError([&] { read(folder); });
        ASSERT_TRUE(error) << c.name;
        // A refused folder is reported with the kind NotADatabase.
        EXPECT_EQ(error->kind(), Error::Kind::NotADatabase) << c.name;
        EXPECT_TRUE(error->message().contains(QStringLiteral("kaputt.md“ ist nicht in UTF-8 geschrieben "
                                                             "(Zeile 2, Byte 4)")))
            << error->what();
    }
}

TEST_F(MarkdownImport, AFolderBeyondTheLimitsIsRefusedBeforeItIsRead)
{
    write(QStringLiteral("Gross/klein.md"), "# klein\n");
    QFile big(path(QStringLiteral("Gross/riesig.md")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file is one byte over the limit, so the smallest oversize case is refused.
    ASSERT_TRUE(big.resize(MaxMarkdownFileSize + 1)); // sparse: takes no room
    big.close();
    // riesig.md holds no real text, so this refusal comes from the size alone, checked before any
    // page is read.
    const std::optional<Error> error = thrownError([&] { read(QStringLiteral("Gross")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Error::Kind::NotADatabase);
    EXPECT_TRUE(error->message().contains(QStringLiteral("riesig.md“ ist größer als 16 MB")))
        << error->what();

    // A folder that does not exist is refused the same way, and the message ends by saying it was
    // not found.
    const std::optional<Error> missing = thrownError([&] { read(QStringLiteral("fehlt")); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), Error::Kind::NotADatabase);
    EXPECT_TRUE(missing->message().endsWith(QStringLiteral("fehlt“ wird nicht importiert. Er wurde nicht gefunden.")))
        << missing->what();
}

// Lists the instance's temporary folder when the merge adds its first node, which is while the
// converted database lies there.
class TemporaryFolderWatcher final : public ImportWatcher {
public:
    explicit TemporaryFolderWatcher(QString folder) : m_folder(std::move(folder)) {}
    // Only the first added node lists the folder, so seen() shows the folder as it was while the
    // merge ran. If the folder was empty at that moment, the next added node lists it again.
    void nodeAdded(Node *) override
    {
        if (m_seen.isEmpty())
            m_seen = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The other notifications are required by ImportWatcher and do nothing here.
    void itemOverwriting(Node *) override {}
    void templateOverwriting(TTemplate *) override {}
    void includedFileOverwriting(TInclFile *) override {}
    void fileBegins() override {}
    void fileRefused() override {}
    void sorting() override {}
    const QStringList &seen() const { return m_seen; }

private:
    QString m_folder;
    QStringList m_seen;
};

// The import merges a folder like a database, goes on after a refused folder with the database
// as it was, and keeps its converted database in the instance's temporary folder (which the next
// start clears after a crash), never in the system's, and removes it.
TEST_F(MarkdownImport, ImportMergesFoldersAndGoesOnAfterARefusedOne)
{
    const QString temporary = path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    // TMPDIR points at a folder inside the test's own folder, so a file the import left in the
    // system's temporary folder would fail the emptiness check at the end.
    const test::ScopedEnv tmpdir("TMPDIR", temporary);
    const InstanceFolder instance(path(QStringLiteral("home")));
    TemporaryFolderWatcher watcher(instance.temporaryFolder());
    // This page cannot be read, so the whole folder "Kaputt" is refused.
    write(QStringLiteral("Kaputt/a.md"), "\xFF");
    // One link stays inside the folder and one climbs out, so only b.png may become an included
    // file.
    write(QStringLiteral("Gut/Seite.md"), "![b](b.png) [x](../a.png)");
    write(QStringLiteral("Gut/b.png"), "Bild");

    Database db;
    test::buildVariedDatabase(db);
    // This description, taken before the import, shows that the refused import leaves the database
    // exactly as it was.
    const std::string before = test::describeDatabase(db);
    test::ScriptedPrompt prompt;
    NoProgress progress;
    const ImportResult refusedOnly =
        ImportDatabases(db, {path(QStringLiteral("Kaputt"))}, lpNewEntries | lpIncludedFiles,
                        {}, prompt, progress, nullptr, ImportSource::MarkdownFolder);
    // With only a refused folder nothing is merged, and the last message says that no folder was
    // imported.
    EXPECT_EQ(refusedOnly.refused.size(), 1);
    EXPECT_EQ(test::describeDatabase(db), before);
    EXPECT_TRUE(prompt.messages().last().startsWith(QStringLiteral("Es wurde kein Ordner importiert.")));

    // The refused folder comes first, and the import still goes on to merge "Gut".
    const ImportResult result = ImportDatabases(
        db, {path(QStringLiteral("Kaputt")), path(QStringLiteral("Gut"))},
        lpNewEntries | lpIncludedFiles, {}, prompt, progress, &watcher, ImportSource::MarkdownFolder);
    EXPECT_EQ(result.refused, QStringList{path(QStringLiteral("Kaputt"))});
    const TTipItem *page = item(db, "Gut\\Seite");
    ASSERT_NE(page, nullptr);
    // The picture becomes an included file, while "../a.png" stays as written.
    EXPECT_EQ(page->Code, "<p><img src=\"%file%b.png>\" alt=\"b\"> <a href=\"../a.png\">x</a></p>\r\n");
    // Unlike ReadMarkdownFolder alone, the merge gives the new item the database's default
    // template.
    EXPECT_EQ(page->HTMLTemplate, db.DefaultHTMLTemplate);
    ASSERT_NE(db.FindIncludedFile("b.png"), nullptr);
    EXPECT_TRUE(db.DatabaseModified);
    const QStringList messages = prompt.messages();
    // The note must appear exactly once, not once per reading of the folder.
    EXPECT_TRUE(messages.filter(QStringLiteral("„../a.png“ in „Seite.md“ führt aus dem Ordner hinaus")).size() == 1)
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Die Ordner wurden importiert. Nicht importiert wurden:")));
    ASSERT_EQ(watcher.seen().size(), 1);
    // At the first added node the instance's temporary folder held exactly one entry starting with
    // "import-", the converted database.
    EXPECT_TRUE(watcher.seen().first().startsWith(QStringLiteral("import-")));
    EXPECT_TRUE(QDir(temporary).isEmpty());
    // Afterwards both the instance's temporary folder and TMPDIR are empty.
    EXPECT_TRUE(QDir(instance.temporaryFolder()).isEmpty());
}

TEST_F(MarkdownImport, TheImportedDatabaseSurvivesSaveAndLoadByteForByte)
{
    write(QStringLiteral("Runde/Ä.md"), "# Grüße Ω\n\n![x](x.png)\n\n```\n\tgenau\n```\n");
    write(QStringLiteral("Runde/Unter/b.md"), "[[Ä]]");
    // The bytes contain a zero, so the length 6 is given explicitly; built from the string alone,
    // the array would end at the zero.
    write(QStringLiteral("Runde/x.png"), QByteArray("\x89PNG\0\x01", 6));
    MarkdownFolder folder = read(QStringLiteral("Runde"));
    NoProgress progress;
    SaveDatabase(*folder.db, path(QStringLiteral("a.lxd")), false, progress);
    Database loaded;
    test::ScriptedPrompt prompt;
    ASSERT_EQ(LoadDatabase(loaded, path(QStringLiteral("a.lxd")), lpAll, prompt, progress), LoadResult::Read);
    // Loading what was saved gives a database with the same description as the imported one.
    EXPECT_EQ(test::describeDatabase(loaded), test::describeDatabase(*folder.db));
    SaveDatabase(loaded, path(QStringLiteral("b.lxd")), false, progress);
    // Saving the loaded database again gives the same bytes, so no field changes on a round trip.
    EXPECT_EQ(readFileBytes(path(QStringLiteral("b.lxd"))), readFileBytes(path(QStringLiteral("a.lxd"))));
}

TEST_F(MarkdownImport, CliImportsAFolder)
{
    write(QStringLiteral("Quelle/Seite.md"), "# Hallo\n");
    Database empty;
    NoProgress progress;
    const QString target = path(QStringLiteral("ziel.lxd"));
    // An empty database file is saved first, since the command merges into an existing file.
    SaveDatabase(empty, target, false, progress);

    const test::CliRun run = test::runCli({QStringLiteral("import"), target, path(QStringLiteral("Quelle")),
                                           QStringLiteral("--parts"), QStringLiteral("new,files"),
                                           QStringLiteral("--from"), QStringLiteral("markdown")});
    // The output of the command is printed if it fails.
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains("Die Ordner wurden importiert.")) << run.err.constData();
    Database db;
    test::ScriptedPrompt prompt;
    ASSERT_EQ(LoadDatabase(db, target, lpAll, prompt, progress), LoadResult::Read);
    const TTipItem *page = item(db, "Quelle\\Seite");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Code, "<h1>Hallo</h1>\r\n");

    const test::CliRun wrong = test::runCli({QStringLiteral("import"), target, path(QStringLiteral("Quelle")),
                                             QStringLiteral("--parts"), QStringLiteral("new"),
                                             QStringLiteral("--from"), QStringLiteral("word")});
    EXPECT_EQ(wrong.exitCode, 1);
    // An unknown value for "--from" ends with exit code 1, and the message names the value.
    EXPECT_TRUE(wrong.err.contains("Unbekannte Quellart \"word\"")) << wrong.err.constData();
}

} // namespace
