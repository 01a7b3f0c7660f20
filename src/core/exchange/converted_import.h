#pragma once

#include "database/file_format.h"

#include <memory>

namespace lexora {

// Merges a database made from another program's files into db exactly as ImportDatabase merges
// a file: the converted database is written to a temporary file of this user's alone (removed
// on every way out), freed, and that file imported. Returns and throws as ImportDatabase.
LoadResult ImportConverted(Database &db, std::unique_ptr<Database> converted, LoadParts parts,
                           UserPrompt &prompt, Progress &progress, MergeWatcher *watcher = nullptr);

} // namespace lexora
