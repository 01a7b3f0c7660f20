// The pages of imported notes as the page display shows them: every construct of a CherryTree
// file and of a Markdown folder is imported, then each item's page is shown and asked, by the
// browser itself, whether its construct came out as it should (pictures loaded, attached files
// reachable, code kept exactly, tables and links present).
#include "browser/browser_view.h"
#include "database/default_database.h"
#include "database/file_format.h"
#include "database/included_file_copies.h"
#include "database/node_path.h"
#include "database/win1252.h"
#include "exchange/import.h"
#include "render/page_builder.h"
#include "sorting/sort_criteria.h"
#include "support/database_fixtures.h"
#include "support/gui_main_window.h"
#include "support/progress.h"
#include "support/scripted_prompt.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace lexora;
using namespace lexora::test;

namespace {

// Renders a solid image of the given size and returns it PNG-encoded in memory, so that the page
// checks can compare naturalWidth and naturalHeight, for example 7 and 5, with the size the
// picture was made with.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one CherryTree node element as raw bytes; name and content go in unescaped, so callers
// pass XML that is already escaped (&amp;, &lt;). Only the "Skript" node overrides prog_lang, with
// "sh", and its check expects a pre.sh block holding the text verbatim.
QByteArray ctdNode(const QByteArray &name, int id, const QByteArray &content,
                   const QByteArray &language = "custom-colors")
{
    return "<node name=\"" + name + "\" unique_id=\"" + QByteArray::number(id) + "\" prog_lang=\"" + language
           + "\">" + content + "</node>\n";
}

// One item of the imported sources and what its page must show: JavaScript expressions, each
// true when the page is right.
struct PageCheck {
    // Backslash-separated, with the imported file or folder as the first part, e.g.
    // "Baum\\Schrift" for Baum.ctd; it is converted to win1252 before FindNodeByPath.
    const char *item; // path in the database, UTF-8
    // Each expression is wrapped by holds() as !!(...), so any truthy value passes.
    std::vector<const char *> expressions;
};

class ImportedPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sources receives the templates and both import inputs; copies receives the included
        // files copied for each shown page.
        ASSERT_TRUE(sources.isValid());
        ASSERT_TRUE(copies.isValid());
        // The program's default templates, whose style sheet keeps "code" on one line.
        const QString templates = sources.filePath(QStringLiteral("Default.lxd"));
        WriteDefaultDatabase(templates);
        ScriptedPrompt prompt;
        NoProgress progress;
        // Loading the freshly written defaults gives db the CSS templates, which the
        // computed-style checks such as whiteSpace == 'pre' depend on; the assertion below stops
        // the test if none were loaded.
        LoadDatabase(db, templates, lpAll, prompt, progress);
        ASSERT_FALSE(db.CSSTemplates.empty());
        // The trailing '/' makes it a folder path; the same string is handed to writeDocument with
        // every page.
        db.IncludedFilesFolder = copies.path() + QLatin1Char('/');
        view.resize(800, 600);
        view.show();
    }

    // Creates the missing parent folders first (e.g. Notizen/bilder for b.png) and returns the
    // absolute path, which callers pass to the import.
    QString write(const QString &relative, const QByteArray &bytes)
    {
        const QString path = sources.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFileBytes(path, bytes);
        return path;
    }

    // Shows the node's page as the main display does: its included files copied for it first.
    void showPage(const Node &node)
    {
        // The steps run in order: build the page, copy the files it refers to, then display it; an
        // ASSERT failure here ends only this helper, not the calling test.
        const Text page = BuildNodePage(db, node);
        ASSERT_TRUE(writeCopiesForPage(db, page));
        // The spy is created before writeDocument, so a documentShown emitted during that call is
        // still counted.
        QSignalSpy shown(&view, &BrowserView::documentShown);
        view.writeDocument(win1252::toUnicode(page), db.IncludedFilesFolder);
        ASSERT_TRUE(shown.wait(20000));
    }

    bool holds(const char *expression)
    {
        // Double negation turns any result into a boolean, e.g. "document.images.length == 1"
        // becomes "!!(document.images.length == 1)".
        const QString script = QStringLiteral("!!(") + QString::fromUtf8(expression) + QLatin1Char(')');
        // Pictures load after the page: a check may need a moment to come true.
        return QTest::qWaitFor([&] { return runJavaScript(view.page(), script).toBool(); }, 5000);
    }

    QTemporaryDir sources;
    QTemporaryDir copies;
    Database db;
    BrowserView view;
};

TEST_F(ImportedPagesTest, EveryImportedConstructShowsInThePageDisplay)
{
    // The same 7×5 picture goes into the CherryTree file as base64 and into the Markdown folder as
    // bilder/b.png, so both imports are checked against one size.
    const QByteArray picture = png(7, 5);
    // Each node exercises one construct. The &amp; in the link attribute must arrive as a plain &,
    // and "node 2" must point to unique_id 2 (Titel). The tab and the two trailing spaces in the
    // codebox must survive. The table's last row is the one the checks expect as th cells. An
    // encoded_png with a filename is an attachment, one without is a picture.
    const QByteArray ctd =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n"
        + ctdNode("Schrift", 1,
                  R"(<rich_text weight="heavy">fett</rich_text><rich_text style="italic">schräg</rich_text>)"
                  R"(<rich_text underline="single">unter</rich_text><rich_text strikethrough="true">weg</rich_text>)"
                  R"(<rich_text family="monospace">x = 1</rich_text>)"
                  R"(<rich_text foreground="#ff0000" background="#0000ff">bunt</rich_text>)")
        + ctdNode("Titel", 2, "<rich_text scale=\"h1\">Groß\n</rich_text><rich_text scale=\"h3\">Klein\n</rich_text>"
                              "<rich_text>Grüße Ω 😀</rich_text>")
        + ctdNode("Verweise", 3,
                  R"(<rich_text link="webs https://example.org/a?b=1&amp;c=2">Web</rich_text>)"
                  R"(<rich_text> </rich_text><rich_text link="node 2">zum Titel</rich_text>)")
        + ctdNode("Kasten", 4,
                  R"(<rich_text>vor</rich_text><codebox char_offset="3" syntax_highlighting="python">if a &lt; b:
	print("%d" % a)  </codebox>)")
        + ctdNode("Tabelle", 5,
                  R"(<table char_offset="0"><row><cell>1</cell><cell>2</cell></row>)"
                  R"(<row><cell>A &amp; B</cell><cell>C</cell></row></table>)")
        + ctdNode("Bild", 6,
                  "<rich_text>ab</rich_text><encoded_png char_offset=\"1\" link=\"\">" + picture.toBase64()
                      + "</encoded_png>")
        + ctdNode("Anhang", 7,
                  "<encoded_png char_offset=\"0\" filename=\"Bericht.pdf\" time=\"0\">"
                      + QByteArray("%PDF-1.4 Bericht").toBase64() + "</encoded_png>")
        + ctdNode("Skript", 8, "<rich_text>echo 1\n  echo 2\n</rich_text>", "sh") + "</cherrytree>\n";
    const QString tree = write(QStringLiteral("Baum.ctd"), ctd);

    write(QStringLiteral("Notizen/bilder/b.png"), picture);
    write(QStringLiteral("Notizen/Liste.pdf"), "%PDF-1.4 Liste");
    write(QStringLiteral("Notizen/Ziel.md"), "# Ziel\n");
    // The front matter must vanish, "- [x]" and "- [ ]" must give two checkboxes with one checked,
    // "---:" must right-align column 2, ![[b.png|21]] must find the picture by name at width 21,
    // and the fenced block must keep its tab and trailing spaces.
    write(QStringLiteral("Notizen/Seite.md"),
          "---\ntitel: weg\n---\n# Überschrift\n\n**fett** *schräg* ~~weg~~ `x < 1`\n\n"
          "- [x] erledigt\n- [ ] offen\n\n| Name | Wert |\n|---|---:|\n| a | 1 |\n\n"
          "![Bild](bilder/b.png) [Liste](Liste.pdf) [[Ziel]] [Web](https://example.org/)\n\n![[b.png|21]]\n\n"
          "```sh\n\tgenau  \nzweite Zeile\n```\n\n> zitiert Ω\n");
    const QString folder = sources.filePath(QStringLiteral("Notizen"));

    ScriptedPrompt prompt;
    NoProgress progress;
    // Both sources are imported in one call, and lpIncludedFiles stores the pictures and
    // attachments so the pages can refer to them.
    const ImportResult result = ImportDatabases(db, {tree, folder}, lpNewEntries | lpIncludedFiles,
                                                DefaultSortCriteria(), prompt, progress);
    ASSERT_FALSE(result.inputError);
    // On refusal, the messages the scripted prompt collected are printed to show why.
    ASSERT_TRUE(result.refused.isEmpty()) << prompt.messages().join('\n').toStdString();

    // A page is checked through the browser's own DOM and computed styles rather than the
    // generated text, so the result reflects what the display actually renders.
    const PageCheck checks[] = {
        {"Baum\\Schrift",
         {"getComputedStyle(document.querySelector('b')).fontWeight >= 700",
          "getComputedStyle(document.querySelector('i')).fontStyle == 'italic'",
          "getComputedStyle(document.querySelector('u')).textDecorationLine == 'underline'",
          "getComputedStyle(document.querySelector('s')).textDecorationLine == 'line-through'",
          "document.querySelector('code').innerText == 'x = 1'",
          "getComputedStyle(document.querySelector('span')).color == 'rgb(255, 0, 0)'",
          "getComputedStyle(document.querySelector('span')).backgroundColor == 'rgb(0, 0, 255)'"}},
        {"Baum\\Titel",
         {"document.querySelector('h1').innerText == 'Groß'", "Array.from(document.querySelectorAll('h3')).pop().innerText == 'Klein'",
          "document.body.innerText.includes('Grüße Ω 😀')"}},
        {"Baum\\Verweise",
         {"document.links[0].href == 'https://example.org/a?b=1&c=2'",
          "document.links[1].href == 'lexora-item:Titel'"}},
        {"Baum\\Kasten",
         {"document.querySelector('pre.python').innerText == 'if a < b:\\n\\tprint(\"%d\" % a)  '",
          "getComputedStyle(document.querySelector('pre')).whiteSpace == 'pre'"}},
        {"Baum\\Tabelle",
         {"Array.from(document.querySelectorAll('th'), c => c.innerText).join('|') == 'A & B|C'",
          "Array.from(document.querySelectorAll('td'), c => c.innerText).join('|') == '1|2'"}},
        {"Baum\\Bild",
         {"document.images.length == 1", "document.images[0].complete",
          "document.images[0].naturalWidth == 7 && document.images[0].naturalHeight == 5"}},
        {"Baum\\Anhang", {"document.links.length == 1", "document.links[0].innerText == 'Bericht.pdf'"}},
        {"Baum\\Skript", {"document.querySelector('pre.sh').innerText == 'echo 1\\n  echo 2\\n'"}},
        {"Notizen\\Seite",
         {"document.querySelector('h1').innerText == 'Überschrift'", "!document.body.innerText.includes('titel:')",
          "document.querySelector('strong').innerText == 'fett'", "document.querySelector('em').innerText == 'schräg'",
          "document.querySelector('del').innerText == 'weg'", "document.querySelector('code').innerText == 'x < 1'",
          "document.querySelectorAll('input[type=checkbox]').length == 2",
          "document.querySelectorAll('input[type=checkbox]:checked').length == 1",
          "document.querySelector('td[align=right], td[style*=right]').innerText == '1'",
          "document.images.length == 2 && document.images[0].naturalWidth == 7",
          "document.images[1].naturalWidth == 7 && document.images[1].width == 21",
          "Array.from(document.links, a => a.innerText).join('|') == 'Liste|Ziel|Web'",
          "document.links[1].href == 'lexora-item:Ziel'", "document.links[2].href == 'https://example.org/'",
          "document.querySelector('pre code').innerText == '\\tgenau  \\nzweite Zeile\\n'",
          "getComputedStyle(document.querySelector('pre code')).whiteSpace == 'pre'",
          "document.querySelector('blockquote').innerText.includes('zitiert Ω')"}},
    };
    for (const PageCheck &check : checks) {
        SCOPED_TRACE(check.item);
        const Node *node = FindNodeByPath(db, win1252::fromUtf8(QByteArray(check.item)));
        // Stops the whole test if a path is missing or names a folder rather than an item, since
        // showPage would dereference it.
        ASSERT_TRUE(node && node->isItem());
        showPage(*node);
        // A failing expression is printed together with the page's body HTML, so the rendered
        // markup can be inspected.
        for (const char *expression : check.expressions)
            EXPECT_TRUE(holds(expression))
                << expression << "\n"
                << runJavaScript(view.page(), QStringLiteral("document.body.innerHTML")).toString().toStdString();
    }

    // The attached files' links lead to copies of their bytes.
    for (const auto &[item, bytes] : {std::pair{"Baum\\Anhang", QByteArray("%PDF-1.4 Bericht")},
                                      std::pair{"Notizen\\Seite", QByteArray("%PDF-1.4 Liste")}}) {
        SCOPED_TRACE(item);
        // These paths were already found by the loop above.
        showPage(*FindNodeByPath(db, win1252::fromUtf8(QByteArray(item))));
        // On "Notizen\\Seite" the first link is Liste.pdf, because pictures are not in
        // document.links (the checks above expect 'Liste|Ziel|Web').
        const QUrl link(runJavaScript(view.page(), QStringLiteral("document.links[0].href")).toString());
        // The attachment must be reachable as a file on disk, not through an internal scheme.
        ASSERT_TRUE(link.isLocalFile()) << link.toString().toStdString();
        EXPECT_EQ(readFileBytes(link.toLocalFile()), bytes);
    }
}

} // namespace
