/*
 * Checks the reading of CherryTree files into a Database, from the XML form (.ctd) and the SQLite
 * form (.ctb). Small documents are built from helper functions, imported through
 * ReadCherryTreeFile, and compared with the expected Windows-1252 item code, notes, included
 * files, dates and tree paths. Further checks cover equality between the XML and SQLite forms of
 * one tree, a save and load round trip, merging through ImportDatabases and the command line. The
 * final table expects every damaged or oversized source to be refused with an Error that names the
 * file.
 */
#include "exchange/cherrytree_import.h"

#include "database/file_format.h"
#include "database/node_path.h"
#include "database/win1252.h"
#include "exchange/cherrytree_tree.h"
#include "exchange/import.h"
#include "support/database_fixtures.h"
#include "support/run_cli.h"
#include "support/scripted_prompt.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace lexora;
using lexora::test::describeDatabase;
using lexora::test::readFileBytes;
using lexora::test::thrownError;
using lexora::test::writeFileBytes;

namespace {

// A ".ctd" file of these top-level nodes.
QByteArray ctd(const QByteArray &nodes)
{
    // Puts the given nodes under a root element that has an empty bookmark list.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n<bookmarks list=\"\"/>\n" + nodes
           + "\n</cherrytree>\n";
}

// Each node carries creation and save times 86,400 seconds apart, exactly one day. The name and
// content are pasted in unescaped, so callers must pass valid XML text.
QByteArray node(const QByteArray &name, int id, const QByteArray &content,
                const QByteArray &language = "custom-colors")
{
    return "<node name=\"" + name + "\" unique_id=\"" + QByteArray::number(id) + "\" prog_lang=\"" + language
           + "\" readonly=\"0\" ts_creation=\"1700000000\" ts_lastsave=\"1700086400\">" + content + "</node>";
}

// Item codes and node paths are compared as Windows-1252 Text, so expected UTF-8 literals are
// converted with this function first.
Text model(const char *utf8)
{
    return win1252::fromUtf8(QByteArray(utf8));
}

CherryTreeFile import(const QString &file)
{
    NoProgress progress;
    return ReadCherryTreeFile(file, progress);
}

// Each test writes its files into its own temporary directory, which is deleted with the fixture.
class CherryTreeImport : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        writeFileBytes(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// One node's construct in a ".ctd", and the code of its item.
struct Construct {
    const char *what;
    const char *language;
    const char *content;
    const char *code; // UTF-8 of the expected Windows-1252 code
    const char *note = nullptr;
    const char *fileName = nullptr;
    QByteArray fileBytes = {};
};

// Expectations that can be read from the table: % becomes &#37;, a newline becomes <br> and CRLF,
// and twelve-digit colours are cut to six digits. The last row of a table is written first, as its
// header. An attachment's ../ becomes .._. In the last case, "Grüße Ω 😀" counts as 9 characters,
// the emoji as one, so char_offset 9 puts the table just before x.
const Construct kConstructs[] = {
    {"line break and percent signs", "custom-colors", "<rich_text>50% von\n%text%</rich_text>",
     "50&#37; von<br>\r\n&#37;text&#37;"},
    {"bold", "custom-colors", R"~(<rich_text weight="heavy">fett</rich_text>)~", "<b>fett</b>"},
    {"italic", "custom-colors", R"~(<rich_text style="italic">schräg</rich_text>)~", "<i>schräg</i>"},
    {"underline", "custom-colors", R"~(<rich_text underline="single">unter</rich_text>)~", "<u>unter</u>"},
    {"strikethrough", "custom-colors", R"~(<rich_text strikethrough="true">weg</rich_text>)~", "<s>weg</s>"},
    {"monospace", "custom-colors", R"~(<rich_text family="monospace">x = 1</rich_text>)~", "<code>x = 1</code>"},
    {"several attributes on one run", "custom-colors",
     R"~(<rich_text weight="heavy" style="italic" foreground="#ff0000">rot</rich_text>)~",
     R"~(<span style="color:#ff0000;"><b><i>rot</i></b></span>)~"},
    {"colours, the long form shortened", "custom-colors",
     R"~(<rich_text foreground="#ffff00000000" background="#00000000ffff">bunt</rich_text>)~",
     R"~(<span style="color:#ff0000;background-color:#0000ff;">bunt</span>)~"},
    {"a colour that is none is left out", "custom-colors",
     R"~(<rich_text foreground="red;x:expression()">t</rich_text>)~", "t"},
    {"headings end their line", "custom-colors",
     R"~(<rich_text scale="h1">Titel
</rich_text><rich_text scale="h3">Unter</rich_text><rich_text>
Text</rich_text>)~",
     "<h1>Titel</h1>\r\n<h3>Unter</h3><br>\r\nText"},
    {"web link", "custom-colors",
     R"~(<rich_text link="webs https://example.org/a?b=1&amp;c=%20">Seite</rich_text>)~",
     R"~(<a href="https://example.org/a?b=1&amp;c=&#37;20">Seite</a>)~"},
    {"a script address is no link", "custom-colors",
     R"~(<rich_text link="webs javascript:alert(1)">klick</rich_text>)~", "klick",
     "»Grüße«: Der Link »javascript:alert(1)« ist keine Web-Adresse und wurde weggelassen, sein Text blieb."},
    {"link to a node names its item", "custom-colors",
     R"~(<rich_text link="node 1 anker">hier</rich_text>)~", R"~(<a href="lexora-item:Gr%C3%BC%C3%9Fe">hier</a>)~"},
    {"link to a missing node keeps its text", "custom-colors",
     R"~(<rich_text link="node 99">fort</rich_text>)~", "fort"},
    {"file and folder links keep their text", "custom-colors",
     R"~(<rich_text link="file L2V0Yy9wYXNzd2Q=">Datei</rich_text><rich_text link="fold L2V0Yw==">Ordner</rich_text>)~",
     "DateiOrdner",
     "»Grüße«: Der Link auf eine Datei oder einen Ordner wurde weggelassen, sein Text blieb.\n"
     "»Grüße«: Der Link auf eine Datei oder einen Ordner wurde weggelassen, sein Text blieb."},
    {"list lines stay text lines", "custom-colors", "<rich_text>• eins\n• zwei\n1. drei</rich_text>",
     "• eins<br>\r\n• zwei<br>\r\n1. drei"},
    {"code box kept exactly, with its language", "custom-colors",
     R"~(<rich_text>vor</rich_text><codebox char_offset="3" justification="left" frame_width="500" frame_height="100" width_in_pixels="1" syntax_highlighting="python" highlight_brackets="1" show_line_numbers="0">if a &lt; b:
    print("%d" % a)  </codebox>)~",
     "vor<pre class=\"python\">if a &lt; b:\r\n    print(&quot;&#37;d&quot; &#37; a)  </pre>\r\n"},
    {"code node", "sh", "<rich_text>echo 1\n  echo 2\n</rich_text>",
     "<pre class=\"sh\">echo 1\r\n  echo 2\r\n</pre>\r\n"},
    {"table with its header first", "custom-colors",
     R"~(<table char_offset="0" justification="left" col_min="40" col_max="400" col_widths="0,0"><row><cell>1</cell><cell>2</cell></row><row><cell>A &amp; B</cell><cell>C</cell></row></table>)~",
     "<table>\r\n<tr><th>A &amp; B</th><th>C</th></tr>\r\n<tr><td>1</td><td>2</td></tr>\r\n</table>\r\n"},
    {"image becomes an included file", "custom-colors",
     R"~(<rich_text>ab</rich_text><encoded_png char_offset="1" justification="left" link="">iVBO
Rw==</encoded_png>)~",
     "a<img src=\"%file%Grüße.png>\">b", nullptr, "Grüße.png", QByteArray("\x89PNG", 4)},
    {"attached file becomes an included file", "custom-colors",
     R"~(<encoded_png char_offset="0" justification="left" filename="../Bericht 1.pdf" time="0">JVBERg==</encoded_png>)~",
     "<a href=\"%file%.._Bericht 1.pdf>\">.._Bericht 1.pdf</a>", nullptr, ".._Bericht 1.pdf", "%PDF"},
    {"anchor dropped with a note", "custom-colors",
     R"~(<rich_text>ab</rich_text><encoded_png char_offset="1" anchor="oben"/>)~", "ab",
     "»Grüße«: Der Anker »oben« wurde weggelassen."},
    {"umlauts stay, other characters become references, a pair counts once", "custom-colors",
     R"~(<rich_text>Grüße Ω 😀x</rich_text><table char_offset="9"><row><cell>Ω</cell></row></table>)~",
     "Grüße &#937; &#128512;<table>\r\n<tr><th>&#937;</th></tr>\r\n</table>\r\nx"},
};

TEST_F(CherryTreeImport, EachConstructBecomesItsHtml)
{
    for (const Construct &c : kConstructs) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file. The node has id 1, so "node 1" links back to Grüße,
        // and the file's base name becomes the top key.
        const QString file = write(QStringLiteral("notizen.ctd"), ctd(node("Grüße", 1, c.content, c.language)));
        const CherryTreeFile imported = import(file);
        const Database *db = imported.db.get();
        const Node *item = FindNodeByPath(*db, model("notizen\\Grüße"));
        ASSERT_TRUE(item && item->isItem());
        EXPECT_EQ(item->item()->Code, model(c.code));
        // Imported items are expected to have AutoFormat switched off, whatever their content.
        EXPECT_FALSE(item->item()->AutoFormat);
        EXPECT_EQ(imported.notes.join(u'\n'), QString::fromUtf8(c.note ? c.note : ""));
        if (!c.fileName) {
            EXPECT_TRUE(db->IncludedFiles.empty());
            continue;
        }
        const TInclFile *included = db->FindIncludedFile(model(c.fileName));
        ASSERT_TRUE(included);
        EXPECT_EQ(included->Bytes, c.fileBytes);
    }
}

// Item dates are day counts whose whole part is the number of days from the epoch below. The two
// times are 86,400 seconds apart, so Modified exceeds Created by about one day.
TEST_F(CherryTreeImport, TimesBecomeTheItemsDates)
{
    const std::unique_ptr<Database> db = import(write(QStringLiteral("t.ctd"), ctd(node("a", 1, "")))).db;
    const TTipItem *item = FindNodeByPath(*db, "t\\a")->item();
    const QDate epoch(1899, 12, 30);
    EXPECT_EQ(qint64(std::floor(item->Created)), epoch.daysTo(QDateTime::fromSecsSinceEpoch(1700000000).date()));
    EXPECT_EQ(qint64(std::floor(item->Modified)), epoch.daysTo(QDateTime::fromSecsSinceEpoch(1700086400).date()));
    EXPECT_GT(item->Modified - item->Created, 0.99);
}

// A node with content and children becomes a key whose item has the same name. A second Projekt on
// one level becomes "Projekt (2)", an empty name becomes "Ohne Namen", and whitespace-only content
// leaves Leer a bare key.
TEST_F(CherryTreeImport, NodeWithChildrenBecomesKeyWithItemAndNamesAreUniquePerLevel)
{
    const QByteArray nodes = node("Projekt", 1,
                                  "<rich_text>Übersicht</rich_text>"
                                  + node("Projekt", 2, "<rich_text>gleicher Name</rich_text>")
                                  + node("Leer", 3, "<rich_text>  \n</rich_text>" + node("Kind", 4, "")))
                             + node("Projekt", 5, "") + node("", 6, "");
    const std::unique_ptr<Database> db = import(write(QStringLiteral("n.ctd"), ctd(nodes))).db;
    std::vector<std::string> tree;
    for (const Node *n : db->preorder())
        tree.push_back(std::string(NodePath(*n).constData()) + (n->isItem() ? " =" + n->item()->Code.toStdString() : ""));
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "n",
                        "n\\Projekt",
                        "n\\Projekt\\Projekt =" + model("Übersicht").toStdString(),
                        "n\\Projekt\\Projekt (2) =gleicher Name",
                        "n\\Projekt\\Leer",
                        "n\\Projekt\\Leer\\Kind =",
                        "n\\Projekt (2) =",
                        "n\\Ohne Namen =",
                    }));
}

// The CherryTree tables, as CherryTree creates them.
const char kCtbSchema[] = R"~(
CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT, is_ro INTEGER,
  is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER, has_image INTEGER, level INTEGER,
  ts_creation INTEGER, ts_lastsave INTEGER);
CREATE TABLE codebox (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, syntax TEXT,
  width INTEGER, height INTEGER, is_width_pix INTEGER, do_highl_bra INTEGER, do_show_linenum INTEGER);
CREATE TABLE grid (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, col_min INTEGER, col_max INTEGER);
CREATE TABLE image (node_id INTEGER, offset INTEGER, justification TEXT, anchor TEXT, png BLOB, filename TEXT,
  link TEXT, time INTEGER);
CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER, master_id INTEGER);
CREATE TABLE bookmark (node_id INTEGER UNIQUE, sequence INTEGER);
)~";

// Runs SQL on a new SQLite file; blobs are written as X'..' literals.
void writeSqlite(const QString &path, const QByteArray &sql)
{
    // Any ASSERT here returns only from this helper. The error text is copied before sqlite3_free,
    // and the handle is closed before the result is checked.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Start's text is "Siehe Code!" plus a newline, 12 characters. The image at offset 12, code box at
// 13, table at 14 and attachment at 15 each follow the one before, since each object counts as one
// character.
const char kTreeCtd[] = R"~(
<node name="Start" unique_id="1" prog_lang="custom-colors" ts_creation="1600000000" ts_lastsave="1600000100"><rich_text>Siehe </rich_text><rich_text link="node 3">Code</rich_text><rich_text weight="heavy">!
</rich_text><encoded_png char_offset="12" justification="left" link="">iVBORw==</encoded_png><codebox char_offset="13" justification="left" frame_width="500" frame_height="100" width_in_pixels="1" syntax_highlighting="c" highlight_brackets="1" show_line_numbers="0">int a;</codebox><table char_offset="14" justification="left" col_min="40" col_max="400" col_widths="0"><row><cell>x</cell></row><row><cell>H</cell></row></table><encoded_png char_offset="15" justification="left" filename="a.txt" time="0">aGFsbG8=</encoded_png>
  <node name="Kind" unique_id="2" prog_lang="custom-colors" ts_creation="1600000200" ts_lastsave="1600000300"><rich_text>Kind</rich_text></node>
</node>
<node name="Skript" unique_id="3" prog_lang="python" ts_creation="1600000400" ts_lastsave="1600000500"><rich_text>print(1)
</rich_text></node>
)~";

// The same tree as kTreeCtd, as a ".ctb" holds it.
const char kTreeCtb[] = R"~(
INSERT INTO node VALUES (1, 'Start', '<?xml version="1.0" encoding="UTF-8"?>
<node><rich_text>Siehe </rich_text><rich_text link="node 3">Code</rich_text><rich_text weight="heavy">!
</rich_text></node>', 'custom-colors', '', 0, 1, 1, 1, 1, 0, 1600000000, 1600000100);
INSERT INTO node VALUES (2, 'Kind', '<?xml version="1.0" encoding="UTF-8"?>
<node><rich_text>Kind</rich_text></node>', 'custom-colors', '', 0, 1, 0, 0, 0, 0, 1600000200, 1600000300);
INSERT INTO node VALUES (3, 'Skript', 'print(1)
', 'python', '', 0, 0, 0, 0, 0, 0, 1600000400, 1600000500);
INSERT INTO image VALUES (1, 15, 'left', '', X'68616c6c6f', 'a.txt', '', 0);
INSERT INTO image VALUES (1, 12, 'left', '', X'89504e47', '', '', 0);
INSERT INTO codebox VALUES (1, 13, 'left', 'int a;', 'c', 500, 100, 1, 1, 0);
INSERT INTO grid VALUES (1, 14, 'left', '<?xml version="1.0" encoding="UTF-8"?>
<table col_widths="0"><row><cell>x</cell></row><row><cell>H</cell></row></table>', 40, 400);
INSERT INTO children VALUES (1, 0, 1, 0);
INSERT INTO children VALUES (3, 0, 2, 0);
INSERT INTO children VALUES (2, 1, 1, 0);
)~";

// The image rows are inserted with offset 15 before offset 12, and the children are ordered by
// sequence, yet both forms must describe the same database. The expected code shows the link to
// Skript, the header row H first and the included files.
TEST_F(CherryTreeImport, XmlAndSqliteFilesOfOneTreeGiveOneDatabase)
{
    const QString ctbFile = m_dir.filePath(QStringLiteral("baum.ctb"));
    writeSqlite(ctbFile, QByteArray(kCtbSchema) + kTreeCtb);
    const std::unique_ptr<Database> fromXml = import(write(QStringLiteral("baum.ctd"), ctd(kTreeCtd))).db;
    const std::unique_ptr<Database> fromSqlite = import(ctbFile).db;
    EXPECT_EQ(describeDatabase(*fromXml), describeDatabase(*fromSqlite));
    const Node *start = FindNodeByPath(*fromSqlite, "baum\\Start\\Start");
    ASSERT_TRUE(start && start->isItem());
    EXPECT_EQ(start->item()->Code.toStdString(),
              std::string("Siehe <a href=\"lexora-item:Skript\">Code</a><b>!<br>\r\n</b><img src=\"%file%Start.png>\">"
              "<pre class=\"c\">int a;</pre>\r\n<table>\r\n<tr><th>H</th></tr>\r\n<tr><td>x</td></tr>\r\n"
              "</table>\r\n<a href=\"%file%a.txt>\">a.txt</a>"));
}

// Node 2's parent, 99, does not exist, and nodes 3 and 4 are each other's parent. All of them are
// expected at the top level, with Kreis becoming a key because Kreis innen stays its child.
TEST_F(CherryTreeImport, SqliteNodesOutsideTheTreeAreKeptOnTheTopLevel)
{
    const QString file = m_dir.filePath(QStringLiteral("lose.ctb"));
    writeSqlite(file, QByteArray(kCtbSchema) + R"~(
INSERT INTO node VALUES (1, 'Oben', 'a', 'sh', '', 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO node VALUES (2, 'Waise', 'b', 'sh', '', 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO node VALUES (3, 'Kreis', 'c', 'sh', '', 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO node VALUES (4, 'Kreis innen', 'd', 'sh', '', 0, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO children VALUES (1, 0, 1, 0);
INSERT INTO children VALUES (2, 99, 1, 0);
INSERT INTO children VALUES (3, 4, 1, 0);
INSERT INTO children VALUES (4, 3, 1, 0);
)~");
    const std::unique_ptr<Database> db = import(file).db;
    std::vector<std::string> paths;
    for (const Node *n : db->preorder())
        paths.push_back(NodePath(*n).toStdString());
    EXPECT_EQ(paths, (std::vector<std::string>{"lose", "lose\\Oben", "lose\\Waise", "lose\\Kreis",
                                               "lose\\Kreis\\Kreis", "lose\\Kreis\\Kreis innen"}));
}

// The first check compares the loaded content with the import. Saving the loaded database again
// must then give the same bytes as the first save.
TEST_F(CherryTreeImport, ImportedDatabaseSurvivesSaveAndLoadByteForByte)
{
    const std::unique_ptr<Database> imported = import(write(QStringLiteral("baum.ctd"), ctd(kTreeCtd))).db;
    NoProgress progress;
    const QString first = m_dir.filePath(QStringLiteral("eins.lxd"));
    const QString second = m_dir.filePath(QStringLiteral("zwei.lxd"));
    SaveDatabase(*imported, first, false, progress);
    Database loaded;
    test::ScriptedPrompt prompt;
    ASSERT_EQ(LoadDatabase(loaded, first, lpAll, prompt, progress), LoadResult::Read);
    EXPECT_EQ(describeDatabase(loaded), describeDatabase(*imported));
    SaveDatabase(loaded, second, false, progress);
    EXPECT_EQ(readFileBytes(second), readFileBytes(first));
}

// When only the broken file is given, the database must be unchanged and the final message must
// say nothing was imported. In the mixed run, the good file appears under gut with the default
// HTML template, its anchor note is reported exactly once, and the summary lists the refused file.
TEST_F(CherryTreeImport, ImportMergesFilesTellsTheNotesAndLeavesTheDatabaseAsItWasForARefusedFile)
{
    const QString broken = write(QStringLiteral("kaputt.ctd"), ctd("<node name=\"a\">"));
    const QString good = write(QStringLiteral("gut.ctd"),
                               ctd(node("Seite", 1, R"~(<rich_text>ab</rich_text><encoded_png char_offset="1" anchor="x"/>)~")));
    Database db;
    test::buildVariedDatabase(db);
    const std::string before = describeDatabase(db);
    test::ScriptedPrompt prompt;
    NoProgress progress;
    const ImportResult refusedOnly = ImportDatabases(db, {broken}, lpNewEntries | lpIncludedFiles, {}, prompt,
                                                     progress, nullptr, ImportSource::CherryTree);
    EXPECT_EQ(refusedOnly.refused, QStringList{broken});
    EXPECT_EQ(describeDatabase(db), before);
    EXPECT_TRUE(prompt.messages().last().startsWith(QStringLiteral("Es wurde keine CherryTree-Datei importiert.")));

    const ImportResult result = ImportDatabases(db, {broken, good}, lpNewEntries | lpIncludedFiles, {}, prompt,
                                                progress, nullptr, ImportSource::CherryTree);
    EXPECT_EQ(result.refused, QStringList{broken});
    const Node *page = FindNodeByPath(db, "gut\\Seite");
    ASSERT_TRUE(page && page->isItem());
    EXPECT_EQ(page->item()->Code, "ab");
    EXPECT_EQ(page->item()->HTMLTemplate, db.DefaultHTMLTemplate);
    EXPECT_EQ(prompt.messages().filter(QStringLiteral("»Seite«: Der Anker »x« wurde weggelassen.")).size(), 1)
        << prompt.messages().join(u'\n').toStdString();
    EXPECT_TRUE(prompt.messages().last().startsWith(
        QStringLiteral("Die CherryTree-Dateien wurden importiert. Nicht importiert wurden:")));
}

// The target is first saved as an empty database, so the command line has a file to import into.
TEST_F(CherryTreeImport, CliImportsAFile)
{
    const QString source = write(QStringLiteral("quelle.ctd"), ctd(node("Seite", 1, "<rich_text>Hallo</rich_text>")));
    Database empty;
    NoProgress progress;
    const QString target = m_dir.filePath(QStringLiteral("ziel.lxd"));
    SaveDatabase(empty, target, false, progress);
    const test::CliRun run = test::runCli({QStringLiteral("import"), target, source, QStringLiteral("--parts"),
                                           QStringLiteral("new,files"), QStringLiteral("--from"),
                                           QStringLiteral("cherrytree")});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    Database db;
    test::ScriptedPrompt prompt;
    ASSERT_EQ(LoadDatabase(db, target, lpAll, prompt, progress), LoadResult::Read);
    const Node *page = FindNodeByPath(db, "quelle\\Seite");
    ASSERT_TRUE(page && page->isItem());
    EXPECT_EQ(page->item()->Code, "Hallo");
}

// A source that must be refused, and what the refusal says besides the file's name.
struct Hostile {
    const char *what;
    const char *fileName;
    std::function<void(const QString &path)> write;
    // A substring the refusal message must contain.
    const char *says;
};

// Builds depth nested nodes without ids; nested(2) gives two n nodes, one inside the other.
QByteArray nested(int depth)
{
    return depth == 0 ? QByteArray() : "<node name=\"n\">" + nested(depth - 1) + "</node>";
}

TEST_F(CherryTreeImport, DamagedAndHostileSourcesAreRefusedNamingTheFile)
{
    const auto bytes = [](QByteArray content) {
        return [content](const QString &path) { writeFileBytes(path, content); };
    };
    const auto sqlite = [](QByteArray sql) { return [sql](const QString &path) { writeSqlite(path, sql); }; };
    // The position in the truncated XML is where the parser meets the end of the cut text. The
    // oversize file is a resized, empty file one byte past MaxCherryTreeSize.
    const Hostile cases[] = {
        {"truncated XML", "kurz.ctd", bytes(ctd(node("a", 1, "<rich_text>Text</rich_text>")).left(120)),
         "(Zeile 4, Spalte 47)"},
        {"XML of another program", "fremd.ctd", bytes("<html><body/></html>"), "keine CherryTree-Datei"},
        {"no XML at all", "leer.ctd", bytes(""), "keine CherryTree-Datei"},
        {"absurd base64", "bild.ctd",
         bytes(ctd(node("a", 1, R"~(<encoded_png char_offset="0">@@@@=====</encoded_png>)~"))), "Base64"},
        {"base64 beyond ASCII", "bild2.ctd",
         bytes(ctd(node("a", 1, R"~(<encoded_png char_offset="0">ÄÄÄÄ</encoded_png>)~"))), "Base64"},
        {"offset that is no number", "offset.ctd",
         bytes(ctd(node("a", 1, R"~(<codebox char_offset="x">a</codebox>)~"))), "»char_offset«"},
        {"nodes nested too deep", "tief.ctd", bytes(ctd(nested(cherrytree::MaxDepth + 1))), "tiefer als"},
        {"larger than the bound", "gross.ctd",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(MaxCherryTreeSize + 1));
         },
         "zu groß für den Import"},
        {"password-protected (7-Zip)", "geheim.ctz", bytes(QByteArray("7z\xBC\xAF\x27\x1C\x00\x04", 8)),
         "mit Passwort geschützte CherryTree-Datei"},
        {"not a SQLite file", "kaputt.ctb", bytes("SQLite format 2 and then nothing"),
         "keine SQLite-Datenbank"},
        {"SQLite file with other tables", "fremd.ctb", sqlite("CREATE TABLE notes (id INTEGER, body TEXT);"),
         "fehlt die Tabelle »node«"},
        {"SQLite table without a column", "spalte.ctb",
         sqlite(QByteArray(kCtbSchema).replace("png BLOB,", "")), "Tabelle »image« fehlt die Spalte »png«"},
        // Sources whose keys and items would take many times their size in memory.
        {"many empty nodes", "leer.ctd", bytes(ctd([] {
             QByteArray nodes;
             for (int id = 1; id <= 10000; ++id)
                 nodes += "<node name=\"k\" unique_id=\"" + QByteArray::number(id) + "\"/>";
             return nodes;
         }())),
         "mehr als das Dreifache ihrer Größe"},
        {"a shared node shown in many places", "geteilt.ctd", bytes(ctd([] {
             // 39 copies share node 1's 200 KiB text, about 7.8 MiB in total from a file of little
             // more than 200 KiB, far over three times its size.
             QByteArray nodes = node("Text", 1, "<rich_text>" + QByteArray(200 * 1024, 'x') + "</rich_text>");
             for (int id = 2; id <= 40; ++id)
                 nodes += "<node name=\"Kopie\" unique_id=\"" + QByteArray::number(id) + "\" master_id=\"1\"/>";
             return nodes;
         }())),
         "mehr als das Dreifache ihrer Größe"},
        {"SQLite file placing one node many times", "geteilt.ctb", sqlite([] {
             QByteArray sql = QByteArray(kCtbSchema)
                              + "INSERT INTO node VALUES (7, 'a', 'x', 'plain-text', '', 0, 1, 0, 0, 0, 0, 0, 0);"
                                "BEGIN; INSERT INTO children VALUES (7, 0, 1, 0);";
             // Ids 8 to 10007 add 10,000 placements of node 7. The surrounding BEGIN and COMMIT
             // make SQLite run them as one transaction.
             for (int id = 8; id < 10008; ++id)
                 sql += "INSERT INTO children VALUES (" + QByteArray::number(id) + ", 0, " + QByteArray::number(id)
                        + ", 7);";
             return sql + "COMMIT;";
         }()),
         "mehr als das Dreifache ihrer Größe"},
        {"SQLite node text that is no XML", "text.ctb",
         sqlite(QByteArray(kCtbSchema)
                + "INSERT INTO node VALUES (7, 'a', '<node><rich_text>x', 'custom-colors', '', 0, 1, 0, 0, 0, 0, 0, 0);"),
         "(Knoten 7, Zeile 1, Spalte 18)"},
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = m_dir.filePath(QString::fromUtf8(c.fileName));
        c.write(path);
        const std::optional<Error> error = thrownError([&] { import(path); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->refusesFile());
        // The message must show the path in its native form, so it is compared after
        // toNativeSeparators.
        EXPECT_TRUE(error->message().contains(QDir::toNativeSeparators(path))) << error->what();
        EXPECT_TRUE(error->message().contains(QString::fromUtf8(c.says))) << error->what();
    }
}

} // namespace
