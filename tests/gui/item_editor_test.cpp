// The item editor in its real window on a document: what it shows, what OK stores, that Cancel
// stores nothing, the preview and its settings.
#include "browser/browser_view.h"
#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "codefield/code_tool_bar.h"
#include "database/default_database.h"
#include "database/win1252.h"
#include "document/document.h"
#include "editor/editor_preview.h"
#include "editor/item_editor.h"
#include "settings/settings.h"
#include "support/gui_child.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"
#include "support/progress.h"
#include "support/scripted_prompt.h"
#include "text/today.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

using namespace lexora;
using namespace lexora::test;

namespace {

// Texts of all entries in their order, so that a whole list can be compared at once.
QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// A document with the built-in default templates ("HTML #1" … "HTML #5", "CSS #1") and one item.
class ItemEditorTest : public ::testing::Test {
protected:
    // Writes the default template database into the temporary folder and builds a new document
    // from it. It then adds one item that differs from what OK would store: CRLF code, an old date
    // and another user. The item uses HTML template index 1 and no CSS template. Clearing the
    // modified flag last means a test only sees changes made by the editor.
    void SetUp() override
    {
        const QString templates = dir.filePath(QStringLiteral("Default.lxd"));
        WriteDefaultDatabase(templates);
        document.newDatabase(templates);
        auto values = document.newTipItem();
        values->Code = "alt\r\nzweite Zeile";
        // 40000 is distinct from today(), so a new date stamp shows.
        values->Modified = 40000;
        values->ModifiedBy = "jemand";
        values->HTMLTemplate = document.database().HTMLTemplates[1].get();
        values->CSSTemplate = nullptr;
        item = document.appendNode(nullptr, "Eintrag", std::move(values));
        document.setModified(false);
    }

    // Opens the editor for node, lets act work in it and returns what EditItem returned.
    bool edit(Node *node, const std::function<void(ItemEditor *)> &act)
    {
        // EditItem does not return until the dialog is closed, so the actions have to be set up
        // before it is called.
        whenModal([&](QWidget *modal) {
            auto *form = qobject_cast<ItemEditor *>(modal);
            // An ASSERT here returns only from this lambda, not from the test.
            ASSERT_NE(form, nullptr);
            act(form);
            // Closed without a question, as "Abbrechen" closes it.
            if (form->isVisible())
                form->QDialog::reject();
        });
        // True only when the editor stored the item.
        return editor.EditItem(node);
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    NoProgress progress;
    // Members are built in declaration order. dir has to come before document, which takes its
    // path, and document before menus and editor, which use it.
    Document document{dir.path() + QLatin1Char('/'), "tester", prompt, progress};
    // The menus get the database through a callback, so they always see the document's current
    // database.
    CodeMenus menus{[this]() -> const Database & { return document.database(); }};
    CodeFieldSettings look;
    ItemEditor editor{document, menus, look};
    Node *item = nullptr;
};

} // namespace

TEST_F(ItemEditorTest, ShowsTheItemWithItsTemplates)
{
    const Database &db = document.database();
    edit(item, [&db](ItemEditor *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eintrag bearbeiten"));
        EXPECT_EQ(child<QLabel>(f, "Panel6")->text(), QStringLiteral("HTML-Quelltext"));
        EXPECT_EQ(child<QLabel>(f, "Panel2")->text(), QStringLiteral("Vorschau"));
        // The stored CRLF shows as a single line break.
        EXPECT_EQ(child<CodeField>(f, "Memo_Content")->toPlainText(), QStringLiteral("alt\nzweite Zeile"));
        auto *html = child<QComboBox>(f, "ComboBox_HTMLTemplate");
        // "Keine Vorlage" comes first, so each template's index is one higher than in the
        // database. HTMLTemplates[1] therefore shows at index 2, and the 6 entries are "Keine
        // Vorlage" plus five templates.
        QStringList names{QStringLiteral("Keine Vorlage")};
        for (const auto &t : db.HTMLTemplates)
            names << win1252::toUnicode(t->Name);
        EXPECT_EQ(names.size(), 6);
        EXPECT_EQ(entries(html), names);
        EXPECT_EQ(html->currentIndex(), 2);
        auto *css = child<QComboBox>(f, "ComboBox_CSSTemplate");
        EXPECT_EQ(entries(css), QStringList({QStringLiteral("Keine Vorlage"), QStringLiteral("CSS #1")}));
        // CSSTemplate is nullptr, which selects "Keine Vorlage" at index 0.
        EXPECT_EQ(css->currentIndex(), 0);
        EXPECT_EQ(css->currentText(), QStringLiteral("Keine Vorlage"));
        auto *autoFormat = child<QCheckBox>(f, "CheckBox_AutoFormat");
        EXPECT_TRUE(autoFormat->isChecked());
        EXPECT_EQ(autoFormat->text(),
                  QStringLiteral("Automatisches Ersetzen der Zeilenumbrüche durch \"<br>\""));
        EXPECT_EQ(child<QPushButton>(f, "Button_UpdatePreview")->text(), QStringLiteral("&Vorschau aktualisieren"));
        EXPECT_EQ(child<QPushButton>(f, "Button_Cancel")->text(), QStringLiteral("Ab&brechen"));
        EXPECT_TRUE(child<QPushButton>(f, "Button_OK")->isDefault());
        EXPECT_EQ(child<QToolButton>(f, "ToolButton_Tag")->text(), QStringLiteral("<b>"));
        EXPECT_EQ(child<QToolButton>(f, "ToolButton_Keyword")->text(), QStringLiteral("%css%"));
        // The code side is at least MinCodeAreaWidth wide even in the editor's first layout.
        EXPECT_GE(child<QWidget>(f, "Panel5")->minimumWidth(), ItemEditor::MinCodeAreaWidth);
        EXPECT_GE(autoFormat->width(), autoFormat->sizeHint().width())
            << "the caption shows whole at the default size";

        // Hints of the menus and controls go to the editor's status bar.
        QStatusTipEvent tip(QStringLiteral("Fett"));
        // The tip event is sent straight to the tool button; the editor has to pass it up to its
        // own status bar.
        QApplication::sendEvent(child<QToolButton>(f, "ToolButton_Tag"), &tip);
        EXPECT_EQ(child<QStatusBar>(f, "StatusBar")->currentMessage(), QStringLiteral("Fett"));
    });
}

TEST_F(ItemEditorTest, OkStoresCodeTemplatesFlagDateAndUser)
{
    QSignalSpy changed(&document, &Document::itemChanged);
    const bool ok = edit(item, [](ItemEditor *f) {
        auto *field = child<CodeField>(f, "Memo_Content");
        field->selectAll();
        // The text holds Ω (U+03A9), two spaces before the line feed and a tab at the end.
        field->insertPlainText(QString::fromUtf8("neu \xCE\xA9  \n<b>fett</b>\t"));
        child<QComboBox>(f, "ComboBox_HTMLTemplate")->setCurrentIndex(0);
        child<QComboBox>(f, "ComboBox_CSSTemplate")->setCurrentIndex(1);
        child<QCheckBox>(f, "CheckBox_AutoFormat")->click();
        child<QPushButton>(f, "Button_OK")->click();
    });
    EXPECT_TRUE(ok);
    const TTipItem &stored = *item->item();
    // Ω becomes the reference &#937; (0x3A9 = 937), the spaces at line end and the final tab are
    // dropped, and LF becomes CRLF.
    EXPECT_EQ(stored.Code, QByteArray("neu &#937;\r\n<b>fett</b>"));
    EXPECT_EQ(stored.HTMLTemplate, nullptr);
    // CSS list index 1 is CSSTemplates[0], because of the "Keine Vorlage" entry.
    EXPECT_EQ(stored.CSSTemplate, document.database().CSSTemplates[0].get());
    EXPECT_FALSE(stored.AutoFormat);
    EXPECT_EQ(stored.Modified, today());
    // "tester" is the user name given to the Document in the fixture.
    EXPECT_EQ(stored.ModifiedBy, QByteArray("tester"));
    EXPECT_TRUE(document.isModified());
    // Exactly one itemChanged signal, carrying the edited node.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<Node *>(), item);
}

TEST_F(ItemEditorTest, OkWithoutChangesStillDatesAndSignsButKeepsTheCodesBytes)
{
    TTipItem values = *item->item();
    // A lone LF and a trailing CRLF, which the normalising seen above would rewrite. Unchanged
    // code keeps these bytes, while the date and the signature are still renewed.
    values.Code = "lone\nline feed\r\n";
    document.setItem(item, values);
    document.setModified(false);
    EXPECT_TRUE(edit(item, [](ItemEditor *f) { child<QPushButton>(f, "Button_OK")->click(); }));
    EXPECT_EQ(item->item()->Code, QByteArray("lone\nline feed\r\n"));
    EXPECT_EQ(item->item()->HTMLTemplate, document.database().HTMLTemplates[1].get());
    EXPECT_TRUE(item->item()->AutoFormat);
    EXPECT_EQ(item->item()->Modified, today());
    EXPECT_EQ(item->item()->ModifiedBy, QByteArray("tester"));
    EXPECT_TRUE(document.isModified());
}

TEST_F(ItemEditorTest, CancelAndEscapeChangeNothing)
{
    QSignalSpy changed(&document, &Document::itemChanged);
    // Runs the Cancel button first, then Escape. Escape with changed fields asks a question (see
    // the next test), so a "No" answer is queued for it.
    for (const bool escape : {false, true}) {
        if (escape)
            prompt.answer(UserPrompt::Answer::No);
        const bool ok = edit(item, [escape](ItemEditor *f) {
            child<CodeField>(f, "Memo_Content")->setPlainText(QStringLiteral("anders"));
            child<QComboBox>(f, "ComboBox_CSSTemplate")->setCurrentIndex(1);
            child<QCheckBox>(f, "CheckBox_AutoFormat")->click();
            if (escape)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                child<QPushButton>(f, "Button_Cancel")->click();
        });
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(item->item()->Code, QByteArray("alt\r\nzweite Zeile"));
    EXPECT_EQ(item->item()->CSSTemplate, nullptr);
    EXPECT_TRUE(item->item()->AutoFormat);
    EXPECT_EQ(item->item()->Modified, 40000);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(changed.size(), 0);
    // The queued "No" has to have been consumed by the Escape question.
    EXPECT_TRUE(prompt.allAnswersUsed());
}

TEST_F(ItemEditorTest, LeavingWithChangedFieldsAsksWhetherToTakeThem)
{
    enum class Leave { CancelButton, Escape, TitleBarClose };
    using A = UserPrompt::Answer;
    const struct {
        const char *name;
        Leave leave;
        bool change;
        // The answer the prompt gives. When present, exactly one question is expected.
        std::optional<A> answer; // nullopt: no question
        bool stillOpen;
        bool stored;
    } cases[] = {
        {"Abbrechen with changes: no question", Leave::CancelButton, true, std::nullopt, false, false},
        {"Escape, nothing changed: closes at once", Leave::Escape, false, std::nullopt, false, false},
        {"close, nothing changed", Leave::TitleBarClose, false, std::nullopt, false, false},
        {"Escape, Nein", Leave::Escape, true, A::No, false, false},
        {"close, Nein", Leave::TitleBarClose, true, A::No, false, false},
        {"Escape, Ja", Leave::Escape, true, A::Yes, false, true},
        {"close, Ja", Leave::TitleBarClose, true, A::Yes, false, true},
        {"Escape, Abbrechen", Leave::Escape, true, A::Cancel, true, false},
        {"close, Abbrechen", Leave::TitleBarClose, true, A::Cancel, true, false},
    };
    // Each case changes only the CSS template; restoring the original afterwards lets every case
    // start from no CSS template.
    const TTipItem original = *item->item();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            prompt.answer(*c.answer);
        // Counting earlier questions lets each case check for exactly zero or one new question.
        const qsizetype shownBefore = prompt.shown().size();
        bool open = false;
        const bool ok = edit(item, [&](ItemEditor *f) {
            if (c.change)
                child<QComboBox>(f, "ComboBox_CSSTemplate")->setCurrentIndex(1);
            switch (c.leave) {
            case Leave::CancelButton:
                child<QPushButton>(f, "Button_Cancel")->click();
                break;
            case Leave::Escape:
                QTest::keyClick(f, Qt::Key_Escape);
                break;
            case Leave::TitleBarClose:
                f->close();
                break;
            }
            // Read inside the action, before edit's cleanup closes the dialog. With the answer
            // "Abbrechen" the dialog stays open, and the cleanup then closes it without storing.
            open = f->isVisible();
        });
        EXPECT_EQ(open, c.stillOpen);
        EXPECT_EQ(ok, c.stored);
        // The change sets CSS index 1, so a non-null CSS template means the change was stored.
        EXPECT_EQ(item->item()->CSSTemplate != nullptr, c.stored);
        ASSERT_EQ(prompt.shown().size(), shownBefore + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(prompt.shown().back().text, QStringLiteral("Sollen die Änderungen übernommen werden?"));
            EXPECT_EQ(prompt.shown().back().caption, QStringLiteral("Eintrag bearbeiten"));
        }
        document.setItem(item, original);
    }
}

TEST_F(ItemEditorTest, PreviewShowsTheTextWithTheChosenTemplatesAndFollowsTyping)
{
    edit(item, [](ItemEditor *f) {
        auto *preview = f->findChild<EditorPreview *>();
        ASSERT_NE(preview, nullptr);
        auto *browser = child<BrowserView>(f, "WebBrowser");
        const auto pageText = [browser] {
            return runJavaScript(browser->page(), QStringLiteral("document.body.innerHTML")).toString();
        };
        // With AutoFormat on, the CRLF in the stored code becomes <br>.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QStringLiteral("alt<br>zweite")); }, 15000))
            << pageText().toStdString();

        // Typing: the page follows after a pause, without a click.
        QSignalSpy written(preview, &EditorPreview::pageWritten);
        auto *field = child<CodeField>(f, "Memo_Content");
        field->setSelection(Selection::caret(0));
        // Typed at the start of the text; %headline% becomes the item's title "Eintrag", as the
        // next wait expects.
        QTest::keyClicks(field, QStringLiteral("%headline%:"));
        // Nothing is written while typing. Then one single write comes for all eleven keys, after
        // a pause.
        EXPECT_TRUE(written.isEmpty());
        ASSERT_TRUE(written.wait(5000));
        EXPECT_EQ(written.size(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QStringLiteral("Eintrag:alt<br>")); }, 15000))
            << pageText().toStdString();

        // The check box and the template lists rebuild the page at once.
        child<QCheckBox>(f, "CheckBox_AutoFormat")->click();
        // With AutoFormat off, the line break stays a plain newline in the page.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().contains(QStringLiteral("Eintrag:alt\nzweite")); }, 15000))
            << pageText().toStdString();
        child<QComboBox>(f, "ComboBox_HTMLTemplate")->setCurrentIndex(0);
        // With no HTML template the body begins with the item's own text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageText().startsWith(QStringLiteral("Eintrag:alt")); }, 15000))
            << pageText().toStdString();
    });
}

TEST_F(ItemEditorTest, SettingsReachTheWindowAndComeBack)
{
    Settings in;
    in.F2_Wrap = true;
    in.F2_RightArea = 250;
    in.F2_Width = 900;
    in.F2_Height = 560;
    in.F2_Maximized = false;
    // Applied before EditItem, so the window opens with these values.
    editor.applySettings(in);
    int rightWidth = 0;
    edit(item, [&rightWidth](ItemEditor *f) {
        EXPECT_TRUE(child<QToolButton>(f, "ToolButton_WantWrap")->isChecked());
        EXPECT_TRUE(child<CodeField>(f, "Memo_Content")->wraps());
        EXPECT_EQ(f->size(), QSize(900, 560));
        EXPECT_EQ(child<QWidget>(f, "Panel_RightArea")->width(), 250);
        // A drag never makes the code side narrower than its minimum.
        auto *splitter = child<QSplitter>(f, "Splitter");
        // A drag that tries to shrink the code side to 10 px.
        splitter->setSizes({10, splitter->width()});
        EXPECT_GE(child<QWidget>(f, "Panel5")->width(), ItemEditor::MinCodeAreaWidth);
        // The new right width has to differ from 250; otherwise a storeSettings that only returned
        // the applied value would pass.
        splitter->setSizes({600, 280});
        rightWidth = child<QWidget>(f, "Panel_RightArea")->width();
    });
    Settings out;
    // Read after the dialog closed, so the values are what the window had when it closed.
    editor.storeSettings(out);
    EXPECT_TRUE(out.F2_Wrap);
    EXPECT_EQ(out.F2_Width, 900);
    EXPECT_EQ(out.F2_Height, 560);
    EXPECT_FALSE(out.F2_Maximized);
    EXPECT_NE(rightWidth, 250);
    EXPECT_EQ(out.F2_RightArea, rightWidth);
}
