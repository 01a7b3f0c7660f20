// The code field adapter and its tool bar: real key presses, leaving the field, the model's
// text, the tag and placeholder menus in two windows, and the shared fonts and tab stops.
#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "codefield/code_tool_bar.h"
#include "render/placeholders.h"
#include "support/gui_child.h"
#include "support/marked_text.h"
#include "text/code_insertions.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// A window with a tool bar, a code field and a line edit to move the focus to.
struct CodeWindow {
    // With editorBar given, the tool bar is built by CopyEditorToolBar from that editor's bar;
    // otherwise menus makes a fresh one. All widgets are parented to window, so they go with it.
    explicit CodeWindow(CodeMenus &menus, const QToolBar *editorBar = nullptr)
    {
        auto *layout = new QVBoxLayout(&window);
        bar = editorBar ? CopyEditorToolBar(menus, *editorBar, &window) : menus.createToolBar(&window);
        field = new CodeField(&window);
        other = new QLineEdit(&window);
        layout->addWidget(bar);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        // The field starts with the focus, so key clicks and focus-out events in the tests begin
        // from it.
        field->setFocus();
    }
    QToolButton *button(const char *name) { return child<QToolButton>(bar, name); }
    void set(const QString &marked)
    {
        // parseMarked separates the selection marks from the text. In the tests, [ and | stand
        // around the selection, as in "x[y|" for a selected y.
        const MarkedText m = parseMarked(marked);
        field->setPlainText(m.text);
        field->setSelection(m.selection);
    }
    // The reverse of set: text and selection come back as one marked string, so one comparison
    // checks both.
    QString marked() const { return markText(field->toPlainText(), field->selection()); }

    QWidget window;
    QToolBar *bar = nullptr;
    CodeField *field = nullptr;
    QLineEdit *other = nullptr;
};

// Chooses an entry from the drop-down menu of button, as a click in the open menu would. A
// submenu is filled first, as opening it does; pick then finds the entry.
void chooseFromMenu(QToolButton *button, std::function<QAction *()> pick, QMenu *submenu = nullptr)
{
    // The timer fires once the menu is open. showMenu does not return until the menu closes, so
    // the choice must run from inside that wait; closing the menu lets showMenu return.
    QTimer::singleShot(0, [=] {
        if (submenu)
            Q_EMIT submenu->aboutToShow();
        // pick runs only now, after the submenu's aboutToShow, so it can find entries that filling
        // created.
        pick()->trigger();
        button->menu()->close();
    });
    button->showMenu();
}

// Returns the first entry that is neither a separator nor a submenu and whose data equals tag, or
// nullptr. An entry without data reads as 0.
QAction *entryWithData(QMenu *menu, int tag)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && !a->menu() && a->data().toInt() == tag)
            return a;
    return nullptr;
}

// Returns the submenu whose own entry carries row as data, or nullptr if none does.
QMenu *submenuOf(QMenu *menu, int row)
{
    for (QAction *a : menu->actions())
        if (a->menu() && a->data().toInt() == row)
            return a->menu();
    return nullptr;
}

class CodeFieldTest : public ::testing::Test {
protected:
    Database db;
    // menus reaches db only through this lambda, so templates a test adds to or erases from db
    // after construction are seen the next time a menu is filled.
    CodeMenus menus{[this]() -> const Database & { return db; }};
};

} // namespace

TEST_F(CodeFieldTest, KeysFollowTheCodeEditorRules)
{
    CodeWindow w(menus);
    w.set(QStringLiteral("\t\tfoo|bar"));
    QTest::keyClick(w.field, Qt::Key_Return);
    // Return carries the line's indent over: the new line starts with the same two tabs.
    EXPECT_EQ(w.marked(), QStringLiteral("\t\tfoo\n\t\t|bar"));

    w.set(QStringLiteral("x\n[  a\nb|\nc"));
    // The selection spans lines a and b; Ctrl+Shift+U removes the two leading blanks of line a.
    QTest::keyClick(w.field, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.marked(), QStringLiteral("x\n[a\nb|\nc"));
    QTest::keyClick(w.field, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+K puts one tab before each selected line, and the selection moves with the text.
    EXPECT_EQ(w.marked(), QStringLiteral("x\n\t[a\n\tb|\nc"));
    // One key, one step back.
    w.field->undo();
    // The single undo takes back only the indent, leaving the earlier unindent, so the tabs added
    // to both lines form one step.
    EXPECT_EQ(w.field->toPlainText(), QStringLiteral("x\na\nb\nc"));

    w.set(QStringLiteral("a|"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    QTest::keyClick(w.field, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(w.field->toPlainText(), QStringLiteral("a\t"));
    QKeyEvent controlCharacter(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier,
                               QStringLiteral("\t"));
    // The event is sent directly with a tab as its text. The field must not insert it, so the text
    // is unchanged.
    QApplication::sendEvent(w.field, &controlCharacter);
    EXPECT_EQ(w.field->toPlainText(), QStringLiteral("a\t"));
}

TEST_F(CodeFieldTest, LeavingTheFieldTrimsLineEndsButOpeningAMenuDoesNot)
{
    CodeWindow w(menus);
    // The window is made active so that setFocus on other really moves the focus.
    QApplication::setActiveWindow(&w.window);
    w.set(QStringLiteral("a  \nb \t|"));
    // This is the focus loss a menu's popup causes. Trailing blanks and tabs stay.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w.field, &popup);
    EXPECT_EQ(w.field->toPlainText(), QStringLiteral("a  \nb \t"));
    w.other->setFocus(Qt::TabFocusReason);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w.field, &leave);
    // A real move of the focus trims blanks and tabs at every line end, the last line included.
    EXPECT_EQ(w.field->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(CodeFieldTest, TheModelGetsWindows1252WithReferences)
{
    CodeField field;
    // Unchanged code comes back byte for byte, line feeds and all.
    field.setCode("a\nb\r\n\xA0\xE4");
    // Seven bytes show as six characters: the CR LF pair shows as one line break, and each other
    // byte is one character.
    EXPECT_EQ(field.toPlainText().size(), 6);
    EXPECT_EQ(field.code(), QByteArray("a\nb\r\n\xA0\xE4"));
    // Typed or pasted text: line breaks as CR LF, other scripts and emoji as references, the
    // non-breaking space kept.
    field.selectAll();
    // The four-byte emoji becomes a single reference, &#128512;, and not one per UTF-16 half. The
    // typed line feed becomes CR LF, while the two bytes the code page holds stay single bytes.
    field.insertPlainText(QString::fromUtf8("\xCE\xA9 \xE2\x86\x92\n\xC2\xA0\xF0\x9F\x98\x80\xC3\xA4"));
    EXPECT_EQ(field.code(), QByteArray("&#937; &#8594;\r\n\xA0&#128512;\xE4"));
}

TEST_F(CodeFieldTest, TagMenuInsertsAndTheButtonRepeatsTheLastTag)
{
    CodeWindow w(menus);
    QToolButton *tag = w.button("ToolButton_Tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text(), QStringLiteral("<b>"));
    EXPECT_EQ(tag->toolTip(), QStringLiteral("Tag einfügen"));
    EXPECT_EQ(tag->menu(), menus.PopupMenu_Tags());
    // Seventeen entries, separators included, since the indices here count every action.
    ASSERT_EQ(menus.PopupMenu_Tags()->actions().size(), 17);
    EXPECT_EQ(menus.PopupMenu_Tags()->actions()[15]->text(), QStringLiteral("<script ...>"));
    EXPECT_EQ(menus.PopupMenu_Tags()->actions()[2]->statusTip(), QStringLiteral("HTML-Körper"));

    w.set(QStringLiteral("[Hallo|"));
    tag->click();
    // A click on the button wraps the selection in its current tag, and the selection stays on the
    // wrapped text.
    EXPECT_EQ(w.marked(), QStringLiteral("<b>[Hallo|</b>"));

    w.set(QStringLiteral("x[y|"));
    chooseFromMenu(tag, [this] { return entryWithData(menus.PopupMenu_Tags(), 9); });
    // The entry with data 9 inserts <p> around the selection, and from then on the button repeats
    // it.
    EXPECT_EQ(w.marked(), QStringLiteral("x<p>[y|</p>"));
    EXPECT_EQ(tag->text(), QStringLiteral("<p>"));
    w.field->setSelection(Selection::caret(0));
    tag->click();
    // With a bare caret at 0, the pair goes in empty and the caret sits between its halves.
    EXPECT_EQ(w.marked(), QStringLiteral("<p>|</p>x<p>y</p>"));
}

TEST_F(CodeFieldTest, UndoingAnEditOfTheFieldPutsTheCaretWhereTheEditWas)
{
    CodeWindow w(menus);
    QToolButton *tag = w.button("ToolButton_Tag");
    ASSERT_NE(tag, nullptr);
    const struct {
        const char *name;
        const char *before;
        std::function<void()> edit;
    } cases[] = {
        {"a tag from the tool bar", "Zeile eins\nabc|def", [&] { tag->click(); }},
        {"an indent key", "Zeile eins\nab|c", [&] {
             QTest::keyClick(w.field, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.set(QString::fromUtf8(c.before));
        // The caret position is kept only for the failure message.
        const int caret = w.field->textCursor().position();
        c.edit();
        // The edit must change the text, or the undo check below would pass without undoing
        // anything.
        ASSERT_NE(w.field->toPlainText(), parseMarked(QString::fromUtf8(c.before)).text);
        w.field->undo();
        // Undo must restore the text and also the caret, compared as one marked string.
        EXPECT_EQ(w.marked(), QString::fromUtf8(c.before)) << "caret at " << caret;
    }
}

TEST_F(CodeFieldTest, PlaceholderSubmenusFollowTheListsAndTheButtonKeepsThePosition)
{
    // Two templates, both with the code %text% and the description Beschreibung.
    for (const char *name : {"Rahmen", "Liste"})
        db.HTMLTemplates.push_back(std::make_unique<TTemplate>(TTemplate{name, "%text%", "Beschreibung"}));
    CodeWindow w(menus);
    QToolButton *keyword = w.button("ToolButton_Keyword");
    ASSERT_NE(keyword, nullptr);
    EXPECT_EQ(keyword->text(), QStringLiteral("%css%"));
    // The top level has one entry per placeholder.
    ASSERT_EQ(menus.PopupMenu_Keywords()->actions().size(), PlaceholderCount);
    QMenu *xhtml = submenuOf(menus.PopupMenu_Keywords(), PhXhtml);
    ASSERT_NE(xhtml, nullptr);

    // The submenu: the fixed entry, a separator and one entry per template, refilled each time.
    Q_EMIT xhtml->aboutToShow();
    // Four entries: the fixed entry, the separator, Rahmen and Liste.
    ASSERT_EQ(xhtml->actions().size(), 4);
    EXPECT_TRUE(xhtml->actions()[1]->isSeparator());
    EXPECT_EQ(xhtml->actions()[2]->text(), QStringLiteral("Rahmen"));
    EXPECT_EQ(xhtml->actions()[3]->statusTip(), QStringLiteral("Beschreibung"));

    w.set(QStringLiteral("[abc|"));
    // The fourth entry is the second template, Liste, at list position 1.
    chooseFromMenu(keyword, [xhtml] { return xhtml->actions()[3]; }, xhtml);
    EXPECT_EQ(w.marked(), QStringLiteral("%>xhtml%Liste>[abc|%<xhtml%"));
    // The button shows the generic form with [Name] and [Inhalt] rather than Liste, since it keeps
    // the position and not the template.
    EXPECT_EQ(keyword->text(), QStringLiteral("%>xhtml%[Name]>[Inhalt]%<xhtml%"));

    // The button names the list position: after the first template is gone it names the one now
    // there, and once the list is shorter, none.
    db.HTMLTemplates.erase(db.HTMLTemplates.begin());
    w.set(QStringLiteral("|"));
    keyword->click();
    // With one template left, position 1 is past the end, so the wrapper goes in with an empty
    // name and the caret between its halves.
    EXPECT_EQ(w.marked(), QStringLiteral("%>xhtml%>|%<xhtml%"));
    Q_EMIT xhtml->aboutToShow();
    // Refilled on showing: the fixed entry, the separator and the one remaining template.
    EXPECT_EQ(xhtml->actions().size(), 3);

    w.set(QStringLiteral("[abc|"));
    chooseFromMenu(keyword, [this] { return entryWithData(menus.PopupMenu_Keywords(), PhHeadline); });
    // A plain placeholder replaces the selection: abc is gone and the caret follows %headline%.
    EXPECT_EQ(w.marked(), QStringLiteral("%headline%|"));
}

TEST_F(CodeFieldTest, CopiedToolBarStartsFromTheEditorsChoiceAndActsOnItsOwnWindow)
{
    CodeWindow editor(menus);
    editor.set(QStringLiteral("|"));
    // The entry with data 6 inserts <table> into the editor's empty field and becomes the editor
    // button's choice.
    chooseFromMenu(editor.button("ToolButton_Tag"),
                   [this] { return entryWithData(menus.PopupMenu_Tags(), 6); });
    CodeWindow copy(menus, editor.bar);
    QStringList names;
    // Only buttons named ToolButton_ count, in the order they are children of the bar.
    for (QObject *child : copy.bar->children())
        if (auto *b = qobject_cast<QToolButton *>(child); b && b->objectName().startsWith(u"ToolButton_"))
            names << b->objectName();
    EXPECT_EQ(names, QStringList({QStringLiteral("ToolButton_Tag"), QStringLiteral("ToolButton_Keyword"),
                                  QStringLiteral("ToolButton_WantWrap")}));
    EXPECT_EQ(copy.button("ToolButton_Tag")->text(), QStringLiteral("<table>"));
    // The copy shares the tag menu with the editor, yet its label starts from the editor's last
    // choice.
    EXPECT_EQ(copy.button("ToolButton_Tag")->menu(), menus.PopupMenu_Tags());

    copy.set(QStringLiteral("|"));
    copy.button("ToolButton_Tag")->click();
    EXPECT_EQ(copy.field->toPlainText(), QStringLiteral("<table></table>"));
    // The editor's text comes from its earlier menu choice, not from this click.
    EXPECT_EQ(editor.field->toPlainText(), QStringLiteral("<table></table>"));
    copy.button("ToolButton_Keyword")->click();
    EXPECT_EQ(copy.marked(), QStringLiteral("<table>%css%|</table>"));
    // The keyword goes into the copy's field only; the editor's field is unchanged.
    EXPECT_EQ(editor.field->toPlainText(), QStringLiteral("<table></table>"));

    // Wrapping acts on the field of the button's window.
    copy.button("ToolButton_WantWrap")->click();
    EXPECT_TRUE(copy.field->wraps());
    EXPECT_FALSE(editor.field->wraps());
}

TEST_F(CodeFieldTest, FontsAndTabStopsReachEveryAttachedField)
{
    CodeFieldSettings look;
    Settings values;
    values.TabStop = 20;
    values.F3_Font.Size = 14;
    look.load(values);
    CodeField editorField, templateField;
    look.attach(&editorField, CodeFieldSettings::ItemEditorFont);
    look.attach(&templateField, CodeFieldSettings::TemplateManagerFont);
    EXPECT_EQ(editorField.tabStopUnits(), 20);
    // values set only F3_Font, so the item editor's field stays at 8 points while the template
    // manager's field gets 14.
    EXPECT_EQ(editorField.font().pointSize(), 8);
    EXPECT_EQ(templateField.font().pointSize(), 14);
    // A tab stop unit is a quarter of the font's average character width, so 20 units give five
    // widths.
    EXPECT_DOUBLE_EQ(editorField.tabStopDistance(),
                     20 * QFontMetricsF(editorField.font()).averageCharWidth() / 4);

    QFont larger = editorField.font();
    larger.setPointSize(12);
    larger.setItalic(true);
    // The arguments are fonts in the order item editor, template manager, then the colours in the
    // same order, then the tab stop. 0x0000FF turns out red, so colours keep red in the low byte.
    look.apply({larger, templateField.font()},
               {look.colour(CodeFieldSettings::ItemEditorFont), 0x0000FF}, 4);
    EXPECT_EQ(templateField.palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(editorField.font().pointSize(), 12);
    EXPECT_EQ(templateField.tabStopUnits(), 4);
    EXPECT_DOUBLE_EQ(editorField.tabStopDistance(),
                     4 * QFontMetricsF(larger).averageCharWidth() / 4);

    Settings stored;
    look.store(stored);
    EXPECT_EQ(stored.TabStop, 4);
    EXPECT_EQ(stored.F2_Font.Size, 12);
    EXPECT_TRUE(stored.F2_Font.Italic);
    // The item editor's colour was passed back unchanged, so the stored one equals the loaded one.
    EXPECT_EQ(stored.F2_Font.Color, values.F2_Font.Color);
    // The template manager's font was passed through as it was, so 14 stays.
    EXPECT_EQ(stored.F3_Font.Size, 14);
}
