#include "exchange/markdown_folder.h"

#include "database/free_name.h"
#include "database/win1252.h"
#include "exchange/import_notes.h"
#include "exchange/markdown_page.h"
#include "render/item_link.h"
#include "setup/user_name.h"
#include "support/error.h"
#include "support/progress.h"
#include "support/system_error.h"
#include "text/code_field_text.h"
#include "text/date_value.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace lexora {
namespace {

// The HTML of a page may be longer than its Markdown ("&" becomes "&amp;"), but all pages
// together no more than this many times the Markdown, plus a little for very small folders.
constexpr qint64 kHtmlGrowth = 3;
constexpr qint64 kHtmlSlack = 64 * 1024;

struct PlannedFile {
    QString path;
    Text name;
};

struct PlannedFolder {
    QString path;
    Text name;
    std::vector<PlannedFile> files;
    std::vector<PlannedFolder> folders;
};

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

// A file name as the name of an included file: Windows-1252, and without the characters that
// would end a "%file%" reference or an attribute, or change the address a page makes of it.
Text includedFileName(const QString &fileName)
{
    Text name = win1252::fromUnicode(fileName);
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || QByteArrayView("\\/\"<>&#?%").contains(c))
            c = '_';
    return name;
}

class FolderReader {
public:
    FolderReader(const QString &folder, Progress &progress) : m_given(folder), m_progress(progress) {}

    MarkdownFolder read()
    {
        const QFileInfo info(m_given);
        if (!info.isDir())
            refuse(QStringLiteral("Er wurde nicht gefunden."));
        m_root = info.canonicalFilePath();
        PlannedFolder root{m_root, folderName(info), {}, {}};
        plan(root, 0);

        auto db = std::make_unique<Database>();
        m_db = db.get();
        m_user = userName();
        ProgressScope scope(m_progress, QStringLiteral("Markdown lesen"),
                            QStringLiteral("Markdown-Dateien werden gelesen..."), m_markdownBytes);
        convert(root, m_db->topLevel());
        return {std::move(db), m_notes.take()};
    }

private:
    [[noreturn]] void refuse(const QString &why) const
    {
        throw Error(Error::Kind::NotADatabase,
                    QStringLiteral("Der Ordner %1 wird nicht importiert. ").arg(shown(m_given)) + why);
    }

    static QString shown(const QString &path) { return quoted(QDir::toNativeSeparators(path)); }
    // A path inside the folder as the user sees it there.
    QString relative(const QString &path) const { return QDir(m_root).relativeFilePath(path); }

    static Text folderName(const QFileInfo &info)
    {
        const QString name = QFileInfo(info.canonicalFilePath()).fileName();
        return win1252::fromUnicode(name.isEmpty() ? QStringLiteral("Markdown") : name);
    }

    bool inside(const QString &canonical) const
    {
        return canonical.startsWith(m_root + QLatin1Char('/')) || m_root == QLatin1String("/");
    }

    // The tree of the folder, from the file system's entries alone: nothing is read yet, so
    // the limits refuse a folder before any of it takes memory.
    void plan(PlannedFolder &folder, int depth)
    {
        if (depth > MaxMarkdownFolderDepth)
            refuse(QStringLiteral("Er ist tiefer als %1 Ebenen verschachtelt.").arg(MaxMarkdownFolderDepth));
        UniqueNames names(NumberPlace::AtEnd);
        const QDir dir(folder.path);
        const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (file.suffix().compare(QLatin1String("md"), Qt::CaseInsensitive) != 0)
                continue;
            if (file.isSymLink() && !inside(file.canonicalFilePath())) {
                m_notes.add(QStringLiteral("Die Datei %1 verweist aus dem Ordner hinaus und wurde nicht "
                                    "übernommen.").arg(quoted(relative(file.filePath()))));
                continue;
            }
            if (file.size() > MaxMarkdownFileSize)
                refuse(QStringLiteral("Die Datei %1 ist größer als %2 MB.")
                           .arg(shown(file.filePath()))
                           .arg(MaxMarkdownFileSize / (1024 * 1024)));
            if (++m_fileCount > MaxMarkdownFiles)
                refuse(QStringLiteral("Er enthält mehr als %1 Markdown-Dateien.").arg(MaxMarkdownFiles));
            m_markdownBytes += file.size();
            countSource(file.size());
            const Text name = names.take(win1252::fromUnicode(itemNameOfMarkdownFile(file.fileName())));
            folder.files.push_back({file.filePath(), name});
            m_items.insert(file.absoluteFilePath(), name);
        }
        const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &sub : folders) {
            if (sub.isSymLink()) {
                m_notes.add(QStringLiteral("Der Ordner %1 ist eine Verknüpfung und wurde nicht übernommen.")
                         .arg(quoted(relative(sub.filePath()))));
                continue;
            }
            PlannedFolder planned{sub.filePath(), {}, {}, {}};
            plan(planned, depth + 1);
            // A folder without Markdown files (pictures, attachments) is no key.
            if (planned.files.empty() && planned.folders.empty())
                continue;
            planned.name = names.take(win1252::fromUnicode(sub.fileName()));
            folder.folders.push_back(std::move(planned));
        }
    }

    void countSource(qint64 size)
    {
        m_sourceBytes += size;
        if (m_sourceBytes > MaxMarkdownFolderSize)
            refuse(QStringLiteral("Er ist mit den Dateien, auf die er verweist, größer als %1 GB.")
                       .arg(MaxMarkdownFolderSize / (1024 * 1024 * 1024)));
    }

    void convert(const PlannedFolder &folder, Node &parent)
    {
        Node *key = parent.appendChild(folder.name);
        for (const PlannedFile &file : folder.files)
            key->appendChild(file.name)->setItem(item(file.path));
        for (const PlannedFolder &sub : folder.folders)
            convert(sub, *key);
    }

    std::unique_ptr<TTipItem> item(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(Error::Kind::IoError, QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                                                  .arg(shown(path), fileErrorText(file)));
        const QFileInfo info(file);
        // No more than the size the limits were checked with, even if the file grew since.
        const QByteArray markdown = file.read(std::min(info.size(), MaxMarkdownFileSize));
        if (const qsizetype bad = firstInvalidUtf8(markdown); bad >= 0) {
            const qsizetype lineStart = markdown.lastIndexOf('\n', bad - 1) + 1;
            refuse(QStringLiteral("Die Datei %1 ist nicht in UTF-8 geschrieben (Zeile %2, Byte %3).")
                       .arg(shown(path))
                       .arg(markdown.first(bad).count('\n') + 1)
                       .arg(bad - lineStart + 1));
        }
        const QString directory = info.absolutePath();
        const QByteArray html = markdownToHtml(markdown, [&](const QString &target, PathKind kind) {
            return linkedAddress(target, directory, path, kind);
        });
        auto item = std::make_unique<TTipItem>();
        item->Code = codeFromField(QString::fromUtf8(html));
        m_codeBytes += item->Code.size();
        if (m_codeBytes > kHtmlGrowth * m_markdownBytes + kHtmlSlack)
            refuse(QStringLiteral("Seine Seiten würden in HTML mehr als %1-mal so groß wie in Markdown.")
                       .arg(kHtmlGrowth));
        const QDateTime modified = info.lastModified();
        const QDateTime born = info.birthTime();
        // A copied file is born after its last change; then the change is the older date.
        item->Created = dateValue(born.isValid() && born < modified ? born : modified);
        item->Modified = dateValue(modified);
        item->CreatedBy = m_user;
        item->ModifiedBy = m_user;
        item->AutoFormat = false;
        m_markdownRead += info.size();
        m_progress.step(m_markdownRead);
        return item;
    }

    // The address for a path a page of directory links to; nullopt keeps the link as written.
    std::optional<QByteArray> linkedAddress(const QString &target, const QString &directory,
                                            const QString &page, PathKind kind)
    {
        const auto skip = [&](const QString &why) -> std::optional<QByteArray> {
            m_notes.add(QStringLiteral("Der Verweis %1 in %2 %3 und wurde nicht übernommen.")
                     .arg(quoted(target), quoted(relative(page)), why));
            return std::nullopt;
        };
        if (target.isEmpty())
            return std::nullopt;
        if (QDir::isAbsolutePath(target))
            return skip(QStringLiteral("ist ein absoluter Pfad"));
        // Checked on the words of the path before anything is looked at, so that a path out of
        // the folder never reaches the file system.
        const QString path = kind == PathKind::WikiName ? wikiPath(target, directory)
                                                        : QDir::cleanPath(directory + QLatin1Char('/') + target);
        if (leavesFolder(path))
            return skip(QStringLiteral("führt aus dem Ordner hinaus"));
        if (const auto it = m_items.constFind(path); it != m_items.constEnd())
            return win1252::toUtf8(itemLinkAddress(*it));
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty())
            return skip(QStringLiteral("nennt eine Datei, die es nicht gibt"));
        if (!inside(canonical))
            return skip(QStringLiteral("führt über eine Verknüpfung aus dem Ordner hinaus"));
        if (!info.isFile())
            return skip(QStringLiteral("nennt keine Datei"));
        return QByteArray("%file%") + win1252::toUtf8(include(canonical, info)) + '>';
    }

    bool leavesFolder(const QString &path) const
    {
        const QString inFolder = relative(path);
        return inFolder == QLatin1String("..") || inFolder.startsWith(QLatin1String("../"));
    }

    // Where the name in a wiki link points, as the programs that write them look for it: beside
    // the page, else from the folder's top, else (a name without folders) the file of that name
    // nearest the top. Only paths inside the folder are looked at; a name found nowhere gives
    // the path beside the page, whose note says it is missing.
    QString wikiPath(const QString &target, const QString &directory)
    {
        const QString besidePage = QDir::cleanPath(directory + QLatin1Char('/') + target);
        for (const QString &path : {besidePage, QDir::cleanPath(m_root + QLatin1Char('/') + target)})
            if (!leavesFolder(path) && QFileInfo::exists(path))
                return path;
        if (!target.contains(QLatin1Char('/')))
            if (const auto it = filesByName().constFind(target); it != filesByName().constEnd())
                return *it;
        return besidePage;
    }

    // The visible files of the folder by name, each name's nearest the top; made the first time
    // a wiki link asks, and no larger than the folder may have pages.
    const QHash<QString, QString> &filesByName()
    {
        if (m_filesByNameMade)
            return m_filesByName;
        m_filesByNameMade = true;
        QDirIterator entries(m_root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext() && m_filesByName.size() < MaxMarkdownFiles) {
            const QString path = entries.next();
            const QString inFolder = relative(path);
            if (inFolder.startsWith(QLatin1Char('.')) || inFolder.contains(QLatin1String("/.")))
                continue;
            const QString name = entries.fileName();
            const auto known = m_filesByName.constFind(name);
            if (known == m_filesByName.constEnd() || relative(*known).count(QLatin1Char('/')) > inFolder.count(QLatin1Char('/')))
                m_filesByName.insert(name, path);
        }
        return m_filesByName;
    }

    // The included file of a file in the folder, taken the first time a page links to it.
    Text include(const QString &canonical, const QFileInfo &info)
    {
        if (const auto it = m_included.constFind(canonical); it != m_included.constEnd())
            return *it;
        if (info.size() > MaxLinkedFileSize)
            refuse(QStringLiteral("Die Datei %1 ist größer als %2 MB.")
                       .arg(shown(info.filePath()))
                       .arg(MaxLinkedFileSize / (1024 * 1024)));
        countSource(info.size());
        QFile file(canonical);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(Error::Kind::IoError, QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                                                  .arg(shown(info.filePath()), fileErrorText(file)));
        QByteArray bytes = file.read(info.size());
        const Text name = m_includedNames.take(includedFileName(info.fileName()));
        m_included.insert(canonical, name);
        m_db->IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{name, std::move(bytes)}));
        return name;
    }

    const QString m_given;
    Progress &m_progress;
    QString m_root; // canonical
    Database *m_db = nullptr;
    Text m_user;
    ImportNotes m_notes;
    int m_fileCount = 0;
    qint64 m_markdownBytes = 0;
    qint64 m_sourceBytes = 0;
    qint64 m_markdownRead = 0;
    qint64 m_codeBytes = 0;
    // The items of the Markdown files by absolute path, for links between pages.
    QHash<QString, Text> m_items;
    // The included files by canonical path, and their names.
    QHash<QString, Text> m_included;
    UniqueNames m_includedNames{NumberPlace::BeforeExtension};
    QHash<QString, QString> m_filesByName;
    bool m_filesByNameMade = false;
};

} // namespace

MarkdownFolder ReadMarkdownFolder(const QString &folder, Progress &progress)
{
    return FolderReader(folder, progress).read();
}

} // namespace lexora
