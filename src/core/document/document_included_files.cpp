// The document's included-file edits: add (the file's bytes read into memory), rename and
// remove.
#include "document/document.h"

#include "database/file_format.h"
#include "database/included_file_copies.h"
#include "database/win1252.h"
#include "document/undo_parts.h"
#include "support/user_prompt.h"
#include "text/collation.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <limits>

namespace lexora {

namespace {

// Caption shared by the size warning and the read-failure warning in addIncludedFile.
const QString kCopyFailedCaption = QStringLiteral("Kopiervorgang fehlgeschlagen");

// The bytes of source, or nullopt when it cannot be read whole.
std::optional<QByteArray> readWhole(const QString &source)
{
    // A file that cannot be opened and a read that stops with an error both give nullopt, so a
    // truncated file is never stored as if it were whole.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = in.readAll();
    // readAll itself returns whatever it got before the error, so only the device's error state
    // tells a short read from a complete one.
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

// True when isSafeFileName accepts name; otherwise it shows one warning naming it and returns
// false, so callers only need to bail out.
bool Document::checkFileName(const Text &name) const
{
    if (isSafeFileName(name))
        return true;
    QString shown = win1252::toUnicode(name);
    // A NUL character in the name is shown as the two characters backslash and zero, so it stays
    // visible in the message.
    shown.replace(QChar(0), QLatin1String("\\0"));
    m_prompt.message(UserPrompt::Icon::Warning, QStringLiteral("Ungültiger Dateiname"),
                     QStringLiteral("Der Name \"%1\" kann nicht verwendet werden. Ein Dateiname "
                                    "darf nicht leer sein, nicht \".\" oder \"..\" lauten und "
                                    "die Zeichen \"/\" und \"\\\" nicht enthalten.")
                         .arg(shown));
    return false;
}

// Returns the new entry, appended unsorted to the end of the list, or nullptr once the user
// cancels the rename prompt or a warning has been shown. It records no undo step itself:
// addIncludedFiles snapshots the list around it.
TInclFile *Document::addIncludedFile(const QString &sourcePath)
{
    Text name = win1252::fromUnicode(QFileInfo(sourcePath).fileName());
    // Each answer is checked again, so a second taken name asks once more. Cancelling (nullopt)
    // skips this file only, not the rest of the batch.
    while (m_db.FindIncludedFile(name)) {
        const std::optional<QString> answer = m_prompt.input(
            QStringLiteral("Name bereits belegt"),
            QStringLiteral("Eine Datei mit dem Namen \"%1\" ist bereits vorhanden. Geben Sie "
                           "einen anderen Namen ein.")
                .arg(win1252::toUnicode(name)),
            win1252::toUnicode(name));
        if (!answer)
            return nullptr;
        name = win1252::fromUnicode(*answer);
    }
    // The size is checked before reading, so a file too large to store is never loaded into
    // memory.
    if (!checkFileName(name))
        return nullptr;
    // The database keeps a file's size in 32 bits.
    if (QFileInfo(sourcePath).size() > std::numeric_limits<qint32>::max()) {
        m_prompt.message(UserPrompt::Icon::Warning, kCopyFailedCaption,
                         QStringLiteral("Die Datei \"%1\" ist zu groß. Eine eingebundene Datei "
                                        "darf höchstens 2 GB groß sein.")
                             .arg(win1252::toUnicode(name)));
        return nullptr;
    }
    std::optional<QByteArray> bytes = readWhole(sourcePath);
    // The size is checked again on the bytes actually read, because the file can grow between the
    // QFileInfo check and the read. A failed read and an oversized result share one message.
    if (!bytes || bytes->size() > std::numeric_limits<qint32>::max()) {
        m_prompt.message(UserPrompt::Icon::Warning, kCopyFailedCaption,
                         QStringLiteral("Die Datei konnte nicht kopiert werden."));
        return nullptr;
    }
    m_db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, std::move(*bytes)}));
    return m_db.IncludedFiles.back().get();
}

// Adds every path as one undo step. It snapshots the pointer order first, adds each file and skips
// failures, sorts once, and records the snapshot only when the order differs. The signal and
// setModified follow even when nothing was added.
QList<TInclFile *> Document::addIncludedFiles(const QStringList &sourcePaths)
{
    Recording recording(*this, QString());
    auto listBefore = std::make_unique<FileListPart>(m_db);
    QList<TInclFile *> added;
    for (const QString &path : sourcePaths)
        if (TInclFile *file = addIncludedFile(path))
            added.append(file);
    // With nothing added the step keeps its empty name. Otherwise stepName gets the single and the
    // plural text, the first added file's name and the count.
    if (!added.isEmpty())
        recording.step().setName(stepName(QStringLiteral("Einbinden von »%1«"),
                                          QStringLiteral("Einbinden von %1 Dateien"),
                                          added.front()->Name, added.size()));
    SortByName(m_db.IncludedFiles);
    if (!listBefore->matches(m_db))
        record(std::move(listBefore));
    Q_EMIT includedFilesChanged();
    setModified();
    return added;
}

// A name equal to the file's current name is found by FindIncludedFile, so renaming to the same
// name returns false. Only an unsafe name shows a warning; an empty or taken one fails silently.
bool Document::renameIncludedFile(TInclFile *file, const Text &name)
{
    if (name.isEmpty() || m_db.FindIncludedFile(name) || !checkFileName(name))
        return false;
    // The copy's name follows the extension.
    removeCopy(m_db, *file);
    // The step is named with the old name, read before file->Name changes. FileListPart is
    // recorded only when the new name moves the file in the sorted order.
    Recording recording(*this, stepName(QStringLiteral("Umbenennen der Datei »%1«"), {}, file->Name, 1));
    auto listBefore = std::make_unique<FileListPart>(m_db);
    record(std::make_unique<FileNamePart>(file, file->Name));
    file->Name = name;
    SortByName(m_db.IncludedFiles);
    if (!listBefore->matches(m_db))
        record(std::move(listBefore));
    Q_EMIT includedFilesChanged();
    setModified();
    return true;
}

// Walks the list from the back, so erasing index i leaves lower indices valid. Entries of files
// that are not in the list are ignored. An empty files list records no part but still emits the
// signal and marks the document modified.
void Document::removeIncludedFiles(const QList<TInclFile *> &files)
{
    Recording recording(*this, stepName(QStringLiteral("Entfernen von »%1«"),
                                        QStringLiteral("Entfernen von %1 Dateien"),
                                        files.isEmpty() ? Text() : files.front()->Name, files.size()));
    auto listBefore = std::make_unique<FileListPart>(m_db);
    auto &list = m_db.IncludedFiles;
    for (auto i = qsizetype(list.size()) - 1; i >= 0; --i) {
        TInclFile *file = list[std::size_t(i)].get();
        if (!files.contains(file))
            continue;
        // The file with its bytes stays with the step.
        removeCopy(m_db, *file);
        // Moving the owner into the snapshot first leaves a null pointer in the list, so the erase
        // destroys nothing that an undo needs.
        listBefore->hold(std::move(list[std::size_t(i)]));
        list.erase(list.begin() + i);
    }
    if (!listBefore->matches(m_db))
        record(std::move(listBefore));
    Q_EMIT includedFilesChanged();
    setModified();
}

} // namespace lexora
