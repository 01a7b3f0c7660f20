/*
 * Keeps recovery copies as pairs in one folder: "<base>.lxd" holds the saved database and
 * "<base>.file" holds the UTF-8 path of its database file, empty for an unnamed one. write derives
 * base from the path, or from the instance when there is none, so each write replaces that
 * database's previous copy. pending reads the notes to find copies newer than their files;
 * setAside, adopt and discard then rename or delete such a pair. When move relocates a pair it
 * renames the .lxd before the note.
 */
#include "document/recovery_copies.h"

#include "database/file_format.h"
#include "support/error.h"
#include "support/progress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace lexora {

namespace {

const QString kCopySuffix = QStringLiteral(".lxd");
const QString kNameSuffix = QStringLiteral(".file");

// The path of a copy without its suffix.
QString baseOf(const QString &copyPath)
{
    // copyPath must end in kCopySuffix, because chopped only drops that many characters.
    return copyPath.chopped(kCopySuffix.size());
}

// ok tells an unreadable note apart from an empty one, which is what an unnamed database writes.
QString readNote(const QString &base, bool *ok)
{
    QFile note(base + kNameSuffix);
    *ok = note.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(note.readAll()) : QString();
}

} // namespace

RecoveryCopies::RecoveryCopies(QString folder) : m_folder(std::move(folder)) {}

QString RecoveryCopies::standardFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Lexora/Recovery/");
}

// Takes the first 32 hex digits of the SHA-256 of the UTF-8 path, a fixed-length name with no
// separators. An empty path gets a name that carries instance, so unnamed databases of different
// instances do not overwrite each other.
QString RecoveryCopies::key(const QString &fileName, int instance) const
{
    if (fileName.isEmpty())
        return QStringLiteral("unbenannt-%1").arg(instance);
    return QString::fromLatin1(
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

void RecoveryCopies::write(Database &db, int instance) const
{
    // Private: the copy of a plain database is as readable as its changes are secret.
    if (!QDir().mkpath(m_folder)
        || !QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw Error(Error::Kind::IoError, QStringLiteral("Der Ordner \"%1\" für Wiederherstellungskopien "
                                                         "konnte nicht angelegt werden.")
                                              .arg(QDir::toNativeSeparators(m_folder)));
    const QString fileName = db.CurrentFileName;
    // The note is committed before the copy is written, so a failure to write the note throws
    // before any copy exists.
    const QString base = m_folder + key(fileName, instance);
    QSaveFile name(base + kNameSuffix);
    if (!name.open(QIODevice::WriteOnly) || name.write(fileName.toUtf8()) < 0 || !name.commit())
        throw Error(Error::Kind::IoError, QStringLiteral("Die Wiederherstellungskopie konnte nicht "
                                                         "geschrieben werden: %1")
                                              .arg(name.errorString()));
    // As a template: the database keeps its name and its modified flag.
    NoProgress quiet;
    SaveDatabase(db, base + kCopySuffix, true, quiet);
}

// Removes this instance's own pair by key. For a named file it then scans every .lxd whose note
// names the same path, which also catches set-aside copies whose names no longer equal the key.
void RecoveryCopies::removeAllOf(const QString &fileName, int instance) const
{
    const QString own = m_folder + key(fileName, instance);
    QFile::remove(own + kCopySuffix);
    QFile::remove(own + kNameSuffix);
    if (fileName.isEmpty())
        return;
    // Copies set aside at a start are named by their note only.
    const QDir folder(m_folder);
    for (const QFileInfo &copy : folder.entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files)) {
        const QString base = baseOf(copy.absoluteFilePath());
        bool ok = false;
        // readNote is evaluated before ok is tested, so ok has already been set when the && reads
        // it.
        if (readNote(base, &ok) == fileName && ok) {
            QFile::remove(base + kCopySuffix);
            QFile::remove(base + kNameSuffix);
        }
    }
}

// A copy counts when its note is readable and its database has no name, its file is gone, or the
// file was modified before the copy. Example: a copy from 10:05 of a file saved at 10:10 is
// skipped; a file saved at 10:00 keeps it.
std::vector<RecoveryCopies::Copy> RecoveryCopies::pending() const
{
    std::vector<Copy> copies;
    const QDir folder(m_folder);
    for (const QFileInfo &copy : folder.entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files)) {
        bool ok = false;
        const QString fileName = readNote(baseOf(copy.absoluteFilePath()), &ok);
        if (!ok)
            continue; // not one of ours, or half written
        const QFileInfo file(fileName);
        if (!fileName.isEmpty() && file.exists() && file.lastModified() >= copy.lastModified())
            continue;
        copies.push_back({copy.absoluteFilePath(), fileName, copy.lastModified()});
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy &a, const Copy &b) { return a.written > b.written; });
    return copies;
}

// Does nothing when the pair is already at base. If renaming the copy fails, both files stay where
// they were.
void RecoveryCopies::move(const Copy &copy, const QString &base) const
{
    const QString from = baseOf(copy.path);
    if (from == base)
        return;
    // The copy first: a note without its copy is nothing, a copy without its note is ignored.
    QFile::remove(base + kCopySuffix);
    if (!QFile::rename(from + kCopySuffix, base + kCopySuffix))
        return;
    QFile::remove(base + kNameSuffix);
    QFile::rename(from + kNameSuffix, base + kNameSuffix);
}

void RecoveryCopies::setAside(const Copy &copy) const
{
    const QString base = baseOf(copy.path);
    // A copy already set aside is left as it is; the marker is looked for only in the last path
    // component. Otherwise the new base is the old one plus the marker and the write time to the
    // millisecond.
    if (base.section(QLatin1Char('/'), -1).contains(QLatin1String("-beiseite-")))
        return;
    // The time it was written keeps names apart; the key keeps them readable.
    move(copy, base + QStringLiteral("-beiseite-")
                   + copy.written.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
}

// Moves the pair onto the base that write uses for this file and instance, so the next write
// overwrites it and removeAllOf removes it.
void RecoveryCopies::adopt(const Copy &copy, int instance) const
{
    move(copy, m_folder + key(copy.fileName, instance));
}

// Deletes both files of the pair.
void RecoveryCopies::discard(const Copy &copy) const
{
    const QString base = baseOf(copy.path);
    QFile::remove(base + kCopySuffix);
    QFile::remove(base + kNameSuffix);
}

} // namespace lexora
