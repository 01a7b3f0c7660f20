#pragma once

#include "database/model.h"

#include <QString>

namespace lexora {

// An included file's bytes stay in memory. What must see them as a file (the browser showing a
// page, the pages of lexora-cli) gets a copy written into the instance's private folder under an
// internal name, "<serial>" and the extension of the file's name, so that no name of the user's
// has to suit the file system and no name of another file's bytes is ever reused.

// The internal name of the copy of file's bytes, e.g. "17.png".
Text copyName(const TInclFile &file);

// The included file whose copy has that internal name, nullptr for none.
const TInclFile *fileOfCopyName(const Database &db, const Text &name);

// Writes the copies that page names (db's folder followed by an internal name) and that are
// not there yet, readable by the user alone. Returns false when one could not be written; the
// page then shows that file as missing.
bool writeCopiesForPage(const Database &db, const Text &page);

// Removes the copy of file's bytes, when there is one: before its bytes change or it leaves the
// database, so that no copy outlives the bytes it holds.
void removeCopy(const Database &db, const TInclFile &file);

// Removes the copies of all of db's files that are there; what else the folder holds stays.
void removeCopies(const Database &db);

// The name under which an export writes file beside its page: the file's own name, unless that
// is longer than a file name may be; then its start, "~<serial>" and its extension.
Text exportFileName(const TInclFile &file);

// Writes file's bytes into folder (ending with '/') under its export name, replacing a file of
// that name. Returns false when that fails.
bool writeExportedFile(const TInclFile &file, const QString &folder);

} // namespace lexora
