/*
 * Writes included files one at a time into a folder, opening each relative to a directory
 * descriptor. begin either creates the final name directly, truncating it, or, when replacing, a
 * randomly named ".part" file. write loops until all bytes are out, and end closes the file and
 * renames the part file over the final name. After endWaiting the part file waits:
 * waitingEqualsExisting compares it with the file already there, and replaceWithWaiting,
 * keepWaitingAs or dropWaiting settle it. Every failure goes through fail, which calls abandon and
 * throws IoError.
 */
#include "database/included_file_writer.h"

#include "database/win1252.h"
#include "support/error.h"
#include "support/system_error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lexora {

IncludedFileWriter::IncludedFileWriter(const QString &folder) : m_folder(folder)
{
    if (folder.isEmpty())
        throw Error(Error::Kind::IoError, QStringLiteral("Es gibt keinen Ordner für die eingebundenen Dateien."));
    // Whether mkpath worked shows when the folder is opened below.
    QDir().mkpath(folder);
    // Every file is opened relative to the folder: no path is looked up again per file.
    m_folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        throw Error(Error::Kind::IoError, QStringLiteral("Der Ordner \"%1\" für die eingebundenen Dateien kann nicht "
                                   "geöffnet werden: %2")
                        .arg(QDir::toNativeSeparators(folder), systemErrorText(errno)));
}

IncludedFileWriter::~IncludedFileWriter()
{
    // The destructor leaves no half-written or waiting file behind.
    abandon();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

void IncludedFileWriter::abandon()
{
    // A file being written goes; so do bytes still waiting for a decision.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        // A file opened under its final name was truncated, so a partial one is removed; a part
        // file, open or waiting after endWaiting, goes through dropWaiting.
        if (m_tempPath.isEmpty()) {
            ::unlinkat(m_folderFd, m_path.constData(), 0);
            return;
        }
    }
    if (!m_tempPath.isEmpty())
        dropWaiting();
}

void IncludedFileWriter::fail(int error)
{
    abandon();
    throw Error(Error::Kind::IoError, QStringLiteral("Die eingebundene Datei \"%1\" kann nicht in den Ordner \"%2\" "
                               "geschrieben werden: %3")
                    .arg(win1252::toUnicode(m_name), QDir::toNativeSeparators(m_folder),
                         systemErrorText(error)));
}

void IncludedFileWriter::begin(const Text &name, bool replacing)
{
    // Any earlier unfinished file is cleaned up first, so its state does not leak into the new
    // one.
    abandon();
    m_name = name;
    m_path = QFile::encodeName(win1252::toUnicode(name));
    if (!replacing) {
        m_fd = ::openat(m_folderFd, m_path.constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0)
            fail(errno);
        return;
    }
    // With O_EXCL an existing name gives EEXIST and another random name is tried, up to 100 times;
    // any other error ends the loop at once.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempPath = ".lexora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                     + ".part";
        m_fd = ::openat(m_folderFd, m_tempPath.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // Clearing the path keeps abandon inside fail from unlinking a file this writer did not
        // create.
        const int error = errno;
        m_tempPath.clear();
        fail(error);
    }
}

void IncludedFileWriter::write(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // fail throws, so only EINTR makes the loop go on.
            fail(errno);
        }
        data += n;
        size -= n;
    }
}

void IncludedFileWriter::endWaiting()
{
    // Working copies: unlike a saved database they need no flush to the disk.
    if (::close(m_fd) != 0) {
        // m_fd is reset first so that abandon does not close it again.
        m_fd = -1;
        const int error = errno;
        ::unlinkat(m_folderFd, (m_tempPath.isEmpty() ? m_path : m_tempPath).constData(), 0);
        m_tempPath.clear();
        fail(error);
    }
    // After a good close a part file stays waiting, with m_tempPath still set.
    m_fd = -1;
}

void IncludedFileWriter::end()
{
    endWaiting();
    // A file written directly already lies under its name.
    if (!m_tempPath.isEmpty())
        replaceWithWaiting();
}

bool IncludedFileWriter::waitingEqualsExisting() const
{
    const int waiting = ::openat(m_folderFd, m_tempPath.constData(), O_RDONLY | O_CLOEXEC);
    const int existing = ::openat(m_folderFd, m_path.constData(), O_RDONLY | O_CLOEXEC);
    // If either file cannot be opened, the two count as different.
    bool equal = waiting >= 0 && existing >= 0;
    constexpr std::size_t block = 64 * 1024;
    QByteArray a(block, Qt::Uninitialized), b(block, Qt::Uninitialized);
    while (equal) {
        // Working copies on a local disk: a short read happens only at the end.
        const ssize_t n = ::read(waiting, a.data(), block);
        const ssize_t m = ::read(existing, b.data(), block);
        // Both reads must return the same count and the same bytes; the loop stops at end of file
        // (0) or on an error.
        equal = n == m && n >= 0 && std::memcmp(a.constData(), b.constData(), std::size_t(n)) == 0;
        if (n <= 0)
            break;
    }
    if (waiting >= 0)
        ::close(waiting);
    if (existing >= 0)
        ::close(existing);
    return equal;
}

void IncludedFileWriter::renameWaiting(const QByteArray &path)
{
    // m_tempPath is cleared before the rename, so a failure's abandon does not unlink it twice and
    // a success leaves nothing waiting.
    const QByteArray temp = std::exchange(m_tempPath, {});
    if (::renameat(m_folderFd, temp.constData(), m_folderFd, path.constData()) != 0) {
        const int error = errno;
        ::unlinkat(m_folderFd, temp.constData(), 0);
        fail(error);
    }
}

void IncludedFileWriter::replaceWithWaiting()
{
    renameWaiting(m_path);
}

void IncludedFileWriter::keepWaitingAs(const Text &name)
{
    // The new name is set first so that an error message names it.
    m_name = name;
    renameWaiting(QFile::encodeName(win1252::toUnicode(name)));
}

void IncludedFileWriter::dropWaiting()
{
    ::unlinkat(m_folderFd, m_tempPath.constData(), 0);
    m_tempPath.clear();
}

} // namespace lexora
