/*
 * Watches the document's current file and the folder that holds it. Every change notice from
 * either restarts one single-shot timer, so a burst of writes ends in a single settled call.
 * settled calls follow again, then asks the document to offer a reload. follow also runs at
 * construction and on every file name change, adding and removing watched paths so that only the
 * wanted ones remain.
 */
#include "document/file_change_watcher.h"

#include "document/document.h"

#include <QFileInfo>

namespace lexora {

FileChangeWatcher::FileChangeWatcher(Document &document, std::chrono::milliseconds settle,
                                     QObject *parent)
    : QObject(parent), m_document(document)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, &FileChangeWatcher::settled);
    // Each notice restarts the timer, so the timeout comes only after `settle` has passed with no
    // further notice.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&document, &Document::fileNameChanged, this, &FileChangeWatcher::follow);
    follow();
}

void FileChangeWatcher::follow()
{
    const QString fileName = m_document.currentFileName();
    QStringList wanted;
    if (!fileName.isEmpty()) {
        wanted.append(QFileInfo(fileName).absolutePath());
        // A file not yet on disk is left out; the folder watch notices when it appears.
        if (QFileInfo::exists(fileName))
            wanted.append(fileName);
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString &path : watched)
        if (!wanted.contains(path))
            m_watcher.removePath(path);
    for (const QString &path : wanted)
        if (!watched.contains(path))
            m_watcher.addPath(path);
}

void FileChangeWatcher::settled()
{
    // A file replaced by renaming is a new file to watch.
    follow();
    m_document.offerReload();
}

} // namespace lexora
