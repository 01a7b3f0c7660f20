#include "cli_document.h"

#include "heap/huge_pages.h"
#include "setup/home_folder.h"
#include "setup/instance_folder.h"
#include "setup/user_name.h"
#include "support/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lexora::cli {

CliDocument::CliDocument(const DocumentOptions &options) : m_prompt(options.passwordFile)
{
    QString folder = options.filesDir;
    if (folder.isEmpty()) {
        m_instance = std::make_unique<InstanceFolder>(
            homeFolder(QCoreApplication::applicationDirPath()));
        folder = m_instance->includedFilesFolder();
    } else if (!QDir().mkpath(folder)) {
        throw Error(Error::Kind::IoError, QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(folder));
    }
    // Files written to --files-dir stay there for the pages that refer to them.
    m_document.emplace(QDir(folder).absolutePath() + QLatin1Char('/'), userName(), m_prompt,
                       m_progress,
                       options.filesDir.isEmpty() ? Document::FilesAtEnd::Delete
                                                  : Document::FilesAtEnd::Keep);
    // The tree keeps the file's order unless a verb asks for a sort.
    m_document->setSortCriteria({});
}

CliDocument::~CliDocument() = default;

void CliDocument::open(const QString &fileName)
{
    // The database's texts take about as many bytes as the file, and the allocator's size
    // classes add up to a quarter on that; the tree comes on top.
    prepareHeapFor(std::size_t(std::max<qint64>(0, QFileInfo(fileName).size())) / 2 * 3);
    if (m_document->open(fileName) == Document::OpenResult::Refused)
        throw Error(Error::Kind::InvalidInput, QStringLiteral("Die Datei \"%1\" wurde nicht geöffnet.").arg(fileName));
}

void CliDocument::save(const QString &fileName)
{
    // Over the file it read, as the program saves: another program's save since then is not
    // overwritten without a word.
    const QFileInfo target(fileName);
    const QString opened = db().CurrentFileName;
    if (!opened.isEmpty() && target.exists()
        && target.canonicalFilePath() == QFileInfo(opened).canonicalFilePath()) {
        if (!m_document->save([] { return std::nullopt; }))
            throw Error(Error::Kind::IoError,
                        QStringLiteral("Die Datei \"%1\" wurde inzwischen von einem anderen "
                                       "Programm geändert und nicht überschrieben.")
                            .arg(fileName));
        return;
    }
    m_document->saveAs(fileName);
}

} // namespace lexora::cli
