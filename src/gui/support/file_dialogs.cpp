/*
 * Implements the program's file dialogs on Qt's non-native QFileDialog. Each dialog is set up by
 * prepare(), which swaps in a proxy model that rewrites the size and date columns in the program's
 * locale. The database and HTML dialogs then go through run(), which sets the kind's filter and
 * default suffix, executes the dialog and records the first chosen file in the matching last-file
 * member. That member makes the next dialog of the same kind start on that file.
 */
#include "support/file_dialogs.h"

#include "text/file_size.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace lexora {

namespace {

// Qt's file list writes sizes and dates in the session's language; Lexora speaks German
// throughout, so they are written again in the program's locale, the sizes as the program's
// own lists write them.
class FileDetailsInProgramLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Rewrites only display texts in the size and date columns, which are QFileSystemModel's
    // columns 1 and 3. Any other column, role or source model passes through unchanged, and
    // folders keep Qt's own size text.
    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { SizeColumn = 1, DateColumn = 3 };
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == SizeColumn && !files->isDir(source))
                return FormatFileSize(files->size(source));
            if (index.column() == DateColumn)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void prepare(QFileDialog &dialog)
{
    // The proxy is owned by the dialog; it can only affect Qt's own dialog, hence the native one
    // is switched off next.
    dialog.setProxyModel(new FileDetailsInProgramLocale(&dialog));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Clearing ReadOnly lets the user create, rename and delete entries from within the dialog.
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
}

struct Kind {
    const char16_t *filter;
    const char16_t *suffix;
};
// Qt separates the patterns of one filter by blanks.
constexpr Kind kDatabase{u"Lexora (*.lxd)", u"lxd"};
constexpr Kind kHtml{u"HTML-Dateien (*.htm *.html)", u"htm"};

// otherFilters are offered after the kind's own filter.
std::optional<QStringList> run(QFileDialog &dialog, const Kind &kind, QString &last,
                               const QStringList &otherFilters = {})
{
    prepare(dialog);
    // The kind's filter comes first, so it is the one selected when the dialog opens.
    dialog.setNameFilters(QStringList{QString::fromUtf16(kind.filter)} + otherFilters);
    dialog.setDefaultSuffix(QString::fromUtf16(kind.suffix));
    // A cancelled dialog leaves last as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first file is remembered, also when several were chosen.
    last = dialog.selectedFiles().constFirst();
    return dialog.selectedFiles();
}

// Reduces a list result to its first file and keeps a missing result missing.
std::optional<QString> first(const std::optional<QStringList> &files)
{
    return files ? std::optional<QString>(files->constFirst()) : std::nullopt;
}

} // namespace

std::optional<QString> QtFileDialogs::openDatabase(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Öffnen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The last opened file preselects its folder and name; both open dialogs for databases share
    // m_lastOpened.
    if (!m_lastOpened.isEmpty())
        dialog.selectFile(m_lastOpened);
    return first(run(dialog, kDatabase, m_lastOpened));
}

std::optional<QStringList> QtFileDialogs::openDatabases(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Öffnen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!m_lastOpened.isEmpty())
        dialog.selectFile(m_lastOpened);
    // Files to import may carry another extension; the import window asks about them.
    return run(dialog, kDatabase, m_lastOpened,
               {QStringLiteral("CherryTree (*.ctd *.ctb *.ctz *.ctx)"), QStringLiteral("Alle Dateien (*)")});
}

std::optional<QString> QtFileDialogs::openMarkdownFolder(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Markdown-Ordner wählen"));
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!m_lastFolder.isEmpty())
        dialog.setDirectory(m_lastFolder);
    // Folders are not chosen through run(), so no name filter or suffix applies, and m_lastFolder
    // is set here instead.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    m_lastFolder = dialog.selectedFiles().constFirst();
    return m_lastFolder;
}

std::optional<QString> QtFileDialogs::saveDatabase(QWidget *parent, const QString &folder)
{
    QFileDialog dialog(parent, folder.isEmpty() ? QStringLiteral("Speichern unter")
                                                : QStringLiteral("Als Vorlage speichern"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // With a template folder the last saved file is not preselected, yet the file chosen still
    // becomes m_lastSaved through run().
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    else if (!m_lastSaved.isEmpty())
        dialog.selectFile(m_lastSaved);
    return first(run(dialog, kDatabase, m_lastSaved));
}

std::optional<QString> QtFileDialogs::saveHtml(QWidget *parent, Overwrite overwrite)
{
    QFileDialog dialog(parent, QStringLiteral("Speichern unter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == Overwrite::DoNotAsk);
    if (!m_lastHtml.isEmpty())
        dialog.selectFile(m_lastHtml);
    return first(run(dialog, kHtml, m_lastHtml));
}

QStringList QtFileDialogs::openIncludedFiles(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Öffnen"));
    prepare(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // "*" rather than "*.*": here many files have no extension.
    dialog.setNameFilter(QStringLiteral("Alle Dateien (*)"));
    // Nothing is remembered between these dialogs, and cancelling yields an empty list.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace lexora
