// The display settings of the code fields: the window's texts, its preview, and what OK and
// Cancel do to the fonts and tab stops of the code fields.
#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "editor/display_settings_window.h"
#include "editor/font_colour_dialog.h"
#include "support/german_translation.h"
#include "support/gui_child.h"
#include "support/gui_modal.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

// Answers the font dialog that the window opens next with font.
void whenFontDialog(QFont font, int triesLeft = 500)
{
    // Tries every 10 ms, up to 500 times, to find an open font dialog. The click that opens the
    // dialog waits inside it, so this must be set up first. If no dialog appears, it gives up
    // without failing.
    QTimer::singleShot(10, [font, triesLeft] {
        if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
            dialog->setCurrentFont(font);
            dialog->accept();
        } else if (triesLeft > 0) {
            whenFontDialog(font, triesLeft - 1);
        }
    });
}

class DisplaySettingsTest : public ::testing::Test {
protected:
    // The texts checked below are German, so the translation must be in place before any window
    // exists.
    static void SetUpTestSuite() { ASSERT_TRUE(installGermanTranslation()); }
    void SetUp() override
    {
        // Both fields are attached before each test, so their fonts and tab stops start from
        // look's defaults.
        look.attach(&editorField, CodeFieldSettings::ItemEditorFont);
        look.attach(&templateField, CodeFieldSettings::TemplateManagerFont);
    }
    // Opens the window, lets change act in it, and closes it with the button named close.
    void run(const std::function<void(DisplaySettingsWindow *)> &change, const char *close)
    {
        // A new window each run, built from look, so a later run sees only values that OK applied.
        DisplaySettingsWindow form(look);
        whenModal([&](QWidget *modal) {
            auto *f = qobject_cast<DisplaySettingsWindow *>(modal);
            ASSERT_NE(f, nullptr);
            change(f);
            // The close button ends the form's exec, which returns only then.
            child<QPushButton>(f, close)->click();
        });
        form.exec();
    }
    QFont fontOfSize(int points)
    {
        // Only the size changes; the family and other attributes stay those of the field's font.
        QFont f = editorField.font();
        f.setPointSize(points);
        return f;
    }

    CodeFieldSettings look;
    CodeField editorField;
    CodeField templateField;
};

} // namespace

TEST_F(DisplaySettingsTest, TextsAndThePreview)
{
    run([this](DisplaySettingsWindow *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Anzeigeeigenschaften"));
        auto *track = child<QSlider>(f, "TrackBar_TabStopPosition");
        EXPECT_EQ(track->minimum(), 1);
        EXPECT_EQ(track->maximum(), 81);
        EXPECT_EQ(track->tickInterval(), 5);
        // The slider runs from 1 to 81 with a tick every 5 and starts at the default of 12 units.
        EXPECT_EQ(track->value(), 12);
        EXPECT_EQ(child<QLabel>(f, "Label_TabStopPosition")->text(), QStringLiteral("12"));
        EXPECT_EQ(child<QLabel>(f, "Label2")->text(), QStringLiteral("Im Bearbeitungsfenster der Einträge:"));
        EXPECT_EQ(child<QLabel>(f, "Label4")->text(), QStringLiteral("Im Bearbeitungsfenster der Vorlagen:"));
        EXPECT_EQ(child<QPushButton>(f, "Button_ChangeF2Font")->text(), QStringLiteral("Bearbeiten"));
        EXPECT_EQ(child<QPushButton>(f, "Button_Cancel")->text(), QStringLiteral("Ab&brechen"));
        const QString font1 = child<QLabel>(f, "Label_Font1")->text();
        EXPECT_TRUE(font1.endsWith(QStringLiteral(", 8 Punkte"))) << font1.toStdString();
        // The label's text is the settings' own description of the item editor's font.
        EXPECT_EQ(font1, CodeFieldSettings::describe(look.font(CodeFieldSettings::ItemEditorFont)));

        auto *preview = child<CodeField>(f, "Memo_TabPreview");
        EXPECT_TRUE(preview->isReadOnly());
        const QStringList lines = preview->toPlainText().split(u'\n');
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[0], QStringLiteral("Tab _0 _1 _2 _3 _4 _5 _6 _7 _8 _9 "));
        EXPECT_EQ(lines[1], QStringLiteral("\tTab _1 _2 _3 _4 _5 _6 _7 _8 _9 _0"));
        // Line n starts with n tabs, and its markers count on from n modulo 10, so each marker
        // shows where a tab stop falls.
        EXPECT_EQ(lines[4], QStringLiteral("\t\t\t\tTab _4 _5 _6 _7 _8 _9 _0 _1 _2 _3"));
        track->setValue(81);
        EXPECT_EQ(child<QLabel>(f, "Label_TabStopPosition")->text(), QStringLiteral("81"));
        // Moving the slider updates the label and the preview at once.
        EXPECT_EQ(preview->tabStopUnits(), 81);
    }, "Button_Cancel");
}

TEST_F(DisplaySettingsTest, OkAppliesTheDistanceAndBothFontsToEveryField)
{
    run([this](DisplaySettingsWindow *f) {
        child<QSlider>(f, "TrackBar_TabStopPosition")->setValue(30);
        whenFontDialog(fontOfSize(11));
        child<QPushButton>(f, "Button_ChangeF2Font")->click();
        // The label follows the chosen font while the window is still open.
        EXPECT_TRUE(child<QLabel>(f, "Label_Font1")->text().endsWith(QStringLiteral(", 11 Punkte")));
        auto *preview = child<CodeField>(f, "Memo_TabPreview");
        EXPECT_EQ(preview->font().pointSize(), 11);
        whenFontDialog(fontOfSize(15));
        child<QPushButton>(f, "Button_ChangeF3Font")->click();
        EXPECT_TRUE(child<QLabel>(f, "Label_Font2")->text().endsWith(QStringLiteral(", 15 Punkte")));
        // The preview always shows the item editor's font.
        EXPECT_EQ(preview->font().pointSize(), 11);
        // Nothing reaches the fields before OK.
        EXPECT_EQ(editorField.font().pointSize(), 8);
    }, "Button_OK");
    // After OK the new distance is in look and in both fields, and each field has its own font.
    EXPECT_EQ(look.tabStop(), 30);
    EXPECT_EQ(editorField.font().pointSize(), 11);
    EXPECT_EQ(editorField.tabStopUnits(), 30);
    EXPECT_EQ(templateField.font().pointSize(), 15);
    EXPECT_EQ(templateField.tabStopUnits(), 30);
}

TEST_F(DisplaySettingsTest, CancelLeavesDistanceAndFonts)
{
    run([this](DisplaySettingsWindow *f) {
        child<QSlider>(f, "TrackBar_TabStopPosition")->setValue(2);
        whenFontDialog(fontOfSize(20));
        child<QPushButton>(f, "Button_ChangeF2Font")->click();
        whenFontDialog(fontOfSize(21));
        child<QPushButton>(f, "Button_ChangeF3Font")->click();
    }, "Button_Cancel");
    // After Cancel, look and both fields keep the default 12 units and 8 points, though both
    // dialogs were accepted.
    EXPECT_EQ(look.tabStop(), 12);
    EXPECT_EQ(editorField.font().pointSize(), 8);
    EXPECT_EQ(templateField.font().pointSize(), 8);
    EXPECT_EQ(editorField.tabStopUnits(), 12);

    // The next showing starts from the applied values again.
    run([](DisplaySettingsWindow *f) {
        // The second showing begins at 12 again, not at the 2 that Cancel dropped.
        EXPECT_EQ(child<QSlider>(f, "TrackBar_TabStopPosition")->value(), 12);
        EXPECT_TRUE(child<QLabel>(f, "Label_Font2")->text().endsWith(QStringLiteral(", 8 Punkte")));
    }, "Button_Cancel");
}

// The font dialog offers the font's colour as the settings keep it, and names the styles in
// German while it still finds the font by the style's own name.
TEST_F(DisplaySettingsTest, TheFontDialogOffersTheColourAndGermanStyleNames)
{
    // In 0xBBGGRR form this colour is 0xC08012, which is what look keeps below.
    const QColor chosen(0x12, 0x80, 0xC0);
    QStringList shownStyles;
    QString colourDialogTitle;
    run([&](DisplaySettingsWindow *f) {
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<FontColourDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            // A family whose styles have names of their own (the aliases get Qt's).
            dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
            // The list whose entries are the styles of the family.
            QListView *styles = nullptr;
            // The style list is the one whose model holds exactly one entry Bold.
            for (QListView *list : dialog->findChildren<QListView *>())
                if (list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Bold", 1,
                                         Qt::MatchExactly).size() == 1)
                    styles = list;
            ASSERT_NE(styles, nullptr);
            const auto *delegate = qobject_cast<QStyledItemDelegate *>(styles->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            int bold = -1;
            for (int row = 0; row < styles->model()->rowCount(); ++row) {
                const QModelIndex index = styles->model()->index(row, 0);
                // The delegate's display text is what the user sees, while the model's data keeps
                // the English name.
                shownStyles << delegate->displayText(index.data(), QLocale());
                if (index.data().toString() == QStringLiteral("Bold"))
                    bold = row;
            }
            // Bold is chosen by its English data, so the dialog finds the font by the style's own
            // name.
            styles->setCurrentIndex(styles->model()->index(bold, 0));

            // Set up before the click, since the colour dialog blocks until it is answered.
            whenModal([&](QWidget *colourModal) {
                auto *colours = qobject_cast<QColorDialog *>(colourModal);
                ASSERT_NE(colours, nullptr);
                colourDialogTitle = colours->windowTitle();
                colours->setCurrentColor(chosen);
                colours->accept();
            });
            child<QPushButton>(dialog, "Button_Colour")->click();
            // The dialog keeps the colour chosen in the colour dialog.
            EXPECT_EQ(dialog->colour(), chosen);
            dialog->accept();
        });
        child<QPushButton>(f, "Button_ChangeF2Font")->click();
    }, "Button_OK");
    EXPECT_TRUE(shownStyles.contains(QStringLiteral("Fett"))) << shownStyles.join(',').toStdString();
    EXPECT_TRUE(shownStyles.contains(QStringLiteral("Normal"))) << shownStyles.join(',').toStdString();
    EXPECT_FALSE(shownStyles.contains(QStringLiteral("Bold")));
    EXPECT_EQ(colourDialogTitle, QStringLiteral("Farbe"));
    EXPECT_TRUE(editorField.font().bold());
    EXPECT_EQ(editorField.palette().color(QPalette::Text), chosen);
    // The colour red 0x12, green 0x80, blue 0xC0 is kept with blue in the high byte, 0xC08012.
    EXPECT_EQ(look.colour(CodeFieldSettings::ItemEditorFont), 0xC08012);
    // Only the item editor's colour changed.
    EXPECT_NE(templateField.palette().color(QPalette::Text), chosen);
}

TEST(FontColourDialog, StyleNamesInGerman)
{
    // The translation supplies the German style names.
    ASSERT_TRUE(installGermanTranslation());
    const struct {
        const char *style;
        const char *german;
    } cases[] = {
        {"Bold", "Fett"},          {"Regular", "Normal"},     {"Book", "Normal"},
        {"Bold Oblique", "Fett Schräggestellt"}, {"Demi Bold", "Halbfett"},
        {"Italic", "Kursiv"},      {"Condensed Bold", "Condensed Fett"},
        {"ExtraLight", "Sehr dünn"}, {"SemiBold", "Halbfett"},
    };
    // Book and Regular both become Normal. In compound names each known word is translated and
    // Condensed is kept, as in Condensed Fett.
    for (const auto &c : cases)
        EXPECT_EQ(FontColourDialog::germanStyleName(QString::fromUtf8(c.style)),
                  QString::fromUtf8(c.german))
            << c.style;
}
