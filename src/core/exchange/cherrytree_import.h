#pragma once

#include "database/model.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lexora {

class Progress;

// Sources larger than this are refused before anything is read: the pictures and attached files
// of a file become included files, so the import needs about three times its size in memory.
inline constexpr qint64 MaxCherryTreeSize = qint64(1) << 30;

// What a CherryTree file becomes: a database of its own, to be merged like a file.
struct CherryTreeFile {
    std::unique_ptr<Database> db;
    // Anchors and links that were not taken, one German line each, for the user to read.
    QStringList notes;
};

// Reads a CherryTree file (".ctd" XML or ".ctb" SQLite, told apart by their content): it becomes
// one key named as the file without extension, holding its node tree. A node becomes an item; a
// node with children becomes a key, and when its own text is not empty the key's first child is
// an item of that text named as the node. Names are unique among siblings ("Notiz (2)") and
// among the included files, which hold the file's pictures and attached files. The items have
// the user as author, no templates and no auto format (the code writes its line breaks as
// "<br>"). A file that cannot be read as CherryTree file, a password-protected one included, is
// refused with Error::Kind::NotADatabase naming it (and the line of a damage in its XML), as is
// one whose keys and items would take more than about three times its size in memory (many
// empty nodes, a shared node shown in many places); a file that cannot be opened with
// Error::Kind::IoError.
CherryTreeFile ReadCherryTreeFile(const QString &file, Progress &progress);

} // namespace lexora
