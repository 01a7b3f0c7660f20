/*
 * Sorts paths into kinds of import source, keeps the import window's list of files, checks an
 * import's input and merges each source into a database. ImportDatabases checks the input first,
 * then passes each file through ImportSourceInto. That call reads databases of this program with
 * ImportDatabase. Markdown folders and CherryTree files are first converted into a fresh Database,
 * which ImportConverted then merges. Refused files are collected and the others sorted, and
 * DatabaseModified is managed throughout. ImportFileList's extension answer is shared by every
 * adding until clear() resets it.
 */
#include "exchange/import.h"

#include "database/win1252.h"
#include "exchange/cherrytree_import.h"
#include "exchange/converted_import.h"
#include "exchange/markdown_folder.h"
#include "sorting/tree_sort.h"
#include "support/error.h"
#include "support/failure_report.h"
#include "support/user_prompt.h"
#include "text/collation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lexora {
namespace {

// The extension of a file name, from its last dot, in upper case; empty without a dot.
QString upperExtension(const QString &path)
{
    // Only the last path component is searched, so a dot in a folder name is never taken.
    // "/a.b/notes" gives an empty result, and "x.tar.ctz" gives ".CTZ".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot).toUpper() : QString();
}

} // namespace

ImportSource importSourceOf(const QString &path)
{
    // The folder test comes first, so a folder named "x.ctd" is still a Markdown folder.
    if (QFileInfo(path).isDir())
        return ImportSource::MarkdownFolder;
    // The protected kinds too, so that their refusal says what to do about them.
    static const QStringList cherryTree{QStringLiteral(".CTD"), QStringLiteral(".CTB"), QStringLiteral(".CTZ"),
                                        QStringLiteral(".CTX")};
    // The extension is compared in upper case, so ".ctd", ".Ctd" and ".CTD" all match.
    if (cherryTree.contains(upperExtension(path)))
        return ImportSource::CherryTree;
    return ImportSource::Database;
}

void ImportFileList::clear()
{
    m_files.clear();
    m_answer = ExtensionAnswer::NotAsked;
}

void ImportFileList::AddImportFiles(const QStringList &paths, UserPrompt &prompt)
{
    for (const QString &path : paths)
        AddImportFile(path, prompt);
}

void ImportFileList::AddImportFile(const QString &path, UserPrompt &prompt)
{
    // Duplicates are dropped before any question, so adding a path already listed never prompts.
    if (m_files.contains(path, Qt::CaseInsensitive))
        return;
    // Only a would-be database is asked about: folders and CherryTree files are known sources.
    if (importSourceOf(path) == ImportSource::Database
        && upperExtension(path) != QLatin1String(".LXD")) {
        // Only the first non-".lxd" database path asks. The answer then holds for later calls of
        // AddImportFiles too, until clear().
        if (m_answer == ExtensionAnswer::NotAsked) {
            const QString text =
                QStringLiteral("Die Dateinamenserweiterung der Datei\r\n\"") + path
                + QStringLiteral("\"\r\nentspricht nicht derjenigen von Lexora-Datenbanken. "
                                 "Sollen Dateien mit falscher Dateinamenserweiterung dennoch in "
                                 "die Liste aufgenommen werden?");
            m_answer = prompt.question(QStringLiteral("Falsche Dateinamenserweiterung"), text,
                                       UserPrompt::Buttons::YesNo)
                               == UserPrompt::Answer::Yes
                           ? ExtensionAnswer::Add
                           : ExtensionAnswer::LeaveOut;
        }
        // After a "No", every later file with another extension is left out without a word.
        if (m_answer == ExtensionAnswer::LeaveOut)
            return;
    }
    // Sorted without regard to case; a new path goes behind the ones that compare equal.
    const Text key = win1252::fromUnicode(path);
    // upper_bound returns the first entry that sorts after the key, so the new path lands behind
    // entries equal to it. Both sides are compared as Windows-1252 text with
    // CompareTextsIgnoringCase, which keeps the list in the order it was sorted by.
    const auto at = std::upper_bound(
        m_files.begin(), m_files.end(), key, [](const Text &k, const QString &entry) {
            return CompareTextsIgnoringCase(k, win1252::fromUnicode(entry)) < 0;
        });
    m_files.insert(at, path);
}

void ImportFileList::remove(const QList<int> &rows)
{
    QList<int> sorted = rows;
    // Rows are removed from the highest down, so a removal never shifts a row still to come.
    // Duplicates are removed too, so a row is not taken twice: {1, 3, 1} becomes {3, 1}.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Rows outside the list are ignored.
    for (int row : sorted)
        if (row >= 0 && row < m_files.size())
            m_files.removeAt(row);
}

LoadParts importLoadParts(const std::array<bool, ImportElements.size()> &checked)
{
    // Header rows carry part 0, so checking one adds nothing.
    LoadParts parts = 0;
    for (std::size_t row = 0; row < ImportElements.size(); ++row)
        if (checked[row])
            parts |= ImportElements[row].part;
    return parts;
}

std::optional<ImportInputError> checkImportInput(const QStringList &files, LoadParts parts)
{
    // The empty list is checked first, so with no files and no parts the warning points at the
    // file list.
    if (files.isEmpty())
        return ImportInputError{ImportInputError::FileList,
                                QStringLiteral("Sie müssen die Datenbanken, die importiert werden "
                                               "sollen, zur Liste hinzufügen.")};
    if ((parts & ImportableParts) == 0)
        return ImportInputError{ImportInputError::ElementList,
                                QStringLiteral("Sie müssen mindestens ein Element angeben, das "
                                               "importiert werden soll.")};
    return std::nullopt;
}

LoadResult ImportDatabase(Database &db, const QString &file, LoadParts parts, UserPrompt &prompt,
                          Progress &progress, MergeWatcher *watcher)
{
    // The loader takes the encryption of each file it reads; the user's own protection must not
    // change as a side effect of an import.
    struct KeepEncryption {
        // The members are initialised from target in order, so the setting is captured before the
        // load. The destructor puts it back both on return and when LoadDatabase throws.
        Database &target;
        const bool encrypted = target.Encrypted;
        const EncryptionMode mode = target.Encryption;
        const SecretBytes password = target.Password;
        const std::shared_ptr<const StrongKey> key = target.StrongKeyCache;
        ~KeepEncryption()
        {
            target.Encrypted = encrypted;
            target.Encryption = mode;
            target.Password = password;
            target.StrongKeyCache = key;
        }
    } keepEncryption{db};
    // The loader leaves the flag alone when a damage ends the read, yet clears it on every other
    // way out: set now, it stays set for a merge cut short by a damage, so that closing asks to
    // save.
    db.DatabaseModified = true;
    // Only importable parts reach the loader, whatever the caller passed.
    const LoadResult result =
        LoadDatabase(db, file, parts & ImportableParts, prompt, progress, watcher);
    // This line is skipped when the load throws, so the flag stays as the loader leaves it.
    db.DatabaseModified = result == LoadResult::Read;
    return result;
}

void sortImported(Database &db, LoadParts parts, const SortCriteria &criteria)
{
    // Each part is sorted on its own, only when it was imported. Only new entries sort the tree.
    if (parts & lpHTMLTemplates)
        SortByName(db.HTMLTemplates);
    if (parts & lpCSSTemplates)
        SortByName(db.CSSTemplates);
    if (parts & lpNewEntries)
        SortTree(db.topLevel(), criteria);
    if (parts & lpIncludedFiles)
        SortByName(db.IncludedFiles);
}

LoadResult ImportSourceInto(Database &db, ImportSource source, const QString &path, LoadParts parts,
                            UserPrompt &prompt, Progress &progress, MergeWatcher *watcher)
{
    // A database is read straight from its file; the other kinds are first converted into a
    // Database of their own.
    if (source == ImportSource::Database)
        return ImportDatabase(db, path, parts, prompt, progress, watcher);
    std::unique_ptr<Database> converted;
    QStringList notes;
    QString from;
    if (source == ImportSource::CherryTree) {
        CherryTreeFile file = ReadCherryTreeFile(path, progress);
        converted = std::move(file.db);
        notes = std::move(file.notes);
        from = QStringLiteral("Aus der Datei %1");
    } else {
        MarkdownFolder folder = ReadMarkdownFolder(path, progress);
        converted = std::move(folder.db);
        notes = std::move(folder.notes);
        from = QStringLiteral("Aus dem Ordner %1");
    }
    // The notes come before the merge, so the user sees them even when the merge is then refused.
    if (!notes.isEmpty())
        prompt.message(UserPrompt::Icon::Warning, QStringLiteral("Hinweise zum Import"),
                       from.arg(QDir::toNativeSeparators(path))
                           + QStringLiteral(" wurde nicht alles übernommen:\r\n")
                           + notes.join(QStringLiteral("\r\n")));
    // Ownership of the converted database passes to ImportConverted.
    return ImportConverted(db, std::move(converted), parts, prompt, progress, watcher);
}

ImportWords importWords(const QStringList &paths, std::optional<ImportSource> source)
{
    // A given source decides the words alone; otherwise the kinds of the paths are compared with
    // the first one's.
    std::optional<ImportSource> shared = source;
    if (!shared && !paths.isEmpty()) {
        shared = importSourceOf(paths.constFirst());
        for (const QString &path : paths)
            if (importSourceOf(path) != *shared)
                shared.reset();
    }
    // Differing kinds get the general words about sources.
    if (!shared)
        return {QStringLiteral("Es wurde nichts importiert."),
                QStringLiteral("Die Quellen wurden importiert."),
                QStringLiteral("Import von 1 Quelle"), QStringLiteral("Import von %1 Quellen")};
    switch (*shared) {
    case ImportSource::MarkdownFolder:
        return {QStringLiteral("Es wurde kein Ordner importiert."),
                QStringLiteral("Die Ordner wurden importiert."),
                QStringLiteral("Import von 1 Markdown-Ordner"),
                QStringLiteral("Import von %1 Markdown-Ordnern")};
    case ImportSource::CherryTree:
        return {QStringLiteral("Es wurde keine CherryTree-Datei importiert."),
                QStringLiteral("Die CherryTree-Dateien wurden importiert."),
                QStringLiteral("Import von 1 CherryTree-Datei"),
                QStringLiteral("Import von %1 CherryTree-Dateien")};
    // Databases leave the switch and get the database words below it.
    case ImportSource::Database:
        break;
    }
    return {QStringLiteral("Es wurde keine Datenbank importiert."),
            QStringLiteral("Die Datenbanken wurden importiert."),
            QStringLiteral("Import von 1 Datenbank"), QStringLiteral("Import von %1 Datenbanken")};
}

namespace {

// The final message of an import; refused is never all of files.
void reportImported(UserPrompt &prompt, const ImportWords &words, const QStringList &files,
                    const QStringList &refused)
{
    // Each refused path goes on its own line, with the platform's separators.
    QString notImported;
    for (const QString &file : refused)
        notImported += QStringLiteral("\r\n") + QDir::toNativeSeparators(file);
    // The caller has already refused an empty list, so this case means every file failed.
    if (refused.size() == files.size())
        prompt.message(UserPrompt::Icon::Error, QStringLiteral("Vorgang fehlgeschlagen"),
                       words.noneImported + QStringLiteral(" Nicht importiert wurden:")
                           + notImported);
    else if (refused.isEmpty())
        prompt.message(UserPrompt::Icon::Information, QStringLiteral("Vorgang abgeschlossen"),
                       words.imported);
    else
        prompt.message(UserPrompt::Icon::Warning, QStringLiteral("Vorgang abgeschlossen"),
                       words.imported + QStringLiteral(" Nicht importiert wurden:") + notImported);
}

} // namespace

ImportResult ImportDatabases(Database &db, const QStringList &files, LoadParts parts,
                             const SortCriteria &criteria, UserPrompt &prompt, Progress &progress,
                             ImportWatcher *watcher, std::optional<ImportSource> source)
{
    // An input error returns before db is touched and before any message.
    if (std::optional<ImportInputError> inputError = checkImportInput(files, parts))
        return {std::move(inputError), {}};
    // Narrowed here so that sortImported sorts only what could have been loaded.
    parts &= ImportableParts;
    // Restored when every file is refused, since then nothing was merged.
    const bool wasModified = db.DatabaseModified;

    ImportResult result;
    for (const QString &file : files) {
        if (watcher)
            watcher->fileBegins();
        try {
            // A given source overrides each file's own kind. Only LoadResult::Read skips the
            // refusal bookkeeping, so a missing password also counts as refused.
            if (ImportSourceInto(db, source.value_or(importSourceOf(file)), file, parts, prompt,
                                 progress, watcher)
                == LoadResult::Read)
                continue;
        } catch (const Error &e) {
            // A refused file is told and the next one follows; any other failure ends the import.
            if (!e.refusesFile())
                throw;
            // The refusal is shown at once, and the file is then recorded below like any other
            // refused one.
            reportFailure(prompt, e);
        }
        if (watcher)
            watcher->fileRefused();
        result.refused.append(file);
    }

    // One imported file is enough to sort and to mark db modified.
    if (result.refused.size() < files.size()) {
        if (watcher)
            watcher->sorting();
        sortImported(db, parts, criteria);
        db.DatabaseModified = true;
    } else {
        db.DatabaseModified = wasModified;
    }
    // The final message uses the same words as the undo step, taken from files and source.
    reportImported(prompt, importWords(files, source), files, result.refused);
    return result;
}

} // namespace lexora
