/*
 * Writes a file's new contents beside it and swaps them in by one rename. open() first tries an
 * unnamed O_TMPFILE in the target's folder, else a hidden name created with O_EXCL. The caller
 * writes through device(). commit() flushes, syncs and sets the permissions, gives an unnamed file
 * a name, runs beforeReplace and renames over the target. Every failure goes through fail(), which
 * keeps the error text and calls discard() to close the descriptor and unlink any hidden name; the
 * destructor discards too.
 */
#include "support/atomic_file.h"

#include "support/system_error.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexora {
namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A name for the new contents in the target's folder: short, hidden, not yet taken.
QString tempNameIn(const QString &folder)
{
    // The array holds 36 characters plus its terminating NUL, so sizeof - 1 keeps bounded() at
    // 0..35 and never picks the NUL; eight of them give names such as "/.lexora-k3x9q0ab".
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString name = folder + QStringLiteral("/.lexora-");
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

mode_t currentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

AtomicFile::AtomicFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // For a symbolic link the link's target is replaced and the link itself stays.
    m_target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    m_folder = QFileInfo(m_target).absolutePath();
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    m_file.close();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempName.isEmpty())
        ::unlink(encoded(m_tempName).constData());
    m_tempName.clear();
}

bool AtomicFile::fail(int error)
{
    m_error = systemErrorText(error);
    discard();
    return false;
}

bool AtomicFile::open(QIODevice::OpenMode mode)
{
    struct stat target{};
    // When stat fails, m_targetMode stays -1 and commit() treats the target as a new file.
    if (::stat(encoded(m_target).constData(), &target) == 0)
        m_targetMode = int(target.st_mode & 07777);
    const QByteArray folder = encoded(m_folder);
    // O_TMPFILE takes the folder, not a file name; the three errno values checked next are how a
    // kernel or file system without it answers.
    m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // This file system has no unnamed files.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_tempName = tempNameIn(m_folder);
            m_fd = ::open(encoded(m_tempName).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // Only a name already taken is retried; any other error ends the loop and reaches
            // fail().
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            m_tempName.clear();
    }
    if (m_fd < 0)
        return fail(errno);
    // m_fd stays owned by this object and is closed in discard(), not by QFile.
    if (!m_file.open(m_fd, mode, QFileDevice::DontCloseHandle))
        return fail(EIO);
    return true;
}

QString AtomicFile::errorString() const
{
    if (m_error.isEmpty() && m_file.error() != QFileDevice::NoError)
        return fileErrorText(m_file);
    return m_error;
}

bool AtomicFile::commit(const std::function<void()> &beforeReplace)
{
    if (m_fd < 0)
        return false;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        m_error = fileErrorText(m_file);
        discard();
        return false;
    }
    // The data must be on the disk before the rename makes it the target, or a crash could leave
    // the new name with missing contents.
    if (::fdatasync(m_fd) != 0)
        return fail(errno);
    // An existing file keeps its permissions; a new one gets those the user's umask leaves.
    const mode_t mode = m_targetMode >= 0 ? mode_t(m_targetMode) : (0666 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0)
        return fail(errno);
    if (m_tempName.isEmpty()) {
        // The unnamed file gets a name of its own first: rename() cannot take one.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        int rc = -1;
        for (int attempt = 0; attempt < 100 && rc != 0; ++attempt) {
            m_tempName = tempNameIn(m_folder);
            rc = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, encoded(m_tempName).constData(),
                          AT_SYMLINK_FOLLOW);
            if (rc != 0 && errno != EEXIST)
                break;
        }
        if (rc != 0) {
            const int error = errno;
            m_tempName.clear();
            return fail(error);
        }
    }
    if (beforeReplace) {
        try {
            beforeReplace();
        } catch (...) {
            // discard() unlinks the hidden name, so the target is untouched when the exception
            // goes on.
            discard();
            throw;
        }
    }
    if (::rename(encoded(m_tempName).constData(), encoded(m_target).constData()) != 0)
        return fail(errno);
    // The hidden name now is the target, so it is cleared first to keep discard() from unlinking
    // it.
    m_tempName.clear();
    discard();
    return true;
}

} // namespace lexora
