/*
 * A two-page import dialog. The first page lists the database files to import and the second lists
 * the elements to take from them. m_files holds the file list: the add buttons, file drops and the
 * remove button change it, and showFiles rebuilds the list widget from it. Import hands the files
 * and the checked elements to the document. A thrown Error shows a message, an input error points
 * a balloon at the control concerned, and otherwise the dialog accepts unless every file was
 * refused. Each show by the program starts with an empty list, every element checked and the first
 * page.
 */
#include "exchange/import_window.h"

#include "document/document.h"
#include "help/balloon_help.h"
#include "help/balloons.h"
#include "support/error.h"
#include "support/file_dialogs.h"
#include "support/user_prompt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace lexora {

namespace {

// Auto-default is off, so Return does not press whichever button has the focus; only Import is
// made the default button.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Hides both balloons when a Balloons instance exists. It runs on a page change, so that a warning
// does not keep pointing at a control on the hidden page.
void hideBalloons()
{
    if (Balloons *balloons = Balloons::instance()) {
        balloons->BalloonWarning->Hide();
        balloons->QZBalloonHelp->Hide();
    }
}

} // namespace

ImportWindow::ImportWindow(Document &document, UserPrompt &prompt, FileDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_document(document), m_prompt(prompt), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Datenbank importieren"));
    // Database files dropped from the file manager join the list.
    setAcceptDrops(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    createFilesPage();
    createElementsPage();
    Button_Cancel = button(QStringLiteral("Abbrechen"), "Button_Cancel", this);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(bottom);
    // The dialog takes its layout's size and cannot be resized; both lists have a fixed size of
    // 400 by 200.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(PageControl, &QTabWidget::currentChanged, this, &hideBalloons);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImportWindow::createFilesPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Label1 = new QLabel(QStringLiteral("Geben Sie die Datenbanken an, die importiert werden sollen."),
                        TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListView_Files = new QListWidget(TabSheet1);
    ListView_Files->setObjectName(QStringLiteral("ListView_Files"));
    ListView_Files->setAccessibleName(QStringLiteral("Dateien"));
    // Several files can be selected and removed in one go.
    ListView_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long paths lose their middle, so both the drive and the file name stay visible.
    ListView_Files->setTextElideMode(Qt::ElideMiddle);
    ListView_Files->setFixedSize(400, 200);
    Button_Add = button(QStringLiteral("Hinzufügen"), "Button_Add", TabSheet1);
    Button_AddFolder = button(QStringLiteral("Ordner hinzufügen"), "Button_AddFolder", TabSheet1);
    Button_Del = button(QStringLiteral("Entfernen"), "Button_Del", TabSheet1);
    // Stays disabled until a row is selected, and showFiles disables it again.
    Button_Del->setEnabled(false);
    Button_Next = button(QStringLiteral("Weiter >"), "Button_Next", TabSheet1);

    auto *side = new QVBoxLayout;
    side->addWidget(Button_Add);
    side->addWidget(Button_AddFolder);
    side->addWidget(Button_Del);
    side->addStretch();
    side->addWidget(Button_Next);
    auto *row = new QHBoxLayout;
    row->addWidget(ListView_Files, 1);
    row->addLayout(side);
    auto *page = new QVBoxLayout(TabSheet1);
    page->addWidget(Label1);
    page->addLayout(row);
    PageControl->addTab(TabSheet1, QStringLiteral("Dateien"));

    connect(ListView_Files, &QListWidget::itemSelectionChanged, this,
            [this] { Button_Del->setEnabled(!ListView_Files->selectedItems().isEmpty()); });
    connect(Button_Add, &QPushButton::clicked, this, &ImportWindow::Button_AddClick);
    connect(Button_AddFolder, &QPushButton::clicked, this, &ImportWindow::Button_AddFolderClick);
    connect(Button_Del, &QPushButton::clicked, this, &ImportWindow::Button_DelClick);
    // Moving on checks nothing; the files are checked when Import runs.
    connect(Button_Next, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(1); });
}

void ImportWindow::createElementsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Label2 = new QLabel(QStringLiteral("Markieren Sie die zu importierenden Elemente."), TabSheet2);
    Label2->setObjectName(QStringLiteral("Label2"));
    CheckListBox_Elements = new QListWidget(TabSheet2);
    CheckListBox_Elements->setObjectName(QStringLiteral("CheckListBox_Elements"));
    CheckListBox_Elements->setAccessibleName(QStringLiteral("Elemente"));
    CheckListBox_Elements->setFixedSize(400, 200);
    // Headers: bold, 24 pixels high, without a check box. Check rows: 16 pixels, or as much as
    // the list's font needs.
    QFont bold = CheckListBox_Elements->font();
    bold.setBold(true);
    // For example, a font 13 pixels high gives max(16, 15) = 16, and one 18 pixels high gives 20.
    const int rowHeight = std::max(16, QFontMetrics(CheckListBox_Elements->font()).height() + 2);
    for (const ImportElement &element : ImportElements) {
        auto *item = new QListWidgetItem(QString::fromUtf16(element.text), CheckListBox_Elements);
        // Part 0 marks a header row: enabled but neither selectable nor checkable. Every other row
        // starts checked.
        if (element.part == 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setFont(bold);
            item->setSizeHint(QSize(0, 24));
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setSizeHint(QSize(0, rowHeight));
        }
    }
    Button_Back = button(QStringLiteral("< Zurück"), "Button_Back", TabSheet2);
    Button_Import = button(QStringLiteral("Importieren"), "Button_Import", TabSheet2);
    Button_Import->setDefault(true);

    auto *side = new QVBoxLayout;
    side->addStretch();
    side->addWidget(Button_Back);
    side->addWidget(Button_Import);
    auto *row = new QHBoxLayout;
    row->addWidget(CheckListBox_Elements, 1);
    row->addLayout(side);
    auto *page = new QVBoxLayout(TabSheet2);
    page->addWidget(Label2);
    page->addLayout(row);
    PageControl->addTab(TabSheet2, QStringLiteral("Elemente"));

    connect(Button_Back, &QPushButton::clicked, this, [this] { PageControl->setCurrentIndex(0); });
    connect(Button_Import, &QPushButton::clicked, this, &ImportWindow::ImportDatabases);
}

void ImportWindow::showEvent(QShowEvent *event)
{
    // Only a show by the program resets the dialog, so restoring it from the window system keeps
    // the list and the check marks.
    if (!event->spontaneous()) {
        m_files.clear();
        showFiles();
        for (int row = 0; row < CheckListBox_Elements->count(); ++row) {
            QListWidgetItem *item = CheckListBox_Elements->item(row);
            // Header rows carry no check box and are left alone.
            if (item->flags() & Qt::ItemIsUserCheckable)
                item->setCheckState(Qt::Checked);
        }
        PageControl->setCurrentIndex(0);
        ListView_Files->setFocus();
    }
    QDialog::showEvent(event);
}

void ImportWindow::showFiles()
{
    // Rebuilding the list clears the selection, so the remove button goes back to disabled.
    ListView_Files->clear();
    ListView_Files->addItems(m_files.files());
    Button_Del->setEnabled(false);
}

void ImportWindow::AddImportFiles(const QStringList &paths)
{
    // The prompt is passed on because adding files may ask the user a question.
    m_files.AddImportFiles(paths, m_prompt);
    showFiles();
}

void ImportWindow::Button_AddClick()
{
    if (const std::optional<QStringList> chosen = m_dialogs.openDatabases(this))
        AddImportFiles(*chosen);
}

void ImportWindow::Button_AddFolderClick()
{
    if (const std::optional<QString> chosen = m_dialogs.openMarkdownFolder(this))
        AddImportFiles({*chosen});
}

void ImportWindow::Button_DelClick()
{
    QList<int> rows;
    // The row numbers of the selected entries, which index m_files in the same order as the list
    // shows it.
    for (const QListWidgetItem *item : ListView_Files->selectedItems())
        rows.append(ListView_Files->row(item));
    m_files.remove(rows);
    showFiles();
}

void ImportWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts only drags that carry URLs; files that are not local are filtered out after the
    // drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ImportWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Added once the drop has ended, so that the file manager is not kept waiting while the
    // question about the extension is open.
    QTimer::singleShot(0, this, [this, urls] { FilesDropped(urls); });
}

void ImportWindow::FilesDropped(const QList<QUrl> &urls)
{
    QStringList paths;
    // Only local files count. A drop with none of them changes nothing.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (!paths.isEmpty())
        AddImportFiles(paths);
}

// One flag per ImportElements entry, matched by row, because createElementsPage adds the rows in
// that order. Header rows are always false.
std::array<bool, ImportElements.size()> ImportWindow::checkedElements() const
{
    std::array<bool, ImportElements.size()> checked{};
    for (std::size_t row = 0; row < checked.size(); ++row) {
        const QListWidgetItem *item = CheckListBox_Elements->item(int(row));
        checked[row] = (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
    }
    return checked;
}

void ImportWindow::warn(QWidget *control, const QString &text)
{
    // Any control other than the file list lies on the second page. The page is switched first, so
    // that the control is visible before it takes the focus and the balloon.
    PageControl->setCurrentWidget(control == ListView_Files ? TabSheet1 : TabSheet2);
    control->setFocus();
    Balloons::warn(control, text);
}

void ImportWindow::ImportDatabases()
{
    ImportResult result;
    try {
        // The checked rows are turned into the parts to load.
        result = m_document.importDatabases(m_files.files(), importLoadParts(checkedElements()));
    } catch (const Error &e) {
        // A damaged file: what was merged before it stays, the window stays open.
        m_prompt.message(UserPrompt::Icon::Error, QStringLiteral("Lexora"), e.message());
        return;
    }
    // A problem with the input rather than a file: the balloon points at the file list or at the
    // element list.
    if (result.inputError) {
        warn(result.inputError->control == ImportInputError::FileList ? ListView_Files
                                                                      : CheckListBox_Elements,
             result.inputError->message);
        return;
    }
    // When every file was refused nothing changed: the list stays for another try.
    if (result.refused.size() < m_files.files().size())
        accept();
}

} // namespace lexora
