#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lexora {

// What a file was when this program last read or wrote it: its size, its modification time and
// a hash of its bytes. Another program that saved over the file since changed at least one of
// them; a file that was only touched, or written back with the same bytes, counts as unchanged.
class FileIdentity {
public:
    // The identity of the file as it is now; nullopt when it cannot be read.
    static std::optional<FileIdentity> of(const QString &fileName);

    // The identity of the file as work, run on this thread, reads it. The hash reads the whole
    // file once more, so it is taken on another thread beside the work. Should the file's size or
    // time change meanwhile, which bytes the hash saw is unknown: then any other size or time
    // counts as a change later, whatever the bytes. Exceptions of work go on to the caller.
    static std::optional<FileIdentity> takenWhile(const QString &fileName,
                                                  const std::function<void()> &work);

    // Whether the file on disk is no longer the file this identity was taken of. A file that is
    // gone has not changed: saving it again loses nothing.
    bool changedOnDisk(const QString &fileName) const;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;

private:
    FileIdentity() = default;

    qint64 m_size = 0;
    qint64 m_modified = 0; // nanoseconds since the epoch
    quint64 m_hash = 0;
    bool m_hashTrusted = true;
};

} // namespace lexora
