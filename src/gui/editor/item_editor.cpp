/*
 * A modal dialog for editing one item's HTML code, with a live preview beside it. EditItem loads
 * the node's code, templates and line-break option into the widgets, asks the preview for a first
 * page and runs the dialog. The preview reads its inputs from those same widgets through the
 * snapshot lambda. OK writes the fields back through the document and accepts. Escape and closing
 * the window go through reject, which offers to keep unsaved changes, while the Cancel button
 * drops them. done ends the preview, records the window state and lets go of the node.
 * applySettings and storeSettings carry size, wrap and splitter width to and from Settings.
 */
#include "editor/item_editor.h"

#include "browser/browser_view.h"
#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "codefield/code_tool_bar.h"
#include "database/win1252.h"
#include "document/document.h"
#include "editor/editor_preview.h"
#include "settings/settings.h"
#include "support/changed_fields.h"
#include "support/named.h"
#include "support/status_tips_to_bar.h"
#include "text/today.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lexora {

namespace {

// Starting size only; applySettings resizes to the stored size.
constexpr int kWidth = 681;
constexpr int kHeight = 452;

// A section heading: Arial at 1.6 times the label's default point size, e.g. 9 pt becomes 14.4 pt.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSizeF(font.pointSizeF() * 1.6);
    label->setFont(font);
    return label;
}

} // namespace

ItemEditor::ItemEditor(Document &document, CodeMenus &menus, CodeFieldSettings &look, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Eintrag bearbeiten"));
    setSizeGripEnabled(true);
    createComponents(menus);
    // Registers the field with the display settings under the item editor's font, so that font is
    // applied to it.
    look.attach(Memo_Content, CodeFieldSettings::ItemEditorFont);
    resize(kWidth, kHeight);

    m_preview = new EditorPreview(
        m_document.database(), *WebBrowser,
        [this] {
            // Once done has cleared m_node, this returns a request without a node, and refresh
            // skips it.
            EditorPreview::Request request;
            if (!m_node)
                return request;
            // An unchanged field hands over the item's code as stored; an edited one hands over
            // its displayed text, which the worker turns into code with codeFromField.
            if (Memo_Content->isModified())
                request.fieldText = Memo_Content->fieldText();
            else
                request.code = Memo_Content->code();
            request.templates = {chosenTemplate(ComboBox_HTMLTemplate, HtmlTemplates),
                                 chosenTemplate(ComboBox_CSSTemplate, CssTemplates)};
            request.node = m_node;
            request.item = m_node->item();
            request.autoFormat = CheckBox_AutoFormat->isChecked();
            return request;
        },
        this);
    // Typing waits for the pause. The button, the check box and the template boxes ask for a page
    // at once.
    connect(Memo_Content, &QPlainTextEdit::textChanged, m_preview, &EditorPreview::textChanged);
    connect(Button_UpdatePreview, &QPushButton::clicked, m_preview, &EditorPreview::refresh);
    connect(CheckBox_AutoFormat, &QCheckBox::clicked, m_preview, &EditorPreview::refresh);
    for (QComboBox *box : {ComboBox_HTMLTemplate, ComboBox_CSSTemplate})
        connect(box, &QComboBox::currentIndexChanged, m_preview, &EditorPreview::refresh);
    connect(Button_OK, &QPushButton::clicked, this, &ItemEditor::Button_OKClick);
    // "Abbrechen" says what it does: the changes go without a question.
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // Remembers the width the user dragged the preview to, so that showEvent restores it next
    // time.
    connect(Splitter, &QSplitter::splitterMoved, this,
            [this] { m_rightAreaWidth = Panel_RightArea->width(); });
    // The editor is modal, so nothing removes its item meanwhile; should it happen all the same,
    // the editor lets go of the node instead of writing into a freed record.
    connect(&m_document, &Document::nodeAboutToBeRemoved, this, [this](Node *node) {
        if (m_node == node)
            QDialog::reject();
    });
    // A replaced database takes every node with it, so an open editor closes without writing.
    connect(&m_document, &Document::databaseAboutToBeReplaced, this, [this] {
        if (m_node)
            QDialog::reject();
    });
}

ItemEditor::~ItemEditor() = default;

void ItemEditor::createComponents(CodeMenus &menus)
{
    Panel5 = named(new QWidget(this), "Panel5");
    // Keeps the code side from being squeezed below its minimum by the splitter.
    Panel5->setMinimumWidth(MinCodeAreaWidth);
    QLabel *panel6 = named(heading(QStringLiteral("HTML-Quelltext"), Panel5), "Panel6");
    ToolBar = menus.createToolBar(Panel5);
    Memo_Content = new CodeField(Panel5);

    auto *panel7 = named(new QWidget(Panel5), "Panel7");
    auto *label1 = named(new QLabel(QStringLiteral("HTML-Vorlage:"), panel7), "Label1");
    ComboBox_HTMLTemplate = named(new QComboBox(panel7), "ComboBox_HTMLTemplate");
    auto *label2 = named(new QLabel(QStringLiteral("CSS-Vorlage:"), panel7), "Label2");
    ComboBox_CSSTemplate = named(new QComboBox(panel7), "ComboBox_CSSTemplate");
    label1->setBuddy(ComboBox_HTMLTemplate);
    label2->setBuddy(ComboBox_CSSTemplate);
    ComboBox_HTMLTemplate->setAccessibleName(QStringLiteral("HTML-Vorlage"));
    ComboBox_CSSTemplate->setAccessibleName(QStringLiteral("CSS-Vorlage"));
    CheckBox_AutoFormat = named(
        new QCheckBox(QStringLiteral("Automatisches Ersetzen der Zeilenumbrüche durch \"<br>\""), panel7),
        "CheckBox_AutoFormat");
    const QString autoFormatHint =
        QStringLiteral("Ausnahme: Steht am Ende einer Zeile das Zeichen \"_\", so wird der "
                       "Zeilenumbruch nicht durch \"<br>\" ersetzt.");
    CheckBox_AutoFormat->setToolTip(autoFormatHint);
    CheckBox_AutoFormat->setStatusTip(autoFormatHint);
    auto *templates = new QGridLayout(panel7);
    templates->setContentsMargins(0, 0, 0, 0);
    templates->addWidget(label1, 0, 0);
    templates->addWidget(ComboBox_HTMLTemplate, 0, 1);
    templates->addWidget(label2, 1, 0);
    templates->addWidget(ComboBox_CSSTemplate, 1, 1);
    templates->addWidget(CheckBox_AutoFormat, 2, 0, 1, 2);
    templates->setColumnStretch(1, 1);

    auto *left = new QVBoxLayout(Panel5);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(panel6);
    left->addWidget(ToolBar);
    left->addWidget(Memo_Content, 1);
    left->addWidget(panel7);
    // Never narrower than the line-break box's caption, which would be cut off.
    Panel5->setMinimumWidth(std::max(MinCodeAreaWidth, left->minimumSize().width()));

    Panel_RightArea = named(new QWidget(this), "Panel_RightArea");
    QLabel *panel2 = named(heading(QStringLiteral("Vorschau"), Panel_RightArea), "Panel2");
    WebBrowser = named(new BrowserView(Panel_RightArea), "WebBrowser");
    WebBrowser->setAccessibleName(QStringLiteral("Vorschau"));
    auto *right = new QVBoxLayout(Panel_RightArea);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(panel2);
    right->addWidget(WebBrowser, 1);

    Splitter = named(new QSplitter(Qt::Horizontal, this), "Splitter");
    Splitter->addWidget(Panel5);
    Splitter->addWidget(Panel_RightArea);
    // Neither side can be dragged shut. Stretch factor 1 on the code side and the default 0 on the
    // preview side mean that resizing the window widens or narrows the code side while the preview
    // keeps its width.
    Splitter->setChildrenCollapsible(false);
    Splitter->setStretchFactor(0, 1);

    auto *panel4 = named(new QWidget(this), "Panel4");
    Button_UpdatePreview =
        named(new QPushButton(QStringLiteral("&Vorschau aktualisieren"), panel4), "Button_UpdatePreview");
    Button_Cancel = named(new QPushButton(QStringLiteral("Ab&brechen"), panel4), "Button_Cancel");
    Button_OK = named(new QPushButton(QStringLiteral("&OK"), panel4), "Button_OK");
    Button_OK->setDefault(true);
    auto *buttons = new QHBoxLayout(panel4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(Button_UpdatePreview);
    buttons->addStretch(1);
    buttons->addWidget(Button_Cancel);
    buttons->addWidget(Button_OK);

    StatusBar = named(new QStatusBar(this), "StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // The status tips of the dialog's widgets, such as the line-break hint, appear in this bar.
    showStatusTipsIn(this, StatusBar);

    auto *layout = new QVBoxLayout(this);
    // No bottom margin, so the status bar sits at the window's lower edge.
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(Splitter, 1);
    layout->addWidget(panel4);
    layout->addWidget(StatusBar);
}

// Returns false without showing anything for a null node or one that is not an item. Otherwise it
// returns true only when the dialog closes with OK.
bool ItemEditor::EditItem(Node *node)
{
    if (!node || !node->isItem())
        return false;
    m_node = node;
    const TTipItem &item = *node->item();
    {
        // Blocks the currentIndexChanged signals while the lists are refilled, so that clear and
        // addItem trigger no refreshes. The single refresh below follows once every field holds
        // the item's values.
        const QSignalBlocker blockHtml(ComboBox_HTMLTemplate);
        const QSignalBlocker blockCss(ComboBox_CSSTemplate);
        fillTemplateList(ComboBox_HTMLTemplate, HtmlTemplates, item.HTMLTemplate);
        fillTemplateList(ComboBox_CSSTemplate, CssTemplates, item.CSSTemplate);
    }
    Memo_Content->setCode(item.Code);
    // Puts the caret at the start of the code.
    Memo_Content->setSelection(Selection::caret(0));
    CheckBox_AutoFormat->setChecked(item.AutoFormat);
    StatusBar->clearMessage();
    m_preview->refresh();
    Memo_Content->setFocus();
    // Reopens maximized if the editor was maximized when it last closed.
    if (m_maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted;
}

// Entry 0 is "Keine Vorlage" and entry i + 1 is template i of the list, so the selected entry is
// the template's index plus one; the third template (index 2) shows as entry 3.
void ItemEditor::fillTemplateList(QComboBox *box, int list, const TTemplate *current)
{
    const Database &db = m_document.database();
    box->clear();
    box->addItem(QStringLiteral("Keine Vorlage"));
    for (const auto &t : db.templates(list))
        box->addItem(win1252::toUnicode(t->Name));
    box->setCurrentIndex(db.templateIndex(list, current) + 1);
}

// The inverse of fillTemplateList: entry 3 gives templates[2]. Entry 0, -1 for an empty box, or an
// entry past the end of the list gives no template.
const TTemplate *ItemEditor::chosenTemplate(const QComboBox *box, int list) const
{
    const auto &templates = m_document.database().templates(list);
    const int entry = box->currentIndex();
    if (entry <= 0 || entry > int(templates.size()))
        return nullptr;
    return templates[std::size_t(entry - 1)].get();
}

void ItemEditor::Button_OKClick()
{
    // Nothing to write once done has let go of the node.
    if (!m_node)
        return;
    // OK leaves the code field, which trims its line ends, also when a key pressed the button.
    Memo_Content->trimTrailingBlanks();
    // Waits for a running build, which reads the database and the node, before setItem changes
    // them.
    m_preview->finish();
    // A copy of the record, so fields the editor does not show keep their values.
    TTipItem values = *m_node->item();
    values.Code = Memo_Content->code();
    values.Modified = today();
    values.ModifiedBy = m_document.userName();
    values.HTMLTemplate = chosenTemplate(ComboBox_HTMLTemplate, HtmlTemplates);
    values.CSSTemplate = chosenTemplate(ComboBox_CSSTemplate, CssTemplates);
    values.AutoFormat = CheckBox_AutoFormat->isChecked();
    m_document.setItem(m_node, values);
    accept();
}

// Only valid while m_node is set, which reject checks first. The templates are compared by
// pointer.
bool ItemEditor::fieldsChanged() const
{
    const TTipItem &item = *m_node->item();
    return Memo_Content->code() != item.Code
           || chosenTemplate(ComboBox_HTMLTemplate, HtmlTemplates) != item.HTMLTemplate
           || chosenTemplate(ComboBox_CSSTemplate, CssTemplates) != item.CSSTemplate
           || CheckBox_AutoFormat->isChecked() != item.AutoFormat;
}

// When takeOrDropChanges returns false, the editor stays open. When the changes are taken,
// Button_OKClick has already accepted and hidden the dialog, and the isVisible check keeps a
// second close from overwriting the Accepted result.
void ItemEditor::reject()
{
    if (m_node && fieldsChanged()
        && !takeOrDropChanges(m_document.prompt(), windowTitle(), [this] {
               Button_OKClick();
               return true;
           }))
        return;
    if (isVisible())
        QDialog::reject();
}

// Every way out passes through here. Finishing the preview means no late page reaches the browser,
// and clearing m_node makes the snapshot lambda and Button_OKClick do nothing afterwards. The
// panel's width is read only while the dialog is still visible.
void ItemEditor::done(int result)
{
    m_preview->finish();
    m_maximized = isMaximized();
    if (isVisible())
        m_rightAreaWidth = Panel_RightArea->width();
    m_node = nullptr;
    QDialog::done(result);
}

// Only a show by the program restores the splitter, not one from the window system such as
// un-minimising. The layout is activated first so that the splitter's width is final. The saved
// width is then clamped to the room left beside the code side's minimum: with total 600 and
// MinCodeAreaWidth 250, a saved 400 becomes 350.
void ItemEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    layout()->activate();
    const int total = Splitter->width() - Splitter->handleWidth();
    const int right = std::clamp(m_rightAreaWidth, 0, std::max(0, total - MinCodeAreaWidth));
    Splitter->setSizes({total - right, right});
}

void ItemEditor::applySettings(const Settings &settings)
{
    // The wrap toggle is found in the tool bar by its object name, and the field follows the same
    // setting.
    auto *wrap = ToolBar->findChild<QToolButton *>(QStringLiteral("ToolButton_WantWrap"));
    wrap->setChecked(settings.F2_Wrap);
    Memo_Content->setWrap(settings.F2_Wrap);
    // A negative stored width counts as 0. The window never opens smaller than its layout needs.
    m_rightAreaWidth = std::max(0, settings.F2_RightArea);
    m_maximized = settings.F2_Maximized;
    resize(std::max(settings.F2_Width, minimumSizeHint().width()),
           std::max(settings.F2_Height, minimumSizeHint().height()));
}

void ItemEditor::storeSettings(Settings &settings) const
{
    const auto *wrap = ToolBar->findChild<QToolButton *>(QStringLiteral("ToolButton_WantWrap"));
    settings.F2_Wrap = wrap->isChecked();
    // The width last recorded when the splitter was dragged or the dialog closed, not the width it
    // has now.
    settings.F2_RightArea = m_rightAreaWidth;
    settings.F2_Width = width();
    settings.F2_Height = height();
    settings.F2_Maximized = m_maximized;
}

} // namespace lexora
