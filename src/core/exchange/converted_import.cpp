#include "exchange/converted_import.h"

#include "exchange/import.h"
#include "setup/instance_folder.h"
#include "support/error.h"
#include "support/system_error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

namespace lexora {
namespace {

// A folder only this user may enter (mkdtemp makes it 0700), removed with its content. It lies in
// the instance's temporary folder, so that what a crash leaves of it (the converted notes, in
// plain text) is removed at the next start.
class PrivateFolder {
public:
    PrivateFolder()
    {
        QByteArray pattern = QFile::encodeName(temporaryFolder() + QStringLiteral("import-XXXXXX"));
        if (!mkdtemp(pattern.data()))
            throw Error(Error::Kind::IoError,
                        QStringLiteral("Für den Import kann kein temporärer Ordner angelegt werden: %1")
                            .arg(systemErrorText(errno)));
        m_path = QFile::decodeName(pattern);
    }
    ~PrivateFolder() { QDir(m_path).removeRecursively(); }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

LoadResult ImportConverted(Database &db, std::unique_ptr<Database> converted, LoadParts parts,
                           UserPrompt &prompt, Progress &progress, MergeWatcher *watcher)
{
    const PrivateFolder folder;
    const QString file = folder.path() + QStringLiteral("/import.lxd");
    // Made 0600 first: the save keeps the permissions of the file it replaces.
    QFile placeholder(file);
    if (!placeholder.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(Error::Kind::IoError,
                    QStringLiteral("Für den Import kann keine temporäre Datei angelegt werden: %1")
                        .arg(fileErrorText(placeholder)));
    placeholder.close();
    SaveDatabase(*converted, file, false, progress);
    // Freed before the merge, so that the import never holds the converted database twice.
    converted.reset();
    return ImportDatabase(db, file, parts, prompt, progress, watcher);
}

} // namespace lexora
