#pragma once

#include "exchange/cherrytree_tree.h"

namespace lexora::cherrytree {

// The top-level nodes of a ".ctb" file (SQLite), opened read-only; a database whose tables are
// not CherryTree's is refused before anything is read.
std::vector<Node> readCtb(const QString &file);

} // namespace lexora::cherrytree
