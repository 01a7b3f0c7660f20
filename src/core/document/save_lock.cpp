#include "document/save_lock.h"

#include "support/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lexora {

SaveLock::SaveLock(const QString &fileName, std::chrono::milliseconds wait)
{
    // The folder, not the file: the file is replaced by a rename, and a new file has none yet.
    const QString folder = QFileInfo(fileName).absolutePath();
    m_folder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened takes no file either: the save says why.
    if (m_folder < 0)
        return;
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(m_folder, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break; // a file system without locks: saving goes on as before
        if (std::chrono::steady_clock::now() >= giveUp) {
            ::close(m_folder);
            m_folder = -1;
            throw Error(Error::Kind::IoError,
                        QStringLiteral("Die Datei \"%1\" wird gerade von einem anderen "
                                       "Lexora-Programm gespeichert. Es wurde nichts gespeichert; "
                                       "versuchen Sie es gleich noch einmal.")
                            .arg(QDir::toNativeSeparators(fileName)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SaveLock::~SaveLock()
{
    if (m_folder >= 0)
        ::close(m_folder); // releases the lock
}

} // namespace lexora
