#pragma once

#include "database/model.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace lexora {

class Progress;

// What a folder of Markdown files becomes: a database of its own, to be merged like a file.
struct MarkdownFolder {
    std::unique_ptr<Database> db;
    // Links and folders that were not taken, one German line each, for the user to read.
    QStringList notes;
};

// Limits of a Markdown folder, so that no folder can make the program hold more than about three
// times its size: what is larger is refused before it is read.
inline constexpr qint64 MaxMarkdownFileSize = 16 * 1024 * 1024;
inline constexpr qint64 MaxLinkedFileSize = 512 * 1024 * 1024;
inline constexpr qint64 MaxMarkdownFolderSize = qint64(2) * 1024 * 1024 * 1024;
inline constexpr int MaxMarkdownFiles = 200000;
inline constexpr int MaxMarkdownFolderDepth = 100;

// Reads a folder: it becomes a key named as the folder, each subfolder that holds Markdown
// files a key, each ".md" file an item named as the file without ".md", with the file's HTML
// (markdownToHtml) as code, its times as dates, the user as author, the default templates and
// no auto format. Files a page links to inside the folder become included files and the links
// "%file%" references; a link to another ".md" file of the folder links to its item. The file a
// wiki link names ("![[bild.png]]") is looked for beside the page, from the folder's top, and
// by its name anywhere in the folder (the one nearest the top). Hidden
// files and folders are left out. Names are unique among siblings and among the included
// files ("Notiz (2)", "bild (2).png").
//
// Nothing outside the folder is ever read: a link that leaves it (by "..", an absolute path or
// a symbolic link) or names a missing file or a folder stays as written and gets a note, as
// does a symbolic link among the folder's own files and folders, which is not followed. Throws
// Error::Kind::NotADatabase when the folder is refused (no folder, beyond a limit, a file not in
// UTF-8, named with its line), Error::Kind::IoError when a file cannot be read.
MarkdownFolder ReadMarkdownFolder(const QString &folder, Progress &progress);

} // namespace lexora
