/*
 * Keeps files of included bytes on disk under internal names "<serial><extension>" in the
 * database's IncludedFilesFolder, and picks the names under which exports write them.
 * writeCopiesForPage scans a page for the folder path followed by digits, collects those serials
 * and writes each missing copy through a temporary file and a rename. fileOfCopyName parses such a
 * name back to its file. removeCopy and removeCopies unlink copies by the same names. The only
 * shared state is the folder string and the file list held by Database.
 */
#include "database/included_file_copies.h"

#include "database/win1252.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace lexora {
namespace {

// Extensions longer than this, or with other characters than letters and digits, are left off
// the internal name: they tell the browser nothing.
constexpr qsizetype kMaxExtension = 16;

bool isAsciiAlnum(char c)
{
    // Plain ASCII ranges, so the result does not depend on the locale.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The name's extension with its dot, empty when it has none that suits an internal name.
Text plainExtension(const Text &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at index 0 makes ".png" a name, not an extension; one to sixteen characters pass, so
    // "photo.jpeg" gives ".jpeg" and "a.tar~" gives nothing because of the '~'.
    if (dot <= 0 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > kMaxExtension)
        return {};
    for (qsizetype i = dot + 1; i < name.size(); ++i)
        if (!isAsciiAlnum(name[i]))
            return {};
    return name.mid(dot);
}

QByteArray copyPath(const Database &db, const TInclFile &file)
{
    // No separator is added here, so the path is only right when the folder string ends with one.
    return QFile::encodeName(db.IncludedFilesFolder) + copyName(file);
}

// The folder is made readable by the user alone when this makes it.
bool ensureFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // mkpath makes the parents with default rights; only the last part is made here with mode
    // 0700, and EEXIST covers the folder appearing between the check above and this call.
    const QString trimmed = folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
    QDir().mkpath(QFileInfo(trimmed).path());
    return ::mkdir(QFile::encodeName(trimmed).constData(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        // An interrupted write is retried, and a return of 0 counts as failure so the loop cannot
        // spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Written beside its place and renamed into it, so that a copy is whole whenever it is there.
bool writeCopy(const Database &db, const TInclFile &file)
{
    const QByteArray path = copyPath(db, file);
    // Names carry the serial and copies are removed before bytes change, so a file already at the
    // path is taken as written.
    if (::access(path.constData(), F_OK) == 0)
        return true;
    // The temporary file lies in the same folder, so the rename stays within one file system;
    // mkostemp fills in the X's in place.
    QByteArray temp = QFile::encodeName(db.IncludedFilesFolder) + ".copy-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, file.Bytes);
    const bool closed = ::close(fd) == 0;
    // A failed close can be where a write error shows; on any failure the temporary file is
    // unlinked and nothing appears under the copy name.
    if (!written || !closed || ::rename(temp.constData(), path.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// The UTF-8 length of one character of the code page.
int utf8Length(char c)
{
    // Each byte is decoded through the code page: code points below 0x80 take one UTF-8 byte,
    // below 0x800 two, the rest (such as U+20AC) three.
    const char32_t cp = win1252::toUnicode(Text(1, c)).at(0).unicode();
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
}

qsizetype utf8Length(const Text &text)
{
    qsizetype n = 0;
    for (char c : text)
        n += utf8Length(c);
    return n;
}

} // namespace

Text copyName(const TInclFile &file)
{
    return Text::number(file.Serial) + plainExtension(file.Name);
}

const TInclFile *fileOfCopyName(const Database &db, const Text &name)
{
    // For "17.png" the digits give serial 17; without leading digits the empty string fails to
    // convert and nullptr comes back.
    qsizetype digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    bool ok = false;
    const quint64 serial = name.left(digits).toULongLong(&ok);
    if (!ok)
        return nullptr;
    // The first file with the serial decides, and the whole name must match, so "17.jpg" finds no
    // file whose copy is "17.png".
    for (const auto &file : db.IncludedFiles)
        if (file->Serial == serial)
            return copyName(*file) == name ? file.get() : nullptr;
    return nullptr;
}

bool writeCopiesForPage(const Database &db, const Text &page)
{
    // Pages hold code-page text, so the folder is converted to compare bytes with bytes.
    const Text folder = win1252::fromUnicode(db.IncludedFilesFolder);
    if (folder.isEmpty() || db.IncludedFiles.empty())
        return true;
    // The serials the page names; the files are looked up in one pass over the list.
    std::set<quint64> serials;
    const QByteArrayMatcher matcher(folder);
    // Each match resumes one byte past its start; for ".../17.png" the digits after the folder
    // give 17, and a match with no digits fails to convert and is skipped.
    for (qsizetype at = matcher.indexIn(page); at >= 0; at = matcher.indexIn(page, at + 1)) {
        qsizetype end = at + folder.size();
        const qsizetype start = end;
        while (end < page.size() && page[end] >= '0' && page[end] <= '9')
            ++end;
        bool ok = false;
        const quint64 serial = page.mid(start, end - start).toULongLong(&ok);
        if (ok)
            serials.insert(serial);
    }
    if (serials.empty())
        return true;
    // The folder is only made when the page names at least one serial.
    if (!ensureFolder(db.IncludedFilesFolder))
        return false;
    bool all = true;
    for (const auto &file : db.IncludedFiles)
        if (serials.contains(file->Serial))
            all = writeCopy(db, *file) && all;
    return all;
}

void removeCopy(const Database &db, const TInclFile &file)
{
    if (!db.IncludedFilesFolder.isEmpty())
        ::unlink(copyPath(db, file).constData());
}

void removeCopies(const Database &db)
{
    if (db.IncludedFilesFolder.isEmpty() || db.IncludedFiles.empty())
        return;
    DIR *dir = ::opendir(QFile::encodeName(db.IncludedFilesFolder).constData());
    if (!dir)
        return;
    // The names are gathered only when the folder holds something: mostly it holds nothing.
    std::optional<QSet<Text>> names;
    while (const dirent *entry = ::readdir(dir)) {
        const Text name(entry->d_name);
        // Copy names begin with a digit, so other entries are skipped before the set is built.
        if (name.isEmpty() || name[0] < '0' || name[0] > '9')
            continue;
        if (!names) {
            names.emplace();
            for (const auto &file : db.IncludedFiles)
                names->insert(copyName(*file));
        }
        if (names->contains(name))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

Text exportFileName(const TInclFile &file)
{
    constexpr qsizetype kMaxName = NAME_MAX;
    // NAME_MAX counts bytes and the name is written as UTF-8, so its UTF-8 length is measured, not
    // its code-page length.
    if (utf8Length(file.Name) <= kMaxName)
        return file.Name;
    const qsizetype dot = file.Name.lastIndexOf('.');
    Text extension = dot > 0 ? file.Name.mid(dot) : Text();
    // An overlong extension is dropped and leaves room for the stem.
    if (extension.size() > kMaxExtension)
        extension.clear();
    const Text suffix = '~' + Text::number(file.Serial) + extension;
    Text stem = file.Name.left(file.Name.size() - extension.size());
    // suffix.size() counts the extension in code-page bytes, and the difference adds its extra
    // UTF-8 bytes. With NAME_MAX 255, a 300-byte ASCII name ending in ".pdf" with serial 5 gets
    // the suffix "~5.pdf" (6 bytes), and its stem is cut to 249 bytes.
    qsizetype length = utf8Length(stem) + suffix.size() + (utf8Length(extension) - extension.size());
    while (length > kMaxName) {
        length -= utf8Length(stem.back());
        stem.chop(1);
    }
    return stem + suffix;
}

} // namespace lexora

namespace lexora {

bool writeExportedFile(const TInclFile &file, const QString &folder)
{
    // QSaveFile writes beside the target and commit() renames it, so a file of that name is
    // replaced only by a whole one.
    QSaveFile out(folder + win1252::toUnicode(exportFileName(file)));
    return out.open(QIODevice::WriteOnly) && out.write(file.Bytes) == file.Bytes.size() && out.commit();
}

} // namespace lexora
