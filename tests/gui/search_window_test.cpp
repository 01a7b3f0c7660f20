// The search window "Suchen" in the running program: the checks before a search, results and
// hits equal to the engine's, the scope list and its drops, and how the window follows the
// document while it is open.
#include "search/search_window.h"

#include "database/win1252.h"
#include "help/balloon_help.h"
#include "help/balloons.h"
#include "search/drop_down_combo_box.h"
#include "search/highlight.h"
#include "search/search_engine.h"
#include "search/search_results_model.h"
#include "search/search_run.h"
#include "search/search_scope_model.h"
#include "mainwindow/tree_model.h"
#include "mainwindow/tree_view.h"
#include "support/gui_main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTableView>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// Every test starts from a database with no tree left and the nodes built here, and with the app's
// search window shown through showSearch. The node pointers point into the document and stay valid
// until a test removes those nodes.
class SearchWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // start() comes first because the main window and its tree model read just below exist
        // only after it.
        start();
        // The standard database's templates stay, its tree goes.
        QList<Node *> tree;
        const TreeModel &model = *window->treeModel();
        // The top-level nodes are collected first and removed in one call, so the loop never reads
        // rows from a model that is shrinking under it.
        for (int row = 0; row < model.rowCount({}); ++row)
            tree.append(model.nodeOf(model.index(row, 0, {})));
        doc().removeNodes(tree);
        // A (B (Hinweis-Eintrag, Zweiter), Code), Oben
        a = addKey(nullptr, "A");
        b = addKey(a, "B");
        // The text has a "\r\n" line end, so the marked() helpers meet a hit list that spans two
        // lines of the edit, and "ab", "cd" and "abc" feed the word and case queries below.
        hint = addItem(b, "Hinweis-Eintrag", "Ein <b>Hinweis</b> steht hier.\r\nab cd abc");
        second = addItem(b, "Zweiter", "Hinweis. (Hinweis) und Änderung");
        code = addItem(a, "Code", "x = ab; y = \"cd\"");
        // The item values are copied, changed and written back through setItem so the document
        // handles the change; here the code item loses its automatic line breaks.
        TTipItem values = *code->item();
        values.AutoFormat = false;
        doc().setItem(code, values);
        values = *second->item();
        // The code of "Zweiter" is set explicitly in the database's 8-bit encoding, so the umlaut
        // in it is what the "ÄNDERUNG" query meets.
        values.Code = win1252::fromUnicode(u"Hinweis. (Hinweis) und Änderung");
        doc().setItem(second, values);
        // "Oben" is a top-level item whose lower-case "hinweis" is matched only when case is
        // ignored.
        top = addItem(nullptr, "Oben", "<p>ABCD</p><p>hinweis</p>");
        form = &app->search();
        // Nothing is selected at this point, so the first showing has only the top level as its
        // scope.
        form->showSearch();
    }
    void TearDown() override
    {
        finish();
        MainWindowTest::TearDown();
    }
    Balloons &balloons() { return app->balloons(); }
    // "Hinweis" in the key B and on the top level, not below them: three results.
    void searchHintInBAndTheTopLevel()
    {
        // Selecting an item and showing the window afresh makes the item's key B the scope. The
        // top level is then dropped in. Without recursion the search covers B's two items and
        // "Oben", but not "Code" under A.
        select({hint});
        form->hide();
        form->showSearch(); // scope [B]
        form->ListView_KeysDragDrop(form->Label_TopLevel);
        form->CheckBox_RecursiveSearch->setChecked(false);
        form->Edit_Words->setText(QStringLiteral("Hinweis"));
        runSearch();
    }
    void runSearch()
    {
        // The click only starts the search, so the helper polls isSearching for up to a minute. A
        // failed ASSERT here leaves only this helper and not the calling test.
        form->Button_SearchClick();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isSearching(); }, 60000));
    }
    QStringList scopeRows() const
    {
        // Each scope row reads "name|path". The path is empty for a top-level key and for the
        // top-level entry, and "A\" for B.
        QStringList rows;
        const QAbstractItemModel *m = form->ListView_Keys->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows.append(m->index(r, 0).data().toString() + '|' + m->index(r, 1).data().toString());
        return rows;
    }
    QStringList resultRows() const
    {
        QStringList rows;
        // Each result row reads "path|places", for example "A\B\Zweiter|Quellcode".
        const QAbstractItemModel *m = form->ListView_Results->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows.append(m->index(r, 0).data().toString() + '|' + m->index(r, 1).data().toString());
        return rows;
    }
    void selectResult(int row)
    {
        // Making a row current is what the tests use to get that result into the title and result
        // edits.
        form->ListView_Results->setCurrentIndex(form->ListView_Results->model()->index(row, 0));
    }

    Node *a = nullptr, *b = nullptr, *hint = nullptr, *second = nullptr, *code = nullptr,
         *top = nullptr;
    SearchWindow *form = nullptr;
};

// The text of an edit with its red bold parts in brackets, adjacent hits as one.
QString marked(const QTextEdit *edit)
{
    // Walks the edit's blocks and fragments and opens or closes a bracket only when the hit state
    // changes. For example, fragments "ab" (hit), "c" (hit, other format) and "d" (plain) become
    // "[abc]d".
    QString out;
    bool inHit = false;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        // A new block always closes an open hit, so a hit running over a line end reads
        // "...]\n[...".
        if (block != edit->document()->begin()) {
            if (inHit)
                out += ']';
            inHit = false;
            out += '\n';
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A fragment counts as a hit only when it is both bold and pure red. Bold text from
            // the item's own HTML does not count, because it is not red.
            const bool hit = f.charFormat().fontWeight() == QFont::Bold
                             && f.charFormat().foreground().color() == QColor(255, 0, 0);
            if (hit != inHit)
                out += hit ? '[' : ']';
            inHit = hit;
            out += f.text();
        }
    }
    if (inHit)
        out += ']';
    return out;
}

// The same form for the engine's pieces: line ends as the edit shows them.
QString marked(const std::vector<HighlightPiece> &pieces)
{
    // Builds the same string as the edit version from the engine's pieces, so the two can be
    // compared with EXPECT_EQ.
    QString out;
    bool inHit = false;
    for (const HighlightPiece &p : pieces) {
        // The edit starts a new block only at '\n', so '\r' is dropped. Empty pieces are skipped
        // so they cannot open or close a bracket.
        QString text = win1252::toUnicode(p.text).remove('\r');
        if (text.isEmpty())
            continue;
        if (p.hit != inHit)
            out += p.hit ? '[' : ']';
        inHit = p.hit;
        // A hit across a line end shows as two hits, one on each line.
        if (p.hit)
            text.replace('\n', QStringLiteral("]\n["));
        out += text;
    }
    if (inHit)
        out += ']';
    // A hit ending in a line end leaves an empty pair. For example, hit "ab\n" and then plain "x"
    // give "[ab]\n[]x", which becomes "[ab]\nx", as the edit shows it.
    return out.replace(QStringLiteral("[]"), QString());
}

TEST_F(SearchWindowTest, TheScopeListShowsTheTopLevelsEntryWhole)
{
    searchHintInBAndTheTopLevel();
    // The top-level entry has no path, hence the empty second column.
    ASSERT_TRUE(scopeRows().contains(QStringLiteral("[Höchste Ebene]|")));
    const QTreeView &list = *form->ListView_Keys;
    // The first column is wider than the text, so the entry is not cut off.
    EXPECT_GT(list.columnWidth(0), list.fontMetrics().horizontalAdvance(QStringLiteral("[Höchste Ebene]")));
}

TEST_F(SearchWindowTest, EachFailingCheckPointsAtItsControlOnItsPageAndSearchesNothing)
{
    using F = SearchWindow;
    // Every check before the failing one passes: each case adds its failure to a good query.
    const struct {
        // Each case gives the label for SCOPED_TRACE, the step that breaks the query and the
        // expected tab as a pointer to a page member of the window. It also gives the object name
        // of the control the warning points at, and the warning text.
        const char *what;
        std::function<void(F &)> setUp;
        QWidget *F::*page;
        const char *control;
        const char *message;
    } cases[] = {
        {"no keywords", [](F &f) { f.Edit_Words->clear(); }, &F::TabSheet1, "Edit_Words",
         "Sie haben keine Stichwörter definiert."},
        {"no scope",
         [](F &f) {
             // After a fresh showing with nothing selected, row 0 is the only scope entry, the top
             // level, so deleting it leaves the scope empty.
             f.ListView_Keys->setCurrentIndex(f.ListView_Keys->model()->index(0, 0));
             f.Button_DelKeyClick();
         },
         &F::TabSheet2, "ListView_Keys",
         "Sie haben keine Schlüssel definiert, in denen gesucht werden soll."},
        {"no place",
         [](F &f) {
             // All four places are unchecked, and the warning is expected at the last of them.
             for (QCheckBox *c : {f.CheckBox_KeyNames, f.CheckBox_ItemNames, f.CheckBox_ItemCodes,
                                  f.CheckBox_ItemTexts})
                 c->setChecked(false);
         },
         &F::TabSheet3, "CheckBox_ItemTexts",
         "Sie müssen mindestens eine Stelle (Schlüsselname, Eintragsname, Eintragscode oder "
         "Eintragstext) angeben, die durchsucht werden soll."},
        {"created", [](F &f) { f.CheckBox_Created->setChecked(true); }, &F::TabSheet4,
         "ComboBox_Created",
         "Sie müssen einen Operator für die Bedingung \"Erstellungsdatum\" angeben."},
        {"modified", [](F &f) { f.CheckBox_Modified->setChecked(true); }, &F::TabSheet4,
         "ComboBox_Modified",
         "Sie müssen einen Operator für die Bedingung \"Änderungsdatum\" angeben."},
        {"creator operator", [](F &f) { f.CheckBox_Creator->setChecked(true); }, &F::TabSheet4,
         "ComboBox_OpCreator", "Sie müssen einen Operator für die Bedingung \"Ersteller\" angeben."},
        {"creator name",
         [](F &f) {
             f.CheckBox_Creator->setChecked(true);
             // An operator is chosen but no name, so the check on the name is the one that fails.
             f.ComboBox_OpCreator->setCurrentIndex(0);
         },
         &F::TabSheet4, "ComboBox_Creator",
         "Sie müssen einen Benutzernamen für die Bedingung \"Ersteller\" angeben."},
        {"editor operator", [](F &f) { f.CheckBox_Modifier->setChecked(true); }, &F::TabSheet4,
         "ComboBox_OpModifier",
         "Sie müssen einen Operator für die Bedingung \"Bearbeiter\" angeben."},
        {"editor name",
         [](F &f) {
             f.CheckBox_Modifier->setChecked(true);
             f.ComboBox_OpModifier->setCurrentIndex(1);
         },
         &F::TabSheet4, "ComboBox_Modifier",
         "Sie müssen einen Benutzernamen für die Bedingung \"Bearbeiter\" angeben."},
        {"HTML operator", [](F &f) { f.CheckBox_HTMLTemplate->setChecked(true); }, &F::TabSheet4,
         "ComboBox_OpHTMLTemplate",
         "Sie müssen einen Operator für die Bedingung \"HTML-Vorlage\" angeben."},
        {"HTML template never chosen",
         [](F &f) {
             f.CheckBox_HTMLTemplate->setChecked(true);
             // The operator is chosen, but the template list is never touched.
             f.ComboBox_OpHTMLTemplate->setCurrentIndex(0);
         },
         &F::TabSheet4, "ComboBox_HTMLTemplate",
         "Sie müssen eine HTML-Vorlage für die Bedingung \"HTML-Vorlage\" angeben."},
        {"CSS operator", [](F &f) { f.CheckBox_CSSTemplate->setChecked(true); }, &F::TabSheet4,
         "ComboBox_OpCSSTemplate",
         "Sie müssen einen Operator für die Bedingung \"CSS-Vorlage\" angeben."},
        {"CSS template never chosen",
         [](F &f) {
             f.CheckBox_CSSTemplate->setChecked(true);
             f.ComboBox_OpCSSTemplate->setCurrentIndex(1);
         },
         &F::TabSheet4, "ComboBox_CSSTemplate",
         "Sie müssen eine CSS-Vorlage für die Bedingung \"CSS-Vorlage\" angeben."},
        {"line breaks", [](F &f) { f.CheckBox_AutoFormat->setChecked(true); }, &F::TabSheet4,
         "ComboBox_AutoFormat",
         "Sie müssen einen Wert für die Bedingung \"Zeilenumbruch = '<br>'\" angeben."},
    };
    // Each case starts with a fresh showing and a good keyword, so a failure from one case cannot
    // carry into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->hide();
        form->showSearch(); // every showing starts afresh
        form->Edit_Words->setText(QStringLiteral("Hinweis"));
        c.setUp(*form);
        form->Button_SearchClick();
        // A failed check returns before any search starts. There is nothing to wait for, and the
        // results stay empty.
        EXPECT_FALSE(form->isSearching());
        EXPECT_EQ(form->PageControl->currentWidget(), form->*c.page);
        EXPECT_TRUE(balloons().BalloonWarning->isVisible());
        EXPECT_EQ(balloons().BalloonWarning->tipControl()->objectName(), QLatin1String(c.control));
        EXPECT_EQ(balloons().BalloonWarning->Text, QString::fromUtf8(c.message));
        EXPECT_EQ(form->ListView_Results->model()->rowCount(), 0);
    }
    // Opening a template list chooses "Keine Vorlage": the search passes and keeps the items
    // without an HTML template.
    form->hide();
    form->showSearch();
    // With its HTML template cleared, "Hinweis-Eintrag" is the only expected result under the
    // "Keine Vorlage" condition.
    TTipItem values = *hint->item();
    values.HTMLTemplate = nullptr;
    doc().setItem(hint, values);
    form->Edit_Words->setText(QStringLiteral("Hinweis"));
    form->CheckBox_HTMLTemplate->setChecked(true);
    form->ComboBox_OpHTMLTemplate->setCurrentIndex(0);
    // Just opening and closing the popup, with no entry clicked, is enough to choose "Keine
    // Vorlage".
    form->ComboBox_HTMLTemplate->showPopup();
    form->ComboBox_HTMLTemplate->hidePopup();
    EXPECT_EQ(form->ComboBox_HTMLTemplate->currentText(), QStringLiteral("Keine Vorlage"));
    // The search starts from the scope page with no scope row current. A successful search still
    // switches to the results page, TabSheet5.
    form->PageControl->setCurrentWidget(form->TabSheet2);
    form->ListView_Keys->setCurrentIndex({});
    runSearch();
    EXPECT_EQ(form->PageControl->currentWidget(), form->TabSheet5);
    EXPECT_EQ(resultRows(), QStringList{QStringLiteral("A\\B\\Hinweis-Eintrag|Eintragsname, Quellcode")});
}

TEST_F(SearchWindowTest, ResultsAndHighlightedHitsAreTheEnginesForTheSameQuery)
{
    const struct {
        // any picks OR over AND, wholeWords and exactCase set the two word options, and texts adds
        // the item texts to the places.
        const char *words;
        bool any, wholeWords, exactCase, texts;
    } queries[] = {
        {"Hinweis", false, true, false, true},
        {"ab, cd", true, false, false, false},
        {"ab cd", false, false, false, true},
        {"ÄNDERUNG", false, false, false, false},
        {"\"Ein <b>\" abc", true, false, true, false},
        {"*", false, false, false, true},
    };
    // The engine runs on the same database as the window, so both must find the same nodes.
    SearchEngine engine(db());
    for (const auto &q : queries) {
        SCOPED_TRACE(q.words);
        form->hide();
        form->showSearch();
        form->Edit_Words->setText(QString::fromUtf8(q.words));
        (q.any ? form->RadioButton_OR : form->RadioButton_AND)->setChecked(true);
        form->CheckBox_FullWords->setChecked(q.wholeWords);
        form->CheckBox_ExactSpelling->setChecked(q.exactCase);
        form->CheckBox_ItemTexts->setChecked(q.texts);
        // The query is read before the search starts, so the engine gets exactly the one the
        // window used.
        SearchQuery query = form->currentQuery();
        runSearch();
        std::vector<SearchResult> expected;
        engine.RunSearch(query, expected);
        // The comparison covers both the order and the content of the results.
        ASSERT_EQ(form->resultsModel().results(), expected);
        // An empty result would skip the highlight checks below, so it fails here instead.
        ASSERT_FALSE(expected.empty());
        for (int row = 0; row < int(expected.size()); ++row) {
            const Node &node = *expected[std::size_t(row)].node;
            SCOPED_TRACE(node.name().toStdString());
            selectResult(row);
            EXPECT_EQ(marked(form->RichEdit_Title), marked(HighlightHits(node.name(), query)));
            // A key has no item, so the result edit stays empty for it.
            if (!node.isItem()) {
                EXPECT_TRUE(form->RichEdit_Result->toPlainText().isEmpty());
                continue;
            }
            // Tab 0 shows the item's code and tab 1 shows the text the engine displays. Each is
            // compared with the engine's highlighting of that source.
            form->TabControl->setCurrentIndex(0);
            EXPECT_EQ(marked(form->RichEdit_Result), marked(HighlightHits(node.item()->Code, query)));
            form->TabControl->setCurrentIndex(1);
            EXPECT_EQ(marked(form->RichEdit_Result),
                      marked(HighlightHits(engine.DisplayedText(node), query)));
        }
    }
    // The keywords as they stand now are highlighted, not those of the search.
    const auto &found = form->resultsModel().results();
    // The last query, "*", matches every node, so "Oben" is among its results.
    const auto oben = std::find_if(found.begin(), found.end(),
                                   [this](const SearchResult &r) { return r.node == top; });
    ASSERT_NE(oben, found.end());
    selectResult(int(oben - found.begin()));
    form->Edit_Words->setText(QStringLiteral("Oben"));
    // Showing the result again after editing the keywords highlights "Oben" in the title. "Oben"
    // was not part of the query that found it.
    form->ShowResult();
    EXPECT_EQ(marked(form->RichEdit_Title), QStringLiteral("[Oben]"));
}

TEST_F(SearchWindowTest, ResultRowsShowPathAndPlacesAndLeadBackIntoTheTree)
{
    form->Edit_Words->setText(QStringLiteral("Hinweis"));
    form->CheckBox_ItemTexts->setChecked(true);
    runSearch();
    // Places are listed only where the word was found; "Zweiter" has no hit in its name.
    EXPECT_EQ(resultRows(), (QStringList{
                                QStringLiteral("A\\B\\Hinweis-Eintrag|Eintragsname, Quellcode, Anzeigetext"),
                                QStringLiteral("A\\B\\Zweiter|Quellcode, Anzeigetext"),
                                QStringLiteral("Oben|Quellcode, Anzeigetext"),
                            }));
    selectResult(1);
    // A double click selects the result's node in the main tree.
    form->ListView_ResultsDblClick();
    EXPECT_EQ(window->selectedNode(), second);
}

TEST_F(SearchWindowTest, ScopeTakesKeysDroppedFromTheTreeAndTheTopLevelOnce)
{
    // Shown with nothing selected: the top level.
    EXPECT_EQ(scopeRows(), QStringList{QStringLiteral("[Höchste Ebene]|")});
    // An item at the top level also gives the top level as the scope.
    select({top});
    form->hide();
    form->showSearch();
    EXPECT_EQ(scopeRows(), QStringList{QStringLiteral("[Höchste Ebene]|")});
    select({hint});
    form->hide();
    form->showSearch();
    // For an item below a key, the scope is that key, with the key's own path.
    EXPECT_EQ(scopeRows(), QStringList{QStringLiteral("B|A\\")});

    // Only keys come in, in tree order after the top level; items are skipped.
    Node *c = addKey(nullptr, "C");
    select({c, top});
    // A drag is refused when the first selected node is an item, even though a key comes with it.
    EXPECT_FALSE(form->ListView_KeysDragOver(window->treeView())) << "an item is selected first";
    select({c, a});
    ASSERT_TRUE(form->ListView_KeysDragOver(window->treeView()));
    // Dropping A and C adds them. The rows are later shown in tree order, with the top level in
    // front.
    form->ListView_KeysDragDrop(window->treeView());
    ASSERT_TRUE(form->ListView_KeysDragOver(form->Label_TopLevel));
    // The second drop of the top level adds nothing; the list below has it once.
    form->ListView_KeysDragDrop(form->Label_TopLevel);
    form->ListView_KeysDragDrop(form->Label_TopLevel);
    // Only the tree and the top-level label are accepted as drag sources.
    EXPECT_FALSE(form->ListView_KeysDragOver(form->Edit_Words));
    EXPECT_EQ(scopeRows(), (QStringList{QStringLiteral("[Höchste Ebene]|"), QStringLiteral("A|"),
                                        QStringLiteral("B|A\\"), QStringLiteral("C|")}));

    // Recursive: the entries below the top level go with the search.
    form->Edit_Words->setText(QStringLiteral("Zweiter"));
    // The search is recursive and the top level covers A, B and C, so those entries are dropped
    // from the scope once it runs.
    runSearch();
    EXPECT_EQ(scopeRows(), QStringList{QStringLiteral("[Höchste Ebene]|")});
    EXPECT_EQ(resultRows(), QStringList{QStringLiteral("A\\B\\Zweiter|Eintragsname")});

    // Deleting the last entry empties the scope, and the delete button stays off while no row is
    // left to delete.
    form->ListView_Keys->setCurrentIndex(form->ListView_Keys->model()->index(0, 0));
    EXPECT_TRUE(form->Button_DelKey->isEnabled());
    form->Button_DelKeyClick();
    EXPECT_TRUE(scopeRows().isEmpty());
    EXPECT_FALSE(form->Button_DelKey->isEnabled());
}

TEST_F(SearchWindowTest, FollowsDeletedRenamedAndSortedNodesAndANewDatabase)
{
    searchHintInBAndTheTopLevel();
    ASSERT_EQ(resultRows().size(), 3);
    // A result is on display while the document changes under it.
    selectResult(1);

    // A renamed key shows its new name in the scope and in the paths of the results.
    form->PageControl->setCurrentWidget(form->TabSheet2);
    // The rename shows up in the scope and in every result path. The result rows are expected in a
    // different order afterwards.
    doc().renameNode(b, "Bb");
    EXPECT_EQ(scopeRows(), (QStringList{QStringLiteral("[Höchste Ebene]|"), QStringLiteral("Bb|A\\")}));
    EXPECT_EQ(resultRows(), (QStringList{QStringLiteral("Oben|Quellcode"),
                                         QStringLiteral("A\\Bb\\Hinweis-Eintrag|Eintragsname, Quellcode"),
                                         QStringLiteral("A\\Bb\\Zweiter|Quellcode")}));

    // A deleted result leaves the list and the display.
    doc().removeNode(hint);
    EXPECT_EQ(resultRows(), (QStringList{QStringLiteral("Oben|Quellcode"),
                                         QStringLiteral("A\\Bb\\Zweiter|Quellcode")}));
    // A deleted key leaves the scope with its results.
    doc().removeNode(a);
    EXPECT_EQ(scopeRows(), QStringList{QStringLiteral("[Höchste Ebene]|")});
    EXPECT_EQ(resultRows(), QStringList{QStringLiteral("Oben|Quellcode")});
    // Every result left still points at a node in the database.
    for (const SearchResult &r : form->resultsModel().results())
        EXPECT_NE(db().absoluteIndex(r.node), -1);

    // A new database hides and empties the window.
    doc().newDatabase({});
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(scopeRows().isEmpty());
    EXPECT_TRUE(resultRows().isEmpty());
}

TEST_F(SearchWindowTest, UndoneDeletionsBringBackTheirScopeAndResultRows)
{
    searchHintInBAndTheTopLevel();
    // The rows are saved before any deletion so the undo steps can be checked against them.
    const QStringList scope = scopeRows();
    const QStringList results = resultRows();
    ASSERT_EQ(results.size(), 3);
    doc().removeNode(hint);
    doc().removeNode(a);
    ASSERT_EQ(resultRows().size(), 1);

    // Undo runs in reverse order. The first undo brings back A with B and "Zweiter", while
    // "Hinweis-Eintrag" is still missing.
    doc().undo();
    EXPECT_EQ(scopeRows(), scope) << "the key is in the scope again";
    EXPECT_EQ(resultRows(), (QStringList{QStringLiteral("Oben|Quellcode"),
                                         QStringLiteral("A\\B\\Zweiter|Quellcode")}));
    // The second undo puts "Hinweis-Eintrag" back in the row it held before.
    doc().undo();
    EXPECT_EQ(resultRows(), results) << "in their places";
    // Redo removes "Hinweis-Eintrag" again, leaving two rows.
    doc().redo();
    EXPECT_EQ(resultRows().size(), 2);

    // After a new search, an undone deletion brings nothing of the old one back.
    form->Edit_Words->setText(QStringLiteral("Zweiter"));
    runSearch();
    const QStringList newResults = resultRows();
    // This undo restores "Hinweis-Eintrag" in the document, but the new search's rows stay as they
    // were.
    doc().undo();
    EXPECT_EQ(resultRows(), newResults);
}

TEST_F(SearchWindowTest, EscapeEndsALongSearchWithTheResultsFoundUntilThen)
{
    // Three thousand more hits make the search run long enough for the keys below to reach it
    // while it is still going.
    for (int i = 0; i < 3000; ++i)
        addItem(b, "Eintrag", "<p>Ein Hinweis im Text</p>");
    form->Edit_Words->setText(QStringLiteral("Hinweis"));
    form->CheckBox_ItemTexts->setChecked(true);
    SearchEngine engine(db());
    SearchQuery query = form->currentQuery();
    std::vector<SearchResult> all;
    // The engine's full result, run to the end, is the yardstick for the cut-short search.
    engine.RunSearch(query, all);

    form->Button_SearchClick();
    // The click returns while the search still runs.
    ASSERT_TRUE(form->isSearching());
    // Input goes nowhere while the search runs; Escape ends it.
    form->Edit_Words->setFocus();
    // The "A" key is not typed into the field, so the keywords stay "Hinweis".
    QTest::keyClick(form->Edit_Words, Qt::Key_A);
    QTest::keyClick(form->Edit_Words, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isSearching(); }, 60000));
    EXPECT_EQ(form->Edit_Words->text(), QStringLiteral("Hinweis"));
    const std::vector<SearchResult> &found = form->resultsModel().results();
    // The results found before Escape are the start of the full list, in the same order, and fewer
    // than all of them.
    ASSERT_LE(found.size(), all.size());
    EXPECT_LT(found.size(), all.size()) << "the search was not ended early";
    EXPECT_TRUE(std::equal(found.begin(), found.end(), all.begin()));
}

// "Bearbeiten > Suchen" (Ctrl+F) and the tool button show the window; a second Ctrl+F keeps
// what was entered.
TEST_F(SearchWindowTest, EscapeClosesTheWindowWhenNoSearchRuns)
{
    form->Edit_Words->setText(QStringLiteral("Hinweis"));
    // With no search running, Escape hides the window.
    QTest::keyClick(form->Edit_Words, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SearchWindowTest, CommandAndKeyShowTheWindow)
{
    QAction *command = window->command("MenuItem_Search");
    // The command also carries the Ctrl+F shortcut.
    ASSERT_TRUE(command->isEnabled());
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    form->hide();
    command->trigger();
    EXPECT_TRUE(form->isVisible());
    // The widget has really been shown, not only marked as visible, and it stays above the main
    // window.
    EXPECT_TRUE(form->testAttribute(Qt::WA_WState_Visible));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    form->Edit_Words->setText(QStringLiteral("kept"));
    // Triggering the command on a window that is already open does not reset it, unlike hide and
    // showSearch.
    command->trigger();
    EXPECT_EQ(form->Edit_Words->text(), QStringLiteral("kept"));
}

} // namespace
