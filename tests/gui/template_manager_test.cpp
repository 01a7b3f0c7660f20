// The template manager in the running program: opened from its menu entry, the name check in the
// warning balloon, a new template, a rename that rewrites the items, the CSS tab and a delete.
#include "templates/template_manager.h"

#include "app/window_manager.h"
#include "codefield/code_field.h"
#include "database/win1252.h"
#include "help/balloon_help.h"
#include "help/balloons.h"
#include "support/gui_main_window.h"
#include "support/gui_modal.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace lexora;
using namespace lexora::test;

namespace {

// The helpers find templates by the text shown in the list, never by fixed positions. Tests can
// then name templates without knowing how the model orders them.
class TemplateManagerTest : public MainWindowTest {
protected:
    // Reads the display text of column 0 for every row, in model order. On the CSS tab the same
    // view shows the CSS list, so this returns CSS names there.
    QStringList rows(const TemplateManager &form) const
    {
        QStringList out;
        const QAbstractItemModel *model = form.ListView_Templates->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out.append(model->index(r, 0).data().toString());
        return out;
    }
    // Gives the position of the name in rows(), or -1 when it is absent. The cast narrows the
    // qsizetype that indexOf returns.
    int row(const TemplateManager &form, const char *name) const { return int(rows(form).indexOf(name)); }
    // Clicks the centre of the row's visual rectangle in the viewport. The selection therefore
    // goes through the view's own mouse handling, as a user's click would.
    void clickRow(TemplateManager &form, const char *name)
    {
        const QModelIndex index = form.ListView_Templates->model()->index(row(form, name), 0);
        // An absent name gives row -1 and so an invalid index. The assertion prints the name and
        // returns from this helper only, not from the calling test.
        ASSERT_TRUE(index.isValid()) << name;
        QTest::mouseClick(form.ListView_Templates->viewport(), Qt::LeftButton, {},
                          form.ListView_Templates->visualRect(index).center());
    }
    // Converts the selected template's Windows-1252 name to a QString. It returns an empty string
    // when the form reports no selection.
    QString selected(const TemplateManager &form) const
    {
        const TTemplate *tmpl = form.selectedTemplate();
        return tmpl ? win1252::toUnicode(tmpl->Name) : QString();
    }
};

TEST_F(TemplateManagerTest, TheMenuEntryOpensIt)
{
    start();
    QAction *command = window->command("MenuItem_Templates");
    ASSERT_TRUE(command->isEnabled());
    // Set inside the handler so that, once trigger() has returned, the test can compare the modal
    // widget with the application's template manager.
    QWidget *shown = nullptr;
    // The handler runs while the dialog is modal and clicks Close. Without it, trigger() would not
    // return.
    whenModal([&](QWidget *modal) {
        shown = modal;
        QTest::mouseClick(static_cast<TemplateManager *>(modal)->Button_Close, Qt::LeftButton);
    });
    command->trigger();
    EXPECT_EQ(shown, &app->templateManager());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("HTML- und CSS-Vorlagen"));
}

// A description longer than its field, once saved and selected again, is shown from its first
// character and not scrolled to its end.
TEST_F(TemplateManagerTest, ALongNameAndDescriptionShowTheirBeginning)
{
    start();
    TemplateManager &form = app->templateManager();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Takes whatever template is second in the list and copies its name to UTF-8. The char pointer
    // stays valid for both clickRow calls while second lives.
    const QByteArray second = rows(form).at(1).toUtf8();
    clickRow(form, second.constData());
    form.Edit_Description->setText(QStringLiteral("Eine Beschreibung, die weit länger ist als das "
                                                  "Feld, in dem sie steht, und dann noch weiter geht"));
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    // Moving to "HTML #1" and back reloads the fields from the saved template. That reload is the
    // step whose cursor positions are checked.
    clickRow(form, "HTML #1");
    clickRow(form, second.constData());
    ASSERT_TRUE(form.Edit_Description->text().startsWith(QStringLiteral("Eine Beschreibung")));
    // A cursor position of 0 in both fields means each line edit shows the start of its text.
    EXPECT_EQ(form.Edit_Description->cursorPosition(), 0);
    EXPECT_EQ(form.Edit_Name->cursorPosition(), 0);
    form.hide();
}

TEST_F(TemplateManagerTest, NewSaveRenameAndDeleteThroughTheWindow)
{
    start();
    // The standard template database: five HTML templates, "HTML #1" the default, and "CSS #1".
    Node *item = addItem(nullptr, "Eintrag", "%>xhtml%HTML #1>innen%<xhtml% %xcss%CSS #1>");
    TemplateManager &form = app->templateManager();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList html = rows(form);
    // The list has one row per HTML template in the database.
    ASSERT_EQ(html.size(), int(db().HTMLTemplates.size()));
    EXPECT_EQ(form.TabControl->currentIndex(), 0);
    EXPECT_TRUE(form.ToolBar->isVisible());
    EXPECT_EQ(form.ToolBar->findChild<QToolButton *>(QStringLiteral("ToolButton_Tag"))->text(),
              QStringLiteral("<html>"));
    // Only the default template is drawn in bold. Row 0 is not "HTML #1", so its font is checked
    // to be normal.
    const QModelIndex defaultRow = form.ListView_Templates->model()->index(row(form, "HTML #1"), 0);
    EXPECT_TRUE(defaultRow.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(form.ListView_Templates->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // When the form opens nothing is selected, so delete is disabled.
    EXPECT_FALSE(form.Button_Del->isEnabled());
    EXPECT_FALSE(form.CheckBox_Default->isChecked()) << "the list has templates";

    // Nothing entered: the balloon at the name, nothing saved.
    QTest::mouseClick(form.Button_New, Qt::LeftButton);
    // Saving with an empty name leaves the list as it was and shows the shared warning balloon at
    // the name field.
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    // The balloon belongs to the application's balloons, not to the form. It is checked again
    // after the next refused save.
    TQZBalloonHelp &warning = *app->balloons().BalloonWarning;
    EXPECT_TRUE(warning.isVisible());
    EXPECT_EQ(warning.tipControl(), form.Edit_Name);
    EXPECT_EQ(warning.Text, QStringLiteral("Sie müssen einen Namen für die Vorlage eingeben."));
    EXPECT_EQ(rows(form), html);

    // A taken name: refused the same way, the fields keep what was typed.
    QTest::keyClicks(form.Edit_Name, QStringLiteral("Code #1"));
    // "Code #1" already names an HTML template, so the save is refused with the second message.
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    EXPECT_EQ(warning.Text,
              QStringLiteral("Der Name \"Code #1\" ist bereits von einer anderen Vorlage belegt."));
    EXPECT_EQ(form.Edit_Name->text(), QStringLiteral("Code #1"));

    // A new template, saved with the keyboard's default button.
    form.Edit_Name->clear();
    QTest::keyClicks(form.Edit_Name, QStringLiteral("Rahmen"));
    QTest::keyClicks(form.Edit_Description, QStringLiteral("Ein Kasten"));
    QTest::keyClicks(form.Memo_Content, QStringLiteral("<div>%text%</div>"));
    // Return in the name field activates the dialog's default button. The result shows that this
    // button saves.
    QTest::keyClick(form.Edit_Name, Qt::Key_Return);
    // Finding "Rahmen" through the database, not the list, proves the save reached the template
    // data.
    const TTemplate *rahmen = db().FindTemplate(HtmlTemplates, "Rahmen");
    ASSERT_NE(rahmen, nullptr);
    EXPECT_EQ(rahmen->Code, Text("<div>%text%</div>"));
    EXPECT_EQ(rahmen->Description, Text("Ein Kasten"));
    EXPECT_EQ(selected(form), QStringLiteral("Rahmen"));
    EXPECT_TRUE(form.Button_Del->isEnabled());
    // Saving a template marks the document as changed.
    EXPECT_TRUE(doc().isModified());

    // Renaming the default rewrites the item's reference and keeps it the default.
    clickRow(form, "HTML #1");
    // The checkbox shows whether the selected template is the current default.
    EXPECT_TRUE(form.CheckBox_Default->isChecked());
    form.Edit_Name->setText(QStringLiteral("Seite"));
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    // Only the name inside the HTML reference in the item's code is rewritten. The CSS reference
    // keeps "CSS #1".
    EXPECT_EQ(item->item()->Code, Text("%>xhtml%Seite>innen%<xhtml% %xcss%CSS #1>"));
    // The default is the same template object under its new name, so the lookup by the new name
    // must return the default.
    EXPECT_EQ(db().DefaultHTMLTemplate, db().FindTemplate(HtmlTemplates, "Seite"));
    EXPECT_EQ(selected(form), QStringLiteral("Seite"));
    EXPECT_EQ(form.Edit_Name->text(), QStringLiteral("Seite"));

    // The CSS tab: no tool bar; deleting its only template, the default, leaves the items none
    // and an empty list whose next template is offered as default.
    form.TabControl->setCurrentIndex(1);
    // Changing tabs clears the fields and hides both the tag tool bar and any balloon. The name
    // stays empty until a CSS row is clicked.
    EXPECT_FALSE(form.ToolBar->isVisible());
    EXPECT_FALSE(warning.isVisible());
    EXPECT_EQ(rows(form), QStringList{"CSS #1"});
    EXPECT_TRUE(form.Edit_Name->text().isEmpty());
    clickRow(form, "CSS #1");
    EXPECT_EQ(form.Edit_Name->text(), QStringLiteral("CSS #1"));
    // Deleting clears every pointer to the template: the item's CSS template and the database's
    // CSS default.
    QTest::mouseClick(form.Button_Del, Qt::LeftButton);
    EXPECT_TRUE(rows(form).isEmpty());
    EXPECT_EQ(item->item()->CSSTemplate, nullptr);
    EXPECT_EQ(db().DefaultCSSTemplate, nullptr);
    EXPECT_TRUE(form.Edit_Name->text().isEmpty());
    EXPECT_TRUE(form.CheckBox_Default->isChecked());
    EXPECT_FALSE(form.Button_Del->isEnabled());
    form.close();
}

} // namespace

// Each row edits "Code #1", or leaves it unchanged, and then leaves it one way. The scripted
// answer decides whether the fields go and whether the edit is saved.
TEST_F(TemplateManagerTest, ChangedFieldsAreAskedAboutBeforeTheyWouldGo)
{
    start();
    TemplateManager &form = app->templateManager();
    using A = UserPrompt::Answer;
    enum class Leave { OtherTemplate, OtherTab, New, Escape, CloseButton };
    const struct {
        const char *name;
        Leave leave;
        std::optional<A> answer; // nullopt: nothing was changed, nothing is asked
        bool left;               // the fields or the window went on
        // Tells whether the changed description reached the database.
        bool saved;
    } cases[] = {
        {"another template, nothing changed", Leave::OtherTemplate, std::nullopt, true, false},
        {"another template, Ja", Leave::OtherTemplate, A::Yes, true, true},
        {"another template, Nein", Leave::OtherTemplate, A::No, true, false},
        {"another template, Abbrechen", Leave::OtherTemplate, A::Cancel, false, false},
        {"the CSS tab, Ja", Leave::OtherTab, A::Yes, true, true},
        {"the CSS tab, Abbrechen", Leave::OtherTab, A::Cancel, false, false},
        {"Neu, Nein", Leave::New, A::No, true, false},
        {"Neu, Abbrechen", Leave::New, A::Cancel, false, false},
        {"Escape, nothing changed", Leave::Escape, std::nullopt, true, false},
        {"Escape, Ja", Leave::Escape, A::Yes, true, true},
        {"Escape, Abbrechen", Leave::Escape, A::Cancel, false, false},
        {"Schließen, Nein", Leave::CloseButton, A::No, true, false},
    };
    // Each pass shows the form and selects "Code #1". The end of the pass undoes any save and
    // hides the form, so no case sees the one before it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        clickRow(form, "Code #1");
        ASSERT_EQ(selected(form), QStringLiteral("Code #1"));
        // The count before the case lets the test check that exactly one question was asked after
        // an edit and none without one.
        const qsizetype shownBefore = prompt.shown().size();
        if (c.answer) {
            // The answer is queued before anything can ask, so the question raised by leaving
            // takes it.
            prompt.answer(*c.answer);
            form.Edit_Description->setText(QStringLiteral("geändert"));
        }
        switch (c.leave) {
        case Leave::OtherTemplate:
            // ".Code #2" is a second HTML template. On Abbrechen the selection must stay on "Code
            // #1".
            clickRow(form, ".Code #2");
            EXPECT_EQ(selected(form), c.left ? QStringLiteral(".Code #2") : QStringLiteral("Code #1"));
            break;
        case Leave::OtherTab:
            // The template kinds serve as tab indexes: CssTemplates is the CSS tab and
            // HtmlTemplates the HTML tab.
            form.TabControl->setCurrentIndex(CssTemplates);
            EXPECT_EQ(form.TabControl->currentIndex(), c.left ? CssTemplates : HtmlTemplates);
            break;
        case Leave::New:
            QTest::mouseClick(form.Button_New, Qt::LeftButton);
            // Neu empties the name only when the fields are actually given up.
            EXPECT_EQ(form.Edit_Name->text().isEmpty(), c.left);
            break;
        case Leave::Escape:
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_EQ(form.isVisible(), !c.left);
            break;
        case Leave::CloseButton:
            QTest::mouseClick(form.Button_Close, Qt::LeftButton);
            EXPECT_EQ(form.isVisible(), !c.left);
            break;
        }
        if (!c.left) {
            EXPECT_EQ(form.Edit_Description->text(), QStringLiteral("geändert")) << "the typing stays";
        }
        const TTemplate *edited = db().FindTemplate(HtmlTemplates, "Code #1");
        ASSERT_NE(edited, nullptr);
        // The stored description is compared in the database's own byte form. Only a Yes answer
        // may have saved it.
        EXPECT_EQ(edited->Description == "ge\xE4ndert", c.saved);
        ASSERT_EQ(prompt.shown().size(), shownBefore + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(prompt.shown().back().text, QStringLiteral("Sollen die Änderungen übernommen werden?"));
            EXPECT_EQ(prompt.shown().back().caption, QStringLiteral("HTML- und CSS-Vorlagen"));
        }
        // Undo restores the original description of "Code #1" before the next case.
        if (c.saved)
            doc().undo();
        // The qualified call skips any reject override in TemplateManager. Changed fields left by
        // a Abbrechen case are then dropped without being asked about.
        form.QDialog::reject();
    }
}
