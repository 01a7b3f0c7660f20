/*
 * Tests the import of other files into an open database: the file list that collects and sorts the
 * paths, how each path is classified, the words of the messages, the mapping of checked rows to
 * load parts, and the merge itself through ImportDatabases and ImportDatabase. The Import fixture
 * builds a small open database in SetUp and saves each source database into a temporary folder. It
 * then runs the import with a ScriptedPrompt. That prompt hands out the answers queued before the
 * call and records every dialog it showed, so a test queues its answers first and checks shown()
 * and messages() afterwards.
 */
#include "exchange/import.h"

#include "database/file_format.h"
#include "sorting/sort_criteria.h"
#include "support/database_fixtures.h"
#include "support/error.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using lexora::test::readFileBytes;
using lexora::test::ScriptedPrompt;
using lexora::test::writeFileBytes;

namespace {

// Every part the element list can yield. lpDefaultsAndTray is not among them:
// CheckedRowsGiveTheirLoadParts expects all rows checked to give exactly this mask.
constexpr LoadParts kAllImportParts =
    lpHTMLTemplates | lpCSSTemplates | lpNewEntries | lpExistingEntries | lpIncludedFiles;

// Final message of a run in which no source was refused. It is compared against prompt.messages().
const QString kImported = QStringLiteral("Die Datenbanken wurden importiert.");
// Message shown when an encrypted source's password does not match. It comes before the final
// message.
const QString kWrongPassword = QStringLiteral("Das angegebene Passwort ist nicht korrekt.");

// The list owns the template through a unique_ptr, so the returned raw pointer stays usable while
// the template is in the list. Tests store it as a default or as an item's HTMLTemplate.
TTemplate *addTemplate(Database &db, int list, const Text &name, const Text &code)
{
    auto t = std::make_unique<TTemplate>();
    t->Name = name;
    t->Code = code;
    t->Description = "Beschreibung von " + name;
    db.templates(list).push_back(std::move(t));
    return db.templates(list).back().get();
}

// Modified is always created + 1, so an item made with 46000 carries 46001.
// OnlyExistingEntriesOverwritesMatchesAndAddsNothing checks both numbers after an overwrite.
Node *addItem(Node &parent, const Text &name, const Text &code, DateTime created = 45000)
{
    Node *node = parent.appendChild(name);
    auto item = std::make_unique<TTipItem>();
    item->Code = code;
    item->Created = created;
    item->Modified = created + 1;
    item->CreatedBy = "autor";
    item->ModifiedBy = "autor";
    node->setItem(std::move(item));
    return node;
}

void addIncluded(Database &db, const Text &name, const QByteArray &bytes)
{
    db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, bytes}));
}

// Names of the children of a node, joined by ",".
QByteArray childNames(const Node &node)
{
    QByteArrayList names;
    for (const Node &child : node.children())
        names.append(child.name());
    return names.join(',');
}

// Keeps the order in which the list stores the templates, so tests can check how an import sorted
// them.
QByteArray templateNames(const Database &db, int list)
{
    QByteArrayList names;
    for (const auto &t : db.templates(list))
        names.append(t->Name);
    return names.join(',');
}

// Each test gets a fresh temporary folder, open database and prompt. Members are constructed
// before SetUp runs, and SetUp fills db.
class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Points the open database's included-files folder into the temporary folder, which is
        // removed together with the fixture.
        db.IncludedFilesFolder = dir.path() + QStringLiteral("/offen/");
        // The open database: key "Rezepte" with item "Kuchen", a top-level item "Zeta".
        Node *rezepte = db.topLevel().appendChild("Rezepte");
        addItem(*rezepte, "Kuchen", "alter Kuchen", 44000);
        addItem(db.topLevel(), "Zeta", "z");
        // Both defaults are set so tests can check two things: that new items fall back to them
        // when no template is imported, and that an import never replaces them.
        db.DefaultHTMLTemplate = addTemplate(db, HtmlTemplates, "Standard", "<p>%text%</p>");
        db.DefaultCSSTemplate = addTemplate(db, CssTemplates, "CSS", "p{}");
    }

    // Saves a source database built by fill as name in the temporary folder.
    template <class Fill>
    QString source(const QString &name, Fill fill)
    {
        Database src;
        fill(src);
        // The file lies directly in the temporary folder, so a second call with the same name
        // writes the same path.
        const QString path = dir.path() + QLatin1Char('/') + name;
        NoProgress progress;
        SaveDatabase(src, path, false, progress);
        return path;
    }

    // The common source: "Rezepte" with "Kuchen" (new code) and a new "Brot", a new key
    // "Anhang" with an item below, and the template "Quelle".
    QString recipes(const QString &name = QStringLiteral("rezepte.lxd"))
    {
        // The source's Kuchen is dated 46000 and the open one 44000, so the dates show whether an
        // existing entry was overwritten. Both source items point at the source's own template
        // Quelle.
        return source(name, [](Database &src) {
            TTemplate *own = addTemplate(src, HtmlTemplates, "Quelle", "<div>%text%</div>");
            Node *rezepte = src.topLevel().appendChild("Rezepte");
            addItem(*rezepte, "Kuchen", "neuer Kuchen", 46000)->item()->HTMLTemplate = own;
            addItem(*rezepte, "Brot", "Brot", 46000)->item()->HTMLTemplate = own;
            Node *anhang = src.topLevel().appendChild("Anhang");
            addItem(*anhang, "Notiz", "n");
        });
    }

    ImportResult import(const QStringList &files, LoadParts parts)
    {
        NoProgress progress;
        // The import gets the default sort criteria. The tests expect them to be applied only when
        // new entries are part of the import.
        return ImportDatabases(db, files, parts, DefaultSortCriteria(), prompt, progress);
    }

    // Walks the path from the top level: the first lookup passes a null parent. Returns nullptr as
    // soon as one name is missing, and also for an empty path.
    Node *find(const QByteArrayList &path)
    {
        Node *node = nullptr;
        for (const QByteArray &name : path)
            if (!(node = db.FindChildNode(node, name, false)))
                return nullptr;
        return node;
    }

    QTemporaryDir dir;
    Database db;
    ScriptedPrompt prompt;
};

} // namespace

// Entries that differ only in case count as duplicates and keep the spelling added first:
// "/d/B.LXD" and "/d/c.lxd" are dropped. The list is sorted without regard to case, so "/d/C.lxd"
// follows "/d/b.lxd".
TEST(ImportFileList, KeepsOnePathSortedWithoutRegardToCase)
{
    ImportFileList list;
    ScriptedPrompt prompt;
    list.AddImportFiles({"/d/b.lxd", "/d/C.lxd", "/d/a.lxd", "/d/B.LXD"}, prompt);
    list.AddImportFiles({"/d/c.lxd", "/d/a.lxd"}, prompt);
    EXPECT_EQ(list.files(), (QStringList{"/d/a.lxd", "/d/b.lxd", "/d/C.lxd"}));
    EXPECT_TRUE(prompt.shown().isEmpty());

    // Indexes refer to the list before removal and a repeated index counts once: 0 and 2 take out
    // a.lxd and C.lxd, leaving b.lxd.
    list.remove({0, 2, 2});
    EXPECT_EQ(list.files(), QStringList{"/d/b.lxd"});
}

// A foreign extension raises one question, and the answer covers every later foreign file until
// clear(). An answer of No is stored as LeaveOut.
TEST(ImportFileList, AsksOnceWhileTheWindowIsOpenAboutOtherExtensions)
{
    ImportFileList list;
    ScriptedPrompt prompt;
    prompt.answer(UserPrompt::Answer::No);
    // "/d/ohne" is left out without a new question.
    list.AddImportFiles({"/d/alt.bak", "/d/ohne", "/d/gut.lxd"}, prompt);
    EXPECT_EQ(list.files(), QStringList{"/d/gut.lxd"});
    EXPECT_EQ(list.extensionAnswer(), ImportFileList::ExtensionAnswer::LeaveOut);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].kind, QStringLiteral("question"));
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Falsche Dateinamenserweiterung"));
    EXPECT_EQ(prompt.shown()[0].text,
              QStringLiteral("Die Dateinamenserweiterung der Datei\r\n\"/d/alt.bak\"\r\n"
                             "entspricht nicht derjenigen von Lexora-Datenbanken. Sollen Dateien "
                             "mit falscher Dateinamenserweiterung dennoch in die Liste aufgenommen "
                             "werden?"));

    // The answer holds for the next adding too.
    list.AddImportFiles({"/d/ohne", "/d/anders.txt"}, prompt);
    EXPECT_EQ(list.files(), QStringList{"/d/gut.lxd"});
    EXPECT_EQ(prompt.shown().size(), 1);

    // Opening the window again empties the list and forgets the answer.
    list.clear();
    EXPECT_TRUE(list.files().isEmpty());
    EXPECT_EQ(list.extensionAnswer(), ImportFileList::ExtensionAnswer::NotAsked);
    prompt.answer(UserPrompt::Answer::Yes);
    // A duplicate is not asked about.
    list.AddImportFiles({"/d/alt.bak", "/d/ohne", "/d/alt.bak"}, prompt);
    // After Yes both foreign paths stay. The repeated "/d/alt.bak" is dropped as a duplicate
    // without a question, so the second round adds exactly one dialog, for two in all.
    EXPECT_EQ(list.files(), (QStringList{"/d/alt.bak", "/d/ohne"}));
    EXPECT_EQ(prompt.shown().size(), 2);
    EXPECT_TRUE(prompt.allAnswersUsed());
}

// The extension is compared without regard to case and must be the last dot-separated part of the
// file name itself. Each case uses its own list and prompt, so no stored answer carries over.
TEST(ImportFileList, TheExtensionIsTheEndOfTheFileNameAfterItsLastDot)
{
    const struct {
        const char *path;
        bool foreign; // asked about, and left out on "Nein"
    } cases[] = {
        {"/some/dir/.lxd", false}, // a name that is nothing but the extension
        {"/d/Notiz.Lxd", false},
        {"/d/x.lxd.bak", true},
        {"/d/lxd", true},
        {"/d.lxd/ohne", true}, // a folder's extension is not the file's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        ImportFileList list;
        ScriptedPrompt prompt;
        if (c.foreign)
            prompt.answer(UserPrompt::Answer::No);
        list.AddImportFiles({path}, prompt);
        EXPECT_EQ(prompt.shown().size(), c.foreign ? 1 : 0);
        EXPECT_EQ(list.files(), c.foreign ? QStringList() : QStringList{path});
    }
}

TEST(ImportFileList, FoldersAndCherryTreeFilesAreSourcesOfTheirOwnKind)
{
    QTemporaryDir dir;
    // Classification looks at what is on disk: a folder counts as a Markdown source even though
    // its name ends in the database extension.
    const QString folder = dir.filePath(QStringLiteral("Notizen.lxd")); // a folder, whatever its name
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        ImportSource kind;
    } cases[] = {
        {folder, ImportSource::MarkdownFolder},
        {dir.filePath(QStringLiteral("baum.ctd")), ImportSource::CherryTree},
        {dir.filePath(QStringLiteral("Baum.CTB")), ImportSource::CherryTree},
        {dir.filePath(QStringLiteral("baum.ctz")), ImportSource::CherryTree}, // protected: refused when read
        {dir.filePath(QStringLiteral("baum.ctd.bak")), ImportSource::Database},
        {dir.filePath(QStringLiteral("wissen.lxd")), ImportSource::Database},
        {dir.filePath(QStringLiteral("fehlt")), ImportSource::Database},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importSourceOf(c.path), c.kind) << c.path.toStdString();

    // None of the other programs' sources is asked about; the unknown extension still is.
    ImportFileList list;
    ScriptedPrompt prompt;
    prompt.answer(UserPrompt::Answer::No);
    // Of these five, only cases[4] (baum.ctd.bak) has a foreign extension. It is asked about once
    // and dropped after No. The others are sorted by full path without case: Baum.CTB, baum.ctd,
    // baum.ctz, then the folder Notizen.lxd.
    list.AddImportFiles({cases[0].path, cases[1].path, cases[2].path, cases[3].path, cases[4].path}, prompt);
    EXPECT_EQ(list.files(), (QStringList{cases[2].path, cases[1].path, cases[3].path, cases[0].path}));
    EXPECT_EQ(prompt.shown().size(), 1);
}

// The words name the one kind that all paths share. Mixed kinds fall back to the general
// "Quellen". A source given by the caller overrides what the paths look like. step(n) puts the
// count into the text, and a count of 1 takes the singular.
TEST(ImportWords, TheKindAllSourcesShareOrSourcesInGeneral)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("md"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tree = dir.filePath(QStringLiteral("a.ctd"));
    const QString database = dir.filePath(QStringLiteral("a.lxd"));
    const struct {
        QStringList paths;
        std::optional<ImportSource> source;
        const char *imported;
        const char *twoSteps;
    } cases[] = {
        {{database, database}, std::nullopt, "Die Datenbanken wurden importiert.", "Import von 2 Datenbanken"},
        {{folder}, std::nullopt, "Die Ordner wurden importiert.", "Import von 2 Markdown-Ordnern"},
        {{tree}, std::nullopt, "Die CherryTree-Dateien wurden importiert.", "Import von 2 CherryTree-Dateien"},
        {{tree, folder, database}, std::nullopt, "Die Quellen wurden importiert.", "Import von 2 Quellen"},
        // Named by the caller, as lexora-cli --from does, whatever the paths look like.
        {{tree, folder}, ImportSource::Database, "Die Datenbanken wurden importiert.", "Import von 2 Datenbanken"},
    };
    for (const auto &c : cases) {
        const ImportWords words = importWords(c.paths, c.source);
        EXPECT_EQ(words.imported, QString::fromUtf8(c.imported));
        EXPECT_EQ(words.step(2), QString::fromUtf8(c.twoSteps));
    }
    EXPECT_EQ(importWords({tree, database}, std::nullopt).noneImported, QStringLiteral("Es wurde nichts importiert."));
    EXPECT_EQ(importWords({database}, std::nullopt).step(1), QStringLiteral("Import von 1 Datenbank"));
}

TEST(ImportElements, CheckedRowsGiveTheirLoadParts)
{
    // The value-initialized array starts all false, which must yield no part.
    std::array<bool, ImportElements.size()> checked{};
    EXPECT_EQ(importLoadParts(checked), 0);
    checked.fill(true);
    EXPECT_EQ(importLoadParts(checked), kAllImportParts);
    checked.fill(false);
    checked[0] = checked[3] = checked[6] = true; // headers carry no part
    EXPECT_EQ(importLoadParts(checked), 0);
    checked[5] = true;
    EXPECT_EQ(importLoadParts(checked), lpExistingEntries);
}

// The source file exists, so the second call can fail only on its parts. A run with nothing but
// lpDefaultsAndTray counts as having no element to import.
TEST_F(Import, RefusesAnEmptyListOrNoPartWithoutTouchingTheDatabase)
{
    const QString file = recipes();
    std::optional<ImportInputError> error = import({}, kAllImportParts).inputError;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->control, ImportInputError::FileList);
    EXPECT_EQ(error->message, QStringLiteral("Sie müssen die Datenbanken, die importiert werden "
                                             "sollen, zur Liste hinzufügen."));
    error = import({file}, lpDefaultsAndTray).inputError;
    ASSERT_TRUE(error);
    EXPECT_EQ(error->control, ImportInputError::ElementList);
    EXPECT_EQ(error->message, QStringLiteral("Sie müssen mindestens ein Element angeben, das "
                                             "importiert werden soll."));
    // Input errors are returned, not shown, and come before any change: no dialog, an unchanged
    // tree and a clear modified flag.
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(childNames(db.topLevel()), "Rezepte,Zeta");
    EXPECT_FALSE(db.DatabaseModified);
}

// Only lpNewEntries: Brot and the whole key Anhang are added, Kuchen keeps its old code, and the
// tree is sorted afterwards.
TEST_F(Import, OnlyNewEntriesAddsWhatIsMissingAndSortsTheTree)
{
    ASSERT_FALSE(import({recipes()}, lpNewEntries).inputError);
    // Keys first, then titles; existing items keep their data.
    EXPECT_EQ(childNames(db.topLevel()), "Anhang,Rezepte,Zeta");
    EXPECT_EQ(childNames(*find({"Rezepte"})), "Brot,Kuchen");
    EXPECT_EQ(find({"Rezepte", "Kuchen"})->item()->Code, "alter Kuchen");
    const TTipItem *brot = find({"Rezepte", "Brot"})->item();
    ASSERT_TRUE(brot);
    EXPECT_EQ(brot->Code, "Brot");
    // The source's templates were not imported: the new item takes the open default.
    EXPECT_EQ(brot->HTMLTemplate, db.DefaultHTMLTemplate);
    EXPECT_EQ(templateNames(db, HtmlTemplates), "Standard");
    EXPECT_EQ(prompt.messages(), QStringList{kImported});
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Vorgang abgeschlossen"));
    EXPECT_EQ(prompt.shown()[0].icon, UserPrompt::Icon::Information);
    EXPECT_TRUE(db.DatabaseModified);
}

// With HTML templates as well, Brot keeps a template named Quelle. That template is added to the
// sorted list in front of Standard, and the default stays Standard.
TEST_F(Import, NewEntriesWithTemplatesReferToTheImportedTemplate)
{
    ASSERT_FALSE(import({recipes()}, lpNewEntries | lpHTMLTemplates).inputError);
    const TTipItem *brot = find({"Rezepte", "Brot"})->item();
    ASSERT_TRUE(brot && brot->HTMLTemplate);
    EXPECT_EQ(brot->HTMLTemplate->Name, "Quelle");
    EXPECT_EQ(templateNames(db, HtmlTemplates), "Quelle,Standard");
    EXPECT_EQ(db.DefaultHTMLTemplate->Name, "Standard");
}

TEST_F(Import, OnlyExistingEntriesOverwritesMatchesAndAddsNothing)
{
    // The open top level is deliberately unsorted: without new entries the tree is not sorted.
    db.topLevel().insertChild(0, db.topLevel().takeChild(1));
    ASSERT_FALSE(import({recipes()}, lpExistingEntries).inputError);
    EXPECT_EQ(childNames(db.topLevel()), "Zeta,Rezepte");
    EXPECT_EQ(childNames(*find({"Rezepte"})), "Kuchen");
    const TTipItem *kuchen = find({"Rezepte", "Kuchen"})->item();
    EXPECT_EQ(kuchen->Code, "neuer Kuchen");
    // All of the item's data is taken from the source, the dates included: 46000 and 46000 + 1.
    EXPECT_EQ(kuchen->Created, 46000);
    EXPECT_EQ(kuchen->Modified, 46001);
    EXPECT_EQ(prompt.messages(), QStringList{kImported});
    EXPECT_TRUE(db.DatabaseModified);
}

// Template names are matched with case, so "rahmen" is a new template beside "Rahmen". The merged
// list is sorted without case: alpha, Beta, Rahmen, rahmen, Standard. Only HTML templates are
// imported, so the source's CSS template Druck is left out. The source's defaults do not replace
// the open ones.
TEST_F(Import, TemplatesAreReplacedInPlaceThenSortedAndDefaultsStay)
{
    TTemplate *rahmen = addTemplate(db, HtmlTemplates, "Rahmen", "alt");
    addTemplate(db, HtmlTemplates, "alpha", "a");
    find({"Zeta"})->item()->HTMLTemplate = rahmen;
    const QString file = source(QStringLiteral("vorlagen.lxd"), [](Database &src) {
        TTemplate *r = addTemplate(src, HtmlTemplates, "Rahmen", "neu");
        r->Description = "neue Beschreibung";
        src.DefaultHTMLTemplate = addTemplate(src, HtmlTemplates, "Beta", "b");
        addTemplate(src, HtmlTemplates, "rahmen", "klein");
        src.DefaultCSSTemplate = addTemplate(src, CssTemplates, "Druck", "@media print{}");
    });
    ASSERT_FALSE(import({file}, lpHTMLTemplates).inputError);
    EXPECT_EQ(templateNames(db, HtmlTemplates), "alpha,Beta,Rahmen,rahmen,Standard");
    EXPECT_EQ(templateNames(db, CssTemplates), "CSS");
    // The same record, so references to it still hold.
    EXPECT_EQ(db.FindTemplate(HtmlTemplates, "Rahmen"), rahmen);
    EXPECT_EQ(rahmen->Code, "neu");
    EXPECT_EQ(rahmen->Description, "neue Beschreibung");
    EXPECT_EQ(find({"Zeta"})->item()->HTMLTemplate, rahmen);
    EXPECT_EQ(db.DefaultHTMLTemplate->Name, "Standard");
    EXPECT_EQ(db.DefaultCSSTemplate->Name, "CSS");
}

// The clash on a.txt raises one question, and Yes replaces the database's file. The new b.txt is
// added and the list is sorted without case: a.txt, b.txt, Z.txt.
TEST_F(Import, IncludedFilesReplaceTheirNamesakeAfterYesAndAreSorted)
{
    addIncluded(db, "Z.txt", "zett");
    addIncluded(db, "a.txt", "alt");
    const QString file = source(QStringLiteral("dateien.lxd"), [](Database &src) {
        addIncluded(src, "b.txt", "bee");
        addIncluded(src, "a.txt", "neu und l\xE4nger");
    });
    prompt.answer(UserPrompt::Answer::Yes);
    ASSERT_FALSE(import({file}, lpIncludedFiles).inputError);
    EXPECT_EQ(prompt.shown().first().text,
              QStringLiteral("Die eingebundene Datei »a.txt« ist bereits vorhanden. Ersetzen?"));
    QByteArrayList names;
    for (const auto &f : db.IncludedFiles)
        names.append(f->Name + ":" + QByteArray::number(f->size()));
    // a.txt now holds the source's 14 bytes: "neu und l" is 9, the escaped character is one byte,
    // and "nger" is 4.
    EXPECT_EQ(names.join(','), "a.txt:14,b.txt:3,Z.txt:4");
    EXPECT_EQ(db.FindIncludedFile("a.txt")->Bytes, "neu und l\xE4nger");
    EXPECT_EQ(db.FindIncludedFile("b.txt")->Bytes, "bee");
    // No entry part was chosen, so the tree is untouched.
    EXPECT_EQ(childNames(db.topLevel()), "Rezepte,Zeta");
}

// A clash of names is the user's to decide, file by file or once for all: "Nein" keeps the
// database's file, "Beide behalten" takes the imported one under a free name and points the
// imported items and templates (not the database's own) at it. Equal bytes ask nothing.
TEST_F(Import, AnIncludedFileOfATakenNameIsNeverReplacedWithoutAWord)
{
    using A = UserPrompt::Answer;
    // One scenario: the queued answers in order, how many clash questions must be shown, and the
    // expected included files, imported item code and imported template code afterwards.
    struct Case {
        const char *name;
        std::vector<std::pair<A, bool>> answers; // answer, for all
        int questions;
        const char *files;         // name:bytes of the database's included files afterwards
        const char *importedCode;  // the imported item "Bild"
        const char *importedTemplate;
    };
    // In "each answered" the source's files come in the order text.txt, bild.png, gleich.txt. No
    // keeps the database's text.txt, so the link stays. Beide behalten skips the taken "bild
    // (2).png" and stores "bild (3).png", rewriting the imported references. gleich.txt has equal
    // bytes and asks nothing, so there are 2 questions. A for-all answer settles both clashes with
    // a single question.
    const Case cases[] = {
        {"each answered",
         {{A::No, false}, {A::KeepBoth, false}},
         2,
         "bild (2).png:neues bild,bild (3).png:drittes,bild.png:altes bild,gleich.txt:gleich,"
         "text.txt:alter text",
         "<img src=\"%file%bild (3).png>\"><a href=\"%file%text.txt>\">",
         "<img src=\"%file%bild (3).png>\">%text%"},
        {"Ja for all",
         {{A::Yes, true}},
         1,
         "bild (2).png:neues bild,bild.png:drittes,gleich.txt:gleich,text.txt:neuer text",
         "<img src=\"%file%bild.png>\"><a href=\"%file%text.txt>\">",
         "<img src=\"%file%bild.png>\">%text%"},
        {"Beide behalten for all",
         {{A::KeepBoth, true}},
         1,
         "bild (2).png:neues bild,bild (3).png:drittes,bild.png:altes bild,gleich.txt:gleich,"
         "text (2).txt:neuer text,text.txt:alter text",
         "<img src=\"%file%bild (3).png>\"><a href=\"%file%text (2).txt>\">",
         "<img src=\"%file%bild (3).png>\">%text%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared database, so files and entries from the previous case do
        // not count.
        db.ClearDatabase();
        addIncluded(db, "bild.png", "altes bild");
        addIncluded(db, "bild (2).png", "neues bild"); // the first free name is taken
        addIncluded(db, "text.txt", "alter text");
        addIncluded(db, "gleich.txt", "gleich");
        Node *own = addItem(db.topLevel(), "Eigen", "<img src=\"%file%bild.png>\">");
        // The file name comes from the case name, so each case saves its own source.
        const QString file = source(QStringLiteral("%1.lxd").arg(c.name), [](Database &src) {
            addIncluded(src, "text.txt", "neuer text");
            addIncluded(src, "bild.png", "drittes");
            addIncluded(src, "gleich.txt", "gleich");
            TTemplate *frame =
                addTemplate(src, HtmlTemplates, "Rahmen", "<img src=\"%file%bild.png>\">%text%");
            addItem(src.topLevel(), "Bild",
                    "<img src=\"%file%bild.png>\"><a href=\"%file%text.txt>\">")
                ->item()
                ->HTMLTemplate = frame;
        });
        // A fresh prompt per case, so its answers and shown dialogs count for this case alone.
        prompt = {};
        for (const auto &[answer, forAll] : c.answers) {
            if (forAll)
                prompt.answerForAll(answer);
            else
                prompt.answer(answer);
        }
        // Every part except defaults and tray, so the source's template Rahmen and item Bild are
        // imported along with the included files.
        ASSERT_FALSE(import({file}, lpAll & ~lpDefaultsAndTray).inputError);
        EXPECT_TRUE(prompt.allAnswersUsed());
        int questions = 0;
        for (const auto &shown : prompt.shown())
            questions += shown.kind == QStringLiteral("questionForAll");
        EXPECT_EQ(questions, c.questions);
        QByteArrayList files;
        for (const auto &f : db.IncludedFiles)
            files.append(f->Name + ":" + f->Bytes);
        EXPECT_EQ(files.join(','), c.files);
        EXPECT_EQ(find({"Bild"})->item()->Code, c.importedCode);
        EXPECT_EQ(db.FindTemplate(HtmlTemplates, "Rahmen")->Code, c.importedTemplate);
        // own was taken before the import, and its reference must stay on the database's own
        // bild.png in every case.
        EXPECT_EQ(own->item()->Code, "<img src=\"%file%bild.png>\">");
    }
}

// The source carries an included file, but without lpIncludedFiles its bytes are not taken over,
// while the new node is still merged and sorted in.
TEST_F(Import, WithoutIncludedFilesTheirBytesAreSkipped)
{
    const QString file = source(QStringLiteral("dateien.lxd"), [](Database &src) {
        addIncluded(src, "b.txt", "bee");
        src.topLevel().appendChild("Neu");
    });
    ASSERT_FALSE(import({file}, lpNewEntries).inputError);
    EXPECT_TRUE(db.IncludedFiles.empty());
    EXPECT_EQ(childNames(db.topLevel()), "Neu,Rezepte,Zeta");
}

TEST_F(Import, EncryptedFileNeedsItsPasswordAndRefusedFilesAreNamed)
{
    const QString plain = source(QStringLiteral("z-offen.lxd"), [](Database &src) {
        src.topLevel().appendChild("Offen");
    });
    const QString secret = source(QStringLiteral("geheim.lxd"), [](Database &src) {
        src.Encrypted = true;
        src.Password = "geheim";
        src.topLevel().appendChild("Geheim");
    });
    // The refused paths follow the final text after a CR LF. Only secret can be refused here.
    const QString notImported = QStringLiteral("Die Datenbanken wurden importiert. Nicht importiert "
                                               "wurden:\r\n") + secret;
    const QString noneImported = QStringLiteral("Es wurde keine Datenbank importiert. Nicht "
                                                "importiert wurden:\r\n") + secret;
    const struct {
        const char *what;
        QStringList files;
        QByteArray answer;
        const char *tree;
        QStringList messages;
    } cases[] = {
        {"right password", {secret, plain}, "geheim", "Geheim,Offen", {kImported}},
        {"wrong password", {secret, plain}, "falsch", "Offen", {kWrongPassword, notImported}},
        {"no password", {secret, plain}, "", "Offen", {notImported}},
        {"the only file refused", {secret}, "falsch", "", {kWrongPassword, noneImported}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Database open;
        ScriptedPrompt p;
        // The answer is queued for the password dialog that the encrypted source raises.
        p.givePassword(c.answer);
        NoProgress progress;
        // The encrypted file comes first; the plain one after it is imported all the same.
        const ImportResult result = ImportDatabases(open, c.files, lpNewEntries,
                                                    DefaultSortCriteria(), p, progress);
        ASSERT_FALSE(result.inputError);
        EXPECT_EQ(result.refused, c.answer == "geheim" ? QStringList() : QStringList{secret});
        EXPECT_EQ(childNames(open.topLevel()), c.tree);
        EXPECT_EQ(p.messages(), c.messages);
        // secret is first in every case, so the first dialog is always its password question.
        ASSERT_EQ(p.shown()[0].kind, QStringLiteral("password"));
        EXPECT_EQ(p.shown()[0].caption, QStringLiteral("Passwort"));
        // Nothing imported: the database is as unchanged as before.
        EXPECT_EQ(open.DatabaseModified, *c.tree != '\0');
    }
}

TEST_F(Import, WhenEverySourceIsRefusedTheModifiedFlagStaysAsItWas)
{
    const QString bad = dir.path() + QStringLiteral("/kaputt.lxd");
    writeFileBytes(bad, "kein Lexora");
    const QString secret = source(QStringLiteral("geheim.lxd"), [](Database &src) {
        src.Encrypted = true;
        src.Password = "geheim";
        src.topLevel().appendChild("Geheim");
    });
    // Each refusal of the loader clears the flag; the import must put back what it found.
    for (const bool wasModified : {false, true}) {
        SCOPED_TRACE(wasModified ? "modified before" : "unmodified before");
        db.DatabaseModified = wasModified;
        // Queued anew on each pass, since each pass raises its own password question.
        prompt.givePassword(""); // the password question is cancelled
        const ImportResult result = import({bad, secret}, kAllImportParts);
        ASSERT_FALSE(result.inputError);
        EXPECT_EQ(result.refused, (QStringList{bad, secret}));
        // The refused paths appear in the order given, joined by CR LF after the final text.
        EXPECT_EQ(prompt.messages().last(), QStringLiteral("Es wurde keine Datenbank importiert. "
                                                           "Nicht importiert wurden:\r\n")
                                                + bad + QStringLiteral("\r\n") + secret);
        EXPECT_EQ(childNames(db.topLevel()), "Rezepte,Zeta");
        EXPECT_EQ(db.DatabaseModified, wasModified);
    }
}

// Neither direction may change the open database's encryption or password: a plain source keeps it
// encrypted with "vorher", and an encrypted source leaves it plain.
TEST_F(Import, TheOpenDatabaseKeepsItsEncryptionEitherWay)
{
    const QString plain = source(QStringLiteral("offen.lxd"), [](Database &src) {
        src.topLevel().appendChild("Offen");
    });
    const QString secret = source(QStringLiteral("geheim.lxd"), [](Database &src) {
        src.Encrypted = true;
        src.Password = "geheim";
    });
    const struct {
        const char *what;
        bool encrypted;
        QByteArray password;
        QString file;
    } cases[] = {
        {"a plain database into an encrypted one", true, "vorher", plain},
        {"an encrypted database into a plain one", false, "", secret},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.Encrypted = c.encrypted;
        db.Password = c.password;
        // Only the encrypted source asks for a password, so an answer is queued only for it.
        if (c.file == secret)
            prompt.givePassword("geheim");
        ASSERT_FALSE(import({c.file}, lpNewEntries).inputError);
        EXPECT_EQ(db.Encrypted, c.encrypted);
        EXPECT_EQ(db.Password, c.password);
        EXPECT_EQ(prompt.messages().last(), kImported);
    }
}

TEST_F(Import, NotADatabaseIsReportedAndTheNextFileFollows)
{
    const QString bad = dir.path() + QStringLiteral("/a-kaputt.lxd");
    writeFileBytes(bad, "kein Lexora");
    ASSERT_FALSE(import({bad, recipes()}, lpNewEntries).inputError);
    // Two dialogs: the error for the file that is not a database, then the final message. The
    // final message becomes a warning because a file was refused.
    ASSERT_EQ(prompt.shown().size(), 2);
    EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Ungültige Datei"));
    EXPECT_EQ(prompt.shown()[0].icon, UserPrompt::Icon::Error);
    EXPECT_EQ(prompt.shown()[1].text, QStringLiteral("Die Datenbanken wurden importiert. Nicht "
                                                     "importiert wurden:\r\n") + bad);
    EXPECT_EQ(prompt.shown()[1].icon, UserPrompt::Icon::Warning);
    // The refused first file does not stop the import: the recipes source after it is merged and
    // sorted.
    EXPECT_EQ(childNames(db.topLevel()), "Anhang,Rezepte,Zeta");
}

TEST_F(Import, ADamagedFileEndsTheImportAndKeepsWhatWasMerged)
{
    const QString first = source(QStringLiteral("1.lxd"), [](Database &src) {
        src.topLevel().appendChild("Aaa");
    });
    const QString damaged = source(QStringLiteral("2.lxd"), [](Database &src) {
        src.topLevel().appendChild("Bbb");
        // The 500-byte code makes the file long enough that cutting off its last 200 bytes still
        // leaves the earlier entry Bbb readable.
        addItem(src.topLevel(), "Ccc", QByteArray(500, 'x'));
    });
    QByteArray bytes = readFileBytes(damaged);
    writeFileBytes(damaged, bytes.left(bytes.size() - 200));
    const QString last = source(QStringLiteral("3.lxd"), [](Database &src) {
        src.topLevel().appendChild("Ddd");
    });

    // A damaged file ends the import with an exception instead of a refusal, so the third file is
    // never read.
    EXPECT_THROW(import({first, damaged, last}, lpNewEntries), Error);
    // The first file is merged, the damaged one up to its damage, the last not at all; nothing is
    // sorted and no final message comes, but the database is marked as changed.
    EXPECT_EQ(childNames(db.topLevel()).left(20), "Rezepte,Zeta,Aaa,Bbb");
    EXPECT_EQ(find({"Ddd"}), nullptr);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(db.DatabaseModified);
}

// One source alone: what it merges, and whether the database then differs from its file.
TEST_F(Import, OneSourceMarksTheDatabaseOnlyWhenItMayHaveMergedSomething)
{
    const QString good = recipes();
    const QString notADatabase = dir.path() + QStringLiteral("/text.lxd");
    writeFileBytes(notADatabase, "kein Lexora");
    const QString damaged = dir.path() + QStringLiteral("/kaputt.lxd");
    const QByteArray bytes = readFileBytes(good);
    // The end of the good file is cut off, so reading fails only partway through.
    writeFileBytes(damaged, bytes.left(bytes.size() - 20));
    const QString secret = source(QStringLiteral("geheim.lxd"), [](Database &src) {
        src.Encrypted = true;
        src.Password = "geheim";
        src.topLevel().appendChild("Geheim");
    });
    const struct {
        const char *what;
        QString file;
        QByteArray password;
        std::optional<Error::Kind> thrown; // nullopt: returned
        LoadResult result;
        bool modified;
    } cases[] = {
        {"read", good, {}, std::nullopt, LoadResult::Read, true},
        {"no password", secret, "", std::nullopt, LoadResult::PasswordNotGiven, false},
        {"wrong password", secret, "falsch", Error::Kind::WrongPassword, {}, false},
        {"not a database", notADatabase, {}, Error::Kind::NotADatabase, {}, false},
        {"damaged part way", damaged, {}, Error::Kind::Corrupt, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Database open;
        open.Encrypted = true;
        open.Password = "eigen";
        ScriptedPrompt p;
        // A default-built QByteArray is null and queues no answer. The empty "" of the no-password
        // case is not null, so it is queued as an empty answer.
        if (!c.password.isNull())
            p.givePassword(c.password);
        NoProgress progress;
        // Preset so that a throwing call leaves a defined value, which is then not compared.
        LoadResult result = LoadResult::Read;
        const std::optional<Error> error = lexora::test::thrownError(
            [&] { result = ImportDatabase(open, c.file, lpNewEntries, p, progress); });
        EXPECT_EQ(error ? std::optional<Error::Kind>(error->kind()) : std::nullopt, c.thrown);
        if (!error) {
            EXPECT_EQ(result, c.result);
        }
        // A read file and a file damaged partway may both have merged entries, so only those two
        // mark the database. A refusal before any merge leaves it as it was.
        EXPECT_EQ(open.DatabaseModified, c.modified);
        // Nobody is told here: the caller reports.
        EXPECT_TRUE(p.messages().isEmpty());
        // The open database is encrypted with its own password in every case, so a source's
        // encryption must never carry over to it.
        EXPECT_TRUE(open.Encrypted);
        EXPECT_EQ(open.Password, "eigen");
    }
}
