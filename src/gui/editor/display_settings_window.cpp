/*
 * Offers a dialog for the tab-stop distance and the two code-field fonts with their colours, and
 * edits copies kept in the dialog until OK. Each show made by the program reloads these copies
 * from the shared CodeFieldSettings, so edits from an earlier opening that ended without OK are
 * gone. The slider drives a read-only preview field. The two edit buttons open a font and colour
 * dialog for index 0 (item editor) or 1 (template manager). OK hands the fonts, colours and slider
 * value to CodeFieldSettings::apply, which restyles every attached field.
 */
#include "editor/display_settings_window.h"

#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "editor/font_colour_dialog.h"
#include "support/dialog_buttons.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QVBoxLayout>

namespace lexora {

namespace {

// These are the slider limits. The chosen value goes to the preview's setTabStopUnits and, through
// apply, to every field.
constexpr int kMinTabStop = 1;
constexpr int kMaxTabStop = 81;

// Each helper creates a child of parent with an object name, so the widget is deleted with the
// dialog and can be found by that name.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

QString DisplaySettingsWindow::previewText()
{
    QStringList lines;
    for (int k = 0; k < 5; ++k) {
        QString line = QString(k, u'\t') + QStringLiteral("Tab");
        for (int j = 0; j < 10; ++j)
            line += QStringLiteral(" _") + QString::number((k + j) % 10);
        lines << line;
    }
    // The first sample line ends with a blank, as it always has.
    lines[0] += u' ';
    return lines.join(u'\n');
}

DisplaySettingsWindow::DisplaySettingsWindow(CodeFieldSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Anzeigeeigenschaften"));

    auto *groupBox1 = new QGroupBox(QStringLiteral("Tabstopp-Abstand"), this);
    groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    TrackBar_TabStopPosition = new QSlider(Qt::Horizontal, groupBox1);
    TrackBar_TabStopPosition->setObjectName(QStringLiteral("TrackBar_TabStopPosition"));
    // The slider shows no text of its own, so screen readers get the group's title.
    TrackBar_TabStopPosition->setAccessibleName(groupBox1->title());
    TrackBar_TabStopPosition->setRange(kMinTabStop, kMaxTabStop);
    TrackBar_TabStopPosition->setTickInterval(5);
    TrackBar_TabStopPosition->setTickPosition(QSlider::TicksBelow);
    Label_TabStopPosition = addLabel(groupBox1, "Label_TabStopPosition", {});
    Label_TabStopPosition->setAlignment(Qt::AlignCenter);
    QLabel *label1 = addLabel(groupBox1, "Label1", QStringLiteral("Vorschau:"));
    Memo_TabPreview = new CodeField(groupBox1);
    Memo_TabPreview->setObjectName(QStringLiteral("Memo_TabPreview"));
    Memo_TabPreview->setAccessibleName(QStringLiteral("Vorschau"));
    Memo_TabPreview->setReadOnly(true);
    Memo_TabPreview->setPlainText(previewText());
    label1->setBuddy(Memo_TabPreview);
    // Five lines of the usual font and the scroll bar; a larger font scrolls.
    Memo_TabPreview->setFixedHeight(100);
    auto *tabLayout = new QVBoxLayout(groupBox1);
    tabLayout->addWidget(TrackBar_TabStopPosition);
    tabLayout->addWidget(Label_TabStopPosition);
    tabLayout->addWidget(label1);
    tabLayout->addWidget(Memo_TabPreview, 1);

    auto *groupBox2 = new QGroupBox(QStringLiteral("Schriftarten"), this);
    groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    QLabel *label2 =
        addLabel(groupBox2, "Label2", QStringLiteral("Im Bearbeitungsfenster der Einträge:"));
    Label_Font1 = addLabel(groupBox2, "Label_Font1", {});
    Button_ChangeF2Font = addButton(groupBox2, "Button_ChangeF2Font", QStringLiteral("Bearbeiten"));
    // Both buttons read "Bearbeiten". The description tells which field each one changes.
    Button_ChangeF2Font->setAccessibleDescription(label2->text());
    auto *separator = new QFrame(groupBox2);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    QLabel *label4 =
        addLabel(groupBox2, "Label4", QStringLiteral("Im Bearbeitungsfenster der Vorlagen:"));
    Label_Font2 = addLabel(groupBox2, "Label_Font2", {});
    Button_ChangeF3Font = addButton(groupBox2, "Button_ChangeF3Font", QStringLiteral("Bearbeiten"));
    Button_ChangeF3Font->setAccessibleDescription(label4->text());
    auto *fontLayout = new QGridLayout(groupBox2);
    fontLayout->addWidget(label2, 0, 0, 1, 2);
    fontLayout->addWidget(Label_Font1, 1, 0);
    fontLayout->addWidget(Button_ChangeF2Font, 1, 1);
    fontLayout->addWidget(separator, 2, 0, 1, 2);
    fontLayout->addWidget(label4, 3, 0, 1, 2);
    fontLayout->addWidget(Label_Font2, 4, 0);
    fontLayout->addWidget(Button_ChangeF3Font, 4, 1);
    fontLayout->setColumnStretch(0, 1);
    // The empty sixth row takes any spare height, which keeps the font rows at the top of the
    // group.
    fontLayout->setRowStretch(5, 1);

    const DialogButtons buttons = makeDialogButtons(this);
    Button_OK = buttons.accept;
    Button_Cancel = buttons.cancel;

    auto *groups = new QHBoxLayout;
    groups->addWidget(groupBox1, 1);
    groups->addWidget(groupBox2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons.row);
    // A fixed dialog of its documented size, or larger where the fonts ask for more room.
    setFixedSize(layout->sizeHint().expandedTo(QSize(641, 258)));

    connect(TrackBar_TabStopPosition, &QSlider::valueChanged, this,
            &DisplaySettingsWindow::TrackBar_TabStopPositionChange);
    // Index 0 is the item editor's font and 1 the template manager's, matching the order of the
    // arrays that apply() takes.
    connect(Button_ChangeF2Font, &QPushButton::clicked, this, [this] { Button_ChangeFontClick(0); });
    connect(Button_ChangeF3Font, &QPushButton::clicked, this, [this] { Button_ChangeFontClick(1); });
    connect(Button_OK, &QPushButton::clicked, this, &DisplaySettingsWindow::Button_OKClick);
}

void DisplaySettingsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window.
    // Skipping them keeps unsaved edits instead of reloading the copies.
    if (event->spontaneous())
        return;
    m_fonts = {m_settings.font(CodeFieldSettings::ItemEditorFont),
               m_settings.font(CodeFieldSettings::TemplateManagerFont)};
    m_colours = {m_settings.colour(CodeFieldSettings::ItemEditorFont),
                 m_settings.colour(CodeFieldSettings::TemplateManagerFont)};
    showFonts();
    Memo_TabPreview->setFont(m_fonts[0]);
    // The change step runs even when the position stays the same.
    const QSignalBlocker block(TrackBar_TabStopPosition);
    TrackBar_TabStopPosition->setValue(m_settings.tabStop());
    // The signal is blocked, so this direct call updates the label and preview once. A stored
    // value outside 1..81 is clamped by the slider, and the clamped value is what is shown.
    TrackBar_TabStopPositionChange(TrackBar_TabStopPosition->value());
    Button_OK->setFocus();
}

void DisplaySettingsWindow::showFonts()
{
    Label_Font1->setText(CodeFieldSettings::describe(m_fonts[0]));
    Label_Font2->setText(CodeFieldSettings::describe(m_fonts[1]));
}

void DisplaySettingsWindow::TrackBar_TabStopPositionChange(int position)
{
    Label_TabStopPosition->setText(QString::number(position));
    // Only the preview follows the slider. The attached fields get the value at OK.
    Memo_TabPreview->setTabStopUnits(position);
}

void DisplaySettingsWindow::Button_ChangeFontClick(int font)
{
    // font is 0 or 1, as given by the two button connections.
    const std::size_t index = std::size_t(font);
    FontColourDialog dialog(m_fonts[index], CodeFieldSettings::shownColour(m_colours[index]), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_fonts[index] = dialog.selectedFont();
    // Without a colour choice the stored colour stays, including a negative system colour that
    // storedColour could never produce.
    if (dialog.colourChosen())
        m_colours[index] = CodeFieldSettings::storedColour(dialog.colour());
    showFonts();
    if (font == 0)
        Memo_TabPreview->setFont(m_fonts[0]); // the field sets its tab stops again
}

void DisplaySettingsWindow::Button_OKClick()
{
    // The fonts, colours and tab stop go over together in one apply(), so every attached field is
    // restyled once and changed() is emitted once.
    m_settings.apply(m_fonts, m_colours, TrackBar_TabStopPosition->value());
    accept();
}

} // namespace lexora
